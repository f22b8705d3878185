#pragma once

#include <stdexcept>
#include <string>

namespace journal {

// Why the journal cannot be used or written: what() says it in one line of
// English (standard error, the command line), reason() which case it is,
// for a window that says it in words of its own.
class JournalError : public std::runtime_error {
 public:
  enum class Reason {
    NoHome,         // no home folder to keep a journal in
    NoFolder,       // its folder cannot be made
    NoJournal,      // there is no journal yet to read
    FolderInPlace,  // a folder has the journal's name
    NotAFile,       // something else than a plain file has it
    NotAJournal,    // a file of some other program
    Damaged,
    Locked,    // another program holds it locked past the wait
    ReadOnly,  // the file or its disk cannot be written
    NoAccess,  // the user may not open the file
    DiskFull,
    OlderVersion,  // an older version's journal opened only to read
    LaterVersion,  // a later version's journal (or one opened to read): not written
    Moved,         // the file opened is no longer the one at its path
    PathTooLong,   // SQLite opens no file by a path that long
    Other,         // what() says what
  };

  JournalError(Reason reason, const std::string& what)
      : std::runtime_error(what), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

// The file a journal was opened on is no longer the one at its path (moved
// aside, deleted, replaced, its folder removed): nothing was written, and
// the change belongs in whatever is at the path now.
class JournalMoved : public JournalError {
 public:
  explicit JournalMoved(const std::string& what) : JournalError(Reason::Moved, what) {}
};

}  // namespace journal
