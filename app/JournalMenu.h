#pragma once

#include <QString>
#include <functional>

class QMenu;
class QWidget;

// A right click on the main window's panels, labels or buttons offers the
// practice journal's window; the input boxes keep their edit menu. Opening
// the window leaves a run alone: the menu is not modal, the focus goes back
// to the box it came from and the run timer is not touched.
inline const QString kJournalMenuText = QStringLiteral("练习记录…");
// `open` starts the window; StartJournalWindow unless a test says otherwise.
void AddJournalMenu(QWidget& mainWindow, std::function<bool()> open = {});
// The menu last popped up by it, while it is open; for the tests.
QMenu* OpenJournalMenu();
