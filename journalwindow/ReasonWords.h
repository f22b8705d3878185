#pragma once

#include <QString>
#include <exception>
#include <string>

#include "JournalError.h"

// Why the journal cannot be read or written, as the window says it: the
// journal's reason in Chinese; a failure of no reason the window knows keeps
// the journal's own line (`what`).
QString ReasonInWords(journal::JournalError::Reason reason, const std::string& what);
// The same for whatever was caught while the journal was read.
QString ReasonInWords(const std::exception& e);
