#include "JournalQuery.h"

#include <sqlite3.h>

namespace journal {

Why Explain(const SQLite::Exception& e) {
  using R = JournalError::Reason;
  if (e.getExtendedErrorCode() == SQLITE_READONLY_DBMOVED) {
    return {R::Moved, "the file was moved or deleted since it was opened"};
  }
  switch (e.getErrorCode()) {
    case SQLITE_FULL:
      return {R::DiskFull, "the disk is full"};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {R::Locked, "locked by another program"};
    case SQLITE_READONLY:
      return {R::ReadOnly, "the file is read-only"};
    // Files that do not start as a database are turned away before SQLite
    // reads them; one it finds no database after all (its header's fields
    // wrong, or overwritten since it was opened) is a damaged one.
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return {R::Damaged, "the file is damaged"};
    default:
      return {R::Other, e.what()};
  }
}

void Fail(const std::string& name, const Why& why) {
  throw JournalError(why.reason, "journal " + name + ": " + why.words);
}

struct Journal::Connection::Kept {
  Kept(SQLite::Database& db, const std::string& sql) : statement(db, sql) {}
  SQLite::Statement statement;
  bool inUse = false;
};

struct Journal::Connection::KeptRaw {
  KeptRaw(SQLite::Database& db, const std::string& sql) {
    sqlite3* handle = db.getHandle();
    sqlite3_stmt* raw = nullptr;
    const int rc =
        sqlite3_prepare_v3(handle, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    if (rc != SQLITE_OK) throw SQLite::Exception(handle, rc);
  }
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement{nullptr, sqlite3_finalize};
  bool inUse = false;
};

Journal::Connection::Connection(std::chrono::milliseconds patience) : busyWait(patience) {}

Journal::Connection::~Connection() = default;

namespace {

// Runs `body` with the statement kept in `kept` for `sql`, preparing it at
// its first use; a statement in use already is not shared: `body` gets one
// of its own then. `done` resets the statement kept after `body`.
template <class Entry, class Body, class Done>
void WithKept(std::unordered_map<std::string, std::unique_ptr<Entry>>& kept, SQLite::Database& db,
              const std::string& sql, const Body& body, const Done& done) {
  auto found = kept.find(sql);
  if (found == kept.end()) found = kept.emplace(sql, std::make_unique<Entry>(db, sql)).first;
  Entry& entry = *found->second;
  if (entry.inUse) {
    Entry once(db, sql);
    body(once);
    return;
  }
  struct Release {
    Entry& entry;
    const Done& done;
    ~Release() {
      done(entry);
      entry.inUse = false;
    }
  } release{entry, done};
  entry.inUse = true;
  body(entry);
}

}  // namespace

void JournalQuery::Ask(Journal& journal, const std::function<void(SQLite::Database&)>& body) {
  try {
    body(*journal.connection_->db);
  } catch (const SQLite::Exception& e) {
    Fail(journal.path_, Explain(e));
  }
}

void JournalQuery::Ask(Journal& journal, const std::string& sql,
                       const std::function<void(SQLite::Statement&)>& body) {
  using Kept = Journal::Connection::Kept;
  Ask(journal, [&](SQLite::Database& db) {
    WithKept(
        journal.connection_->kept, db, sql, [&](Kept& kept) { body(kept.statement); },
        [](Kept& kept) {
          kept.statement.tryReset();
          kept.statement.clearBindings();
        });
  });
}

void JournalQuery::AskRaw(Journal& journal, const std::string& sql,
                          const std::function<void(sqlite3_stmt*)>& body) {
  using KeptRaw = Journal::Connection::KeptRaw;
  Ask(journal, [&](SQLite::Database& db) {
    WithKept(
        journal.connection_->keptRaw, db, sql, [&](KeptRaw& kept) { body(kept.statement.get()); },
        [](KeptRaw& kept) {
          sqlite3_reset(kept.statement.get());
          sqlite3_clear_bindings(kept.statement.get());
        });
  });
}

}  // namespace journal
