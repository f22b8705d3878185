#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Exception.h"

// A failure of the settings store.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

// The roots of the store. Only the current user's root exists.
enum class RootKey { CurrentUser };
inline constexpr RootKey HKEY_CURRENT_USER = RootKey::CurrentUser;

// The kinds of value the store keeps.
enum class ValueKind : uint32_t {
  None = 0,
  String = 1,        // text followed by one NUL byte
  ExpandString = 2,  // the same, not expanded on reading
  Binary = 3,        // bytes of any length
  DWord = 4,         // a 32-bit little-endian integer
  Other = 100,       // any other kind, by number
};

// One key of the per-user settings store, open from construction to
// destruction. A value that does not exist reads as the empty text. When the
// store is refused (no folder, a read-only file, a file that is damaged or
// not this program's store), every read gives the empty text and every write
// fails; the first object of the process to meet each refusal names the file
// and the cause on stderr. A store that another process keeps locked is
// waited for a while; past that, every read and every write fails. Each write
// is durable when it returns. Two objects, in one process or in two, may hold
// the same key at once.
class TReg {
 public:
  TReg(const std::string& keyPath, RootKey root);
  // A key of a store of its own, held in memory and gone with the object,
  // that reads and writes as the user's store does: for tests and tools that
  // write values by the million, where each durable write to a file would
  // cost more than everything else.
  struct InMemory {};
  TReg(const std::string& keyPath, InMemory);
  ~TReg();
  TReg(const TReg&) = delete;
  TReg& operator=(const TReg&) = delete;

  // Reads a value as text; `type` chooses how (0 string, 1 integer, 2 double,
  // 3 flag, 4 time of day as SetTimeOfDayFormatter says, 5 currency; any
  // other gives the empty text). Throws "Invalid data type for '<name>'" for a value of a kind the
  // type does not read and "Failed to get data for '<name>'" when the value
  // cannot be read (too large for the type, or the store fails).
  std::string GetValue(const std::string& name, int type);
  // Writes `text` as a string value, replacing any value of that name.
  // Throws "Failed to set data for '<name>'" when the store refuses it.
  void SetValue(const std::string& name, const std::string& text);
  // Whether the key holds a value of that name, of any kind; false when the
  // store cannot tell.
  bool HasValue(const std::string& name);

  // Writes a value of any kind with raw data (for tests and tools).
  void SetRawValue(const std::string& name, ValueKind kind, const std::vector<uint8_t>& data);

  // Whether the key is open (tests and diagnostics).
  bool IsOpen() const;

  // The decimal separator of type codes 2 and 5. It starts as the one of the
  // C library's current locale (LC_NUMERIC).
  void SetDecimalSeparator(const std::string& separator);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes the time of day of type code 4 from its hours (0-23), minutes and
// seconds. The windows install the one their clock shows, so that both read
// alike in the user's long time format; an empty function, and the start
// value, give HH:mm:ss. Process-wide; set it before any TReg is used.
using TimeOfDayFormatter = std::function<std::string(int hours, int minutes, int seconds)>;
void SetTimeOfDayFormatter(TimeOfDayFormatter formatter);

// What stands between the program and its store.
enum class StoreState {
  Sound,         // in use as it is
  Absent,        // not made yet: the first use makes it
  NoFolder,      // its folder cannot be made
  Inaccessible,  // the file cannot be read and written, or made
  Damaged,       // a database with damage in it
  Foreign,       // not a database, or not this program's store
  Busy,          // another process keeps it locked
  PathTooLong,   // SQLite opens no file by a path that long
};

struct StoreCondition {
  StoreState state = StoreState::Sound;
  std::string path;   // the store file, or the folder that cannot be made
  std::string cause;  // in words, for the states that keep the store from use
};

// The current user's store as a TReg would find it. Makes, moves and writes
// nothing (SQLite may finish a commit another process left half done).
StoreCondition ExamineStore();

// One line (without its end) that tells the user what keeps the store from
// use and, where there is one, the way out.
std::string DescribeStore(const StoreCondition& condition);

struct StoreSetAside {
  StoreCondition found;  // the store before
  std::string movedTo;   // its new name, when it was moved
  std::string failure;   // why the move failed, when it did
};

// When the store is damaged or foreign, renames it (and its journal beside
// it) to "<file>.damaged-YYYYMMDD-HHMMSS" or "<file>.foreign-…" in its own
// folder, `now` in local time, never over an existing file; the next use makes
// a fresh store. A store in any other state stays where it is.
StoreSetAside SetStoreAside(std::time_t now);

// The store file of the current user: $XDG_CONFIG_HOME (or ~/.config), then
// the program's own folder.
std::string RegistryStorePath();
