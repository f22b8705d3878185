#pragma once

// Inside the journal only: its SQLite connection and the questions asked
// over it in SQL. Only the journal's own sources include this header; what
// lies outside speaks the journal's types (Journal.h, Analysis.h, ...) and
// never SQL.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "BusyWait.h"
#include "Journal.h"

struct sqlite3_stmt;

namespace journal {

// The database, its wait for another connection's lock, and the statements
// kept with it.
struct Journal::Connection {
  // Out of line, where the statements' types are whole.
  explicit Connection(std::chrono::milliseconds patience);
  ~Connection();
  // Before the database, which calls it until it closes.
  files::BusyWait busyWait;
  std::unique_ptr<SQLite::Database> db;
  // By their SQL; after the database, so that they are finalized before it
  // closes.
  struct Kept;
  struct KeptRaw;
  std::unordered_map<std::string, std::unique_ptr<Kept>> kept;
  std::unordered_map<std::string, std::unique_ptr<KeptRaw>> keptRaw;
};

// Why something failed: its reason, and the words for what() (without the
// journal's name).
struct Why {
  JournalError::Reason reason = JournalError::Reason::Other;
  std::string words;
};
// SQLite's failure in the journal's words (damaged, locked, ...).
Why Explain(const SQLite::Exception& e);
// Throws the JournalError of the journal at `name` (its path, or "in memory").
[[noreturn]] void Fail(const std::string& name, const Why& why);

class JournalQuery {
 public:
  // Runs `body` with the journal's database; SQLite's errors come out of it
  // as a JournalError saying why in the journal's words.
  static void Ask(Journal& journal, const std::function<void(SQLite::Database&)>& body);
  // As Ask, with the connection's statement for `sql`: prepared at its
  // first use and kept with the connection, so that a question asked again
  // (or once per run) does not prepare it again. When `body` returns or
  // throws, the statement is reset and its bindings cleared: a statement
  // kept between questions holds no read lock, which would keep another
  // connection's change waiting. A body that asks the same SQL again while
  // it steps gets a statement of its own for it.
  static void Ask(Journal& journal, const std::string& sql,
                  const std::function<void(SQLite::Statement&)>& body);
  // The same with SQLite's own statement, for stepping through many rows.
  static void AskRaw(Journal& journal, const std::string& sql,
                     const std::function<void(sqlite3_stmt*)>& body);
};

}  // namespace journal
