#include "SqlitePath.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace files {

namespace {

// What SQLite adds to a database's name for its rollback journal.
constexpr size_t kJournalSuffix = sizeof "-journal" - 1;

sqlite3_vfs* DefaultVfs() {
  return sqlite3_vfs_find(nullptr);
}

}  // namespace

size_t SqlitePathLimit() {
  sqlite3_vfs* vfs = DefaultVfs();
  const auto room = vfs != nullptr ? static_cast<size_t>(vfs->mxPathname) : 0;
  return room > kJournalSuffix ? room - kJournalSuffix + 1 : 0;
}

std::optional<size_t> TooLongForSqlite(const std::string& path) {
  sqlite3_vfs* vfs = DefaultVfs();
  if (vfs == nullptr) return std::nullopt;
  // The full path as SQLite makes it at opening, with room to spare for one
  // too long; any other failure there is SQLite's to tell at opening.
  constexpr int kAmpleRoom = 1 << 16;
  std::vector<char> full(kAmpleRoom, '\0');
  // A path through a symbolic link succeeds with a code of its own.
  const int status = vfs->xFullPathname(vfs, path.c_str(), kAmpleRoom, full.data());
  if ((status & 0xFF) != SQLITE_OK) return std::nullopt;
  const size_t length = strnlen(full.data(), full.size());
  if (length < SqlitePathLimit()) return std::nullopt;
  return length;
}

}  // namespace files
