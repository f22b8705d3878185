#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace files {

// SQLite opens no database whose full path (made absolute, its links
// followed) is this many bytes or more: its rollback journal's name, the
// database's with "-journal", must fit in the room it gives a file name. It
// says only "unable to open database file".
size_t SqlitePathLimit();

// The length of `path`'s full path when SQLite could not open a database
// there for its length alone; none when it could, or when something else is
// in the way (SQLite says what at opening). Makes and touches nothing, so a
// store can refuse such a path before it leaves an empty file there.
std::optional<size_t> TooLongForSqlite(const std::string& path);

}  // namespace files
