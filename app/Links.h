#pragma once

#include <QString>

// The two links of the start choice dialog and the About box.
QString FeedbackMailAddress();
QString HomePageAddress();
QString FeedbackMailLink();  // "mailto:" + address + subject and body
QString HomePageLink();      // address + "/"

// Hands a link to the desktop's opener; a failure is ignored.
void OpenLink(const QString& link);
