#include "Reglib.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BusyWait.h"
#include "Format.h"
#include "SqlitePath.h"
#include "UserFolders.h"

namespace {

// Marks the file as this program's store; a file without it is never written.
constexpr int32_t kApplicationId = 0x54504144;  // "TPAD"
constexpr int32_t kSchemaVersion = 1;
// How long a busy store is waited for. A commit of a few values takes
// milliseconds; another program's commit stalled behind a slow disk's flush
// may take a second or more. Beyond two seconds a user at a button takes the
// program for hung, so the operation fails instead (and says so).
constexpr std::chrono::milliseconds kBusyTimeout{2000};
// The parent of the keys directly under the current user's root.
constexpr int64_t kRootKeyId = 0;

const char* const kSchema = R"sql(
CREATE TABLE keys (
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  UNIQUE (parent, name)
);
CREATE TABLE vals (
  key INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  kind INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY (key, name)
) WITHOUT ROWID;
)sql";

StoreCondition Condition(StoreState state, const std::string& path, const std::string& cause = "") {
  return {state, path, cause};
}

// Creates `path` and every missing folder above it, private to the user.
StoreCondition MakeFolders(const std::string& path) {
  const files::Folders made = files::MakePrivateFolders(path);
  switch (made.state) {
    case files::Folders::State::CannotMake:
      return Condition(StoreState::NoFolder, path, std::strerror(made.error));
    case files::Folders::State::NotAFolder:
      return Condition(StoreState::NoFolder, path, "a file that is no folder has its name");
    case files::Folders::State::Ready:
      break;
  }
  return Condition(StoreState::Sound, path);
}

// Makes sure the file exists with owner-only access, without touching an
// existing file, and that it can be written: a read-only store is one that
// cannot be opened, as a registry key without write access.
bool PrepareStoreFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::optional<off_t> FileSize(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_size;
}

std::vector<std::string> SplitKeyPath(const std::string& keyPath) {
  std::vector<std::string> levels;
  size_t start = 0;
  while (start <= keyPath.size()) {
    size_t end = keyPath.find('\\', start);
    if (end == std::string::npos) end = keyPath.size();
    if (end > start) levels.push_back(keyPath.substr(start, end - start));
    start = end + 1;
  }
  return levels;
}

int32_t PragmaValue(SQLite::Database& db, const char* pragma) {
  return db.execAndGet(std::string("PRAGMA ") + pragma).getInt();
}

StoreCondition FromSqlite(const SQLite::Exception& error, const std::string& path) {
  switch (error.getErrorCode() & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Condition(StoreState::Busy, path, error.what());
    case SQLITE_CORRUPT:
      return Condition(StoreState::Damaged, path, error.what());
    case SQLITE_NOTADB:
      return Condition(StoreState::Foreign, path, error.what());
    default:
      return Condition(StoreState::Inaccessible, path, error.what());
  }
}

// quick_check's report on one line, cut to a readable length.
std::string FirstProblem(std::string report) {
  const std::string heading = "*** in database main ***\n";
  if (report.starts_with(heading)) report.erase(0, heading.size());
  for (char& c : report) {
    if (c == '\n') c = ' ';
  }
  constexpr size_t kMostChars = 160;
  if (report.size() > kMostChars) report = report.substr(0, kMostChars) + "...";
  return report;
}

// Damage in any page (garbage, a file cut short, even by one byte) makes the
// store one that cannot be opened: writing into a damaged b-tree can spread
// the damage over values that are still sound. A read-only store is one that
// cannot be opened too, as a registry key without write access.
StoreCondition CheckOpened(SQLite::Database& db, const std::string& path) {
  if (sqlite3_db_readonly(db.getHandle(), "main") != 0) {
    return Condition(StoreState::Inaccessible, path, "opened read-only");
  }
  // The check first: it reads the header, which tells a file that is no
  // database at all from one of ours that is cut short.
  const std::string check = db.execAndGet("PRAGMA quick_check").getString();
  if (check != "ok") return Condition(StoreState::Damaged, path, FirstProblem(check));
  const std::optional<off_t> size = FileSize(path);
  const int32_t pageSize = PragmaValue(db, "page_size");
  if (!size || pageSize <= 0 || *size % pageSize != 0) {
    return Condition(StoreState::Damaged, path, "its size is not a whole number of pages");
  }
  return Condition(StoreState::Sound, path);
}

bool IsOurStore(SQLite::Database& db) {
  return PragmaValue(db, "application_id") == kApplicationId &&
         PragmaValue(db, "user_version") == kSchemaVersion;
}

// Anything but this program's store or an empty file is somebody else's
// data, or a later version's store: it is left exactly as it is.
StoreCondition CheckOwner(SQLite::Database& db, const std::string& path) {
  if (IsOurStore(db) || FileSize(path) == 0) return Condition(StoreState::Sound, path);
  if (PragmaValue(db, "application_id") == kApplicationId &&
      PragmaValue(db, "user_version") > kSchemaVersion) {
    return Condition(StoreState::Foreign, path, "written by a later version of the program");
  }
  return Condition(StoreState::Foreign, path, "a database of another program");
}

void WriteSchema(SQLite::Database& db) {
  db.exec(kSchema);
  // PRAGMA takes no bound parameters; these are the program's own constants.
  db.exec("PRAGMA application_id = " + std::to_string(kApplicationId));
  db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

// Run inside the opening transaction, which holds the write lock, so the
// file's size on disk is what every other process sees too.
StoreCondition AdoptStore(SQLite::Database& db, const std::string& path) {
  if (IsOurStore(db)) return Condition(StoreState::Sound, path);
  if (StoreCondition owner = CheckOwner(db, path); owner.state != StoreState::Sound) return owner;
  WriteSchema(db);
  return Condition(StoreState::Sound, path);
}

bool IsRefusal(StoreState state) {
  return state == StoreState::NoFolder || state == StoreState::Inaccessible ||
         state == StoreState::Damaged || state == StoreState::Foreign ||
         state == StoreState::PathTooLong;
}

// Told before anything is made: SQLite would leave an empty store behind
// that it cannot open, and say only that it cannot open it.
std::optional<StoreCondition> TooLong(const std::string& path) {
  const std::optional<size_t> length = files::TooLongForSqlite(path);
  if (!length) return std::nullopt;
  return Condition(StoreState::PathTooLong, path,
                   "its full path is " + std::to_string(*length) +
                       " bytes; SQLite opens no file by a path of " +
                       std::to_string(files::SqlitePathLimit()) + " bytes or more");
}

// Says why the store is refused, once per process for each file and state:
// every run start meets the same refusal again.
void ReportRefusal(const StoreCondition& condition) {
  static std::set<std::pair<StoreState, std::string>> told;
  if (!told.emplace(condition.state, condition.path).second) return;
  std::fprintf(stderr, "%s\n", DescribeStore(condition).c_str());
}

// The state of a store file that does not exist: whether the first use can
// make it.
StoreCondition MissingStore(const std::string& folder, const std::string& path) {
  std::string existing = folder;
  struct stat info {};
  while (stat(existing.c_str(), &info) != 0 && existing.find('/') != std::string::npos) {
    // Up to its last slash; the root keeps its own.
    const size_t slash = existing.rfind('/');
    existing.resize(slash == 0 ? 1 : slash);
  }
  if (!S_ISDIR(info.st_mode)) {
    return Condition(StoreState::NoFolder, folder, "a file that is no folder is in its way");
  }
  if (access(existing.c_str(), W_OK | X_OK) != 0) {
    return existing == folder ? Condition(StoreState::Inaccessible, path, std::strerror(errno))
                              : Condition(StoreState::NoFolder, folder, std::strerror(errno));
  }
  return Condition(StoreState::Absent, path);
}

// Renames without ever replacing a file; where the file system cannot promise
// that in one step, a hard link and an unlink do.
bool MoveNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  return unlink(from.c_str()) == 0;
}

// Makes the folder's new entries durable.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

std::string LocalStamp(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

// The key when every level of it exists already. Keys are never deleted, so
// plain reads suffice, and opening an existing key takes no write lock.
std::optional<int64_t> FindKeyPath(SQLite::Database& db, const std::string& keyPath) {
  if (!IsOurStore(db)) return std::nullopt;
  SQLite::Statement select(db, "SELECT id FROM keys WHERE parent = ? AND name = ?");
  int64_t id = kRootKeyId;
  for (const std::string& level : SplitKeyPath(keyPath)) {
    select.bind(1, id);
    select.bind(2, level);
    if (!select.executeStep()) return std::nullopt;
    id = select.getColumn(0).getInt64();
    select.reset();
  }
  return id;
}

int64_t CreateKeyPath(SQLite::Database& db, const std::string& keyPath) {
  SQLite::Statement insert(db, "INSERT OR IGNORE INTO keys (parent, name) VALUES (?, ?)");
  SQLite::Statement select(db, "SELECT id FROM keys WHERE parent = ? AND name = ?");
  int64_t id = kRootKeyId;
  for (const std::string& level : SplitKeyPath(keyPath)) {
    insert.bind(1, id);
    insert.bind(2, level);
    insert.exec();
    insert.reset();
    select.bind(1, id);
    select.bind(2, level);
    if (!select.executeStep()) throw SQLite::Exception("key level missing after insert");
    id = select.getColumn(0).getInt64();
    select.reset();
  }
  return id;
}

std::string LocaleDecimalSeparator() {
  const lconv* conventions = std::localeconv();
  if (conventions == nullptr || conventions->decimal_point == nullptr ||
      conventions->decimal_point[0] == '\0') {
    return ".";
  }
  return conventions->decimal_point;
}

[[noreturn]] void Fail(const char* format, const std::string& name) {
  const char* mark = std::strstr(format, "%s");
  throw ERegistryException(std::string(format, mark) + name + (mark + 2));
}

[[noreturn]] void InvalidType(const std::string& name) {
  Fail("Invalid data type for '%s'", name);
}
[[noreturn]] void GetFailed(const std::string& name) {
  Fail("Failed to get data for '%s'", name);
}
[[noreturn]] void SetFailed(const std::string& name) {
  Fail("Failed to set data for '%s'", name);
}

struct StoredValue {
  ValueKind kind;
  std::vector<uint8_t> data;
};

uint64_t LittleEndian(const std::vector<uint8_t>& data) {
  uint64_t value = 0;
  for (size_t i = data.size(); i-- > 0;) value = (value << 8) | data[i];
  return value;
}

std::string AsString(const StoredValue& value, const std::string& name) {
  if (value.data.empty()) return "";
  if (value.kind != ValueKind::String && value.kind != ValueKind::ExpandString) InvalidType(name);
  const auto* bytes = reinterpret_cast<const char*>(value.data.data());
  return std::string(bytes, strnlen(bytes, value.data.size()));
}

// The registry reads into a buffer of the type's size: a larger value does not
// fit and cannot be read, a smaller one would leave part of the number unset.
int32_t AsInteger(const StoredValue& value, const std::string& name) {
  if (value.data.size() > 4) GetFailed(name);
  if (value.kind != ValueKind::DWord || value.data.size() != 4) InvalidType(name);
  return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(value.data)));
}

uint64_t AsEightBytes(const StoredValue& value, const std::string& name) {
  if (value.data.size() > 8) GetFailed(name);
  if (value.kind != ValueKind::Binary || value.data.size() != 8) InvalidType(name);
  return LittleEndian(value.data);
}

std::string TwoDigitTime(int hours, int minutes, int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
  return text;
}

TimeOfDayFormatter& TimeOfDayText() {
  static TimeOfDayFormatter formatter = TwoDigitTime;
  return formatter;
}

// The time of day of an OLE Automation date: the fraction of the day, taken
// without its sign (so -1.25 is 06:00 of the day before day 0), rounded to the
// millisecond as the date arithmetic does.
std::string AsTimeOfDay(double date, const std::string& name) {
  if (!std::isfinite(date)) GetFailed(name);
  constexpr int64_t kMsPerDay = 86400000;
  int64_t ms = std::llround(std::fabs(std::fmod(date, 1.0)) * kMsPerDay);
  if (ms >= kMsPerDay) ms -= kMsPerDay;  // rounds up to the next midnight
  const int64_t seconds = ms / 1000;
  return TimeOfDayText()(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                         static_cast<int>(seconds % 60));
}

}  // namespace

void SetTimeOfDayFormatter(TimeOfDayFormatter formatter) {
  TimeOfDayText() = formatter ? std::move(formatter) : TwoDigitTime;
}

StoreCondition ExamineStore() {
  const std::string path = RegistryStorePath();
  if (path.empty()) return Condition(StoreState::NoFolder, "", "no home folder is known");
  if (std::optional<StoreCondition> tooLong = TooLong(path)) return *tooLong;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return MissingStore(path.substr(0, path.rfind('/')), path);
    }
    return Condition(StoreState::Inaccessible, path, std::strerror(errno));
  }
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Condition(StoreState::Inaccessible, path, std::strerror(errno));
  close(fd);
  files::BusyWait busyWait(kBusyTimeout);
  try {
    SQLite::Database db(path, SQLite::OPEN_READWRITE);
    busyWait.Attach(db.getHandle());
    if (StoreCondition checked = CheckOpened(db, path); checked.state != StoreState::Sound) {
      return checked;
    }
    return CheckOwner(db, path);
  } catch (const SQLite::Exception& error) {
    return FromSqlite(error, path);
  }
}

std::string DescribeStore(const StoreCondition& c) {
  const std::string wayOut =
      "; settings are not saved. 'tallowpad --reset-settings' moves it aside, keeping it, "
      "and the next start begins with the default settings";
  switch (c.state) {
    case StoreState::Sound:
      return "tallowpad: the settings store " + c.path + " is sound";
    case StoreState::Absent:
      return "tallowpad: there is no settings store at " + c.path + " yet";
    case StoreState::NoFolder:
      return "tallowpad: the settings folder " + c.path + " cannot be made (" + c.cause +
             "); settings are not saved";
    case StoreState::Inaccessible:
      return "tallowpad: the settings store " + c.path + " cannot be read and written (" + c.cause +
             "); settings are not saved";
    case StoreState::Damaged:
      return "tallowpad: the settings store " + c.path + " is damaged (" + c.cause + ")" + wayOut;
    case StoreState::Foreign:
      return "tallowpad: " + c.path + " is not a Tallowpad settings store (" + c.cause + ")" +
             wayOut;
    case StoreState::Busy:
      return "tallowpad: the settings store " + c.path + " is in use by another process (" +
             c.cause + ")";
    case StoreState::PathTooLong:
      return "tallowpad: the settings store " + c.path +
             " cannot be opened: its path is too long (" + c.cause +
             "); settings are not saved; set XDG_CONFIG_HOME to a shorter folder";
  }
  return "tallowpad: the settings store " + c.path + " cannot be used";
}

StoreSetAside SetStoreAside(std::time_t now) {
  StoreSetAside result{ExamineStore(), "", ""};
  const StoreCondition& found = result.found;
  if (found.state != StoreState::Damaged && found.state != StoreState::Foreign) return result;
  const std::string base = found.path +
                           (found.state == StoreState::Damaged ? ".damaged-" : ".foreign-") +
                           LocalStamp(now);
  // The journal keeps its place beside the store under the new name, where
  // SQLite looks for it; it moves first, so that it is never left behind
  // beside a fresh store that it does not belong to.
  const std::string journal = found.path + "-journal";
  struct stat info {};
  const bool hasJournal = lstat(journal.c_str(), &info) == 0;
  constexpr int kMostNames = 100;
  for (int n = 0; n < kMostNames; ++n) {
    const std::string target = n == 0 ? base : base + "." + std::to_string(n);
    if (hasJournal && !MoveNoReplace(journal, target + "-journal")) {
      if (errno == EEXIST) continue;
      result.failure = std::string("its journal cannot be moved: ") + std::strerror(errno);
      return result;
    }
    if (MoveNoReplace(found.path, target)) {
      SyncFolder(found.path.substr(0, found.path.rfind('/')));
      result.movedTo = target;
      return result;
    }
    const int error = errno;
    if (hasJournal) MoveNoReplace(target + "-journal", journal);
    if (error != EEXIST) {
      result.failure = std::strerror(error);
      return result;
    }
  }
  result.failure = "every new name is taken";
  return result;
}

std::string RegistryStorePath() {
  const std::string config = files::ConfigHome();
  return config.empty() ? "" : config + "/tallowpad/registry.sqlite";
}

// Resets a kept statement on the way out, however it is left: one that
// stopped on a row would keep its read transaction open, and one that failed
// could not run again.
struct ResetOnExit {
  SQLite::Statement& statement;
  ~ResetOnExit() { statement.tryReset(); }
};

struct TReg::Impl {
  std::optional<SQLite::Database> db;
  int64_t keyId = kRootKeyId;
  std::string decimalSeparator = LocaleDecimalSeparator();
  files::BusyWait busyWait{kBusyTimeout};
  // The store exists but another process kept it locked past the bound: it
  // is not an absent store, so reads fail rather than give the empty text.
  bool busy = false;

  StoreCondition Open(const std::string& keyPath);
  void OpenInMemory(const std::string& keyPath);
  std::optional<StoredValue> Find(const std::string& name);
  // Prepared once and kept: values are read and written many times over.
  // Declared after the database, so that they go first.
  std::optional<SQLite::Statement> select;
  std::optional<SQLite::Statement> upsert;
};

StoreCondition TReg::Impl::Open(const std::string& keyPath) {
  const std::string path = RegistryStorePath();
  if (path.empty()) return Condition(StoreState::NoFolder, "", "no home folder is known");
  if (std::optional<StoreCondition> tooLong = TooLong(path)) return *tooLong;
  const StoreCondition folder = MakeFolders(path.substr(0, path.rfind('/')));
  if (folder.state != StoreState::Sound) return folder;
  if (!PrepareStoreFile(path))
    return Condition(StoreState::Inaccessible, path, std::strerror(errno));
  try {
    // No OPEN_CREATE: the file was made above with the right mode, and a file
    // that vanished in between is not silently replaced.
    SQLite::Database opened(path, SQLite::OPEN_READWRITE);
    busyWait.Attach(opened.getHandle());
    // EXTRA also syncs the folder after the journal is deleted, so a commit
    // survives a power loss straight after it.
    opened.exec("PRAGMA synchronous = EXTRA");
    if (StoreCondition checked = CheckOpened(opened, path); checked.state != StoreState::Sound) {
      return checked;
    }
    if (const std::optional<int64_t> existing = FindKeyPath(opened, keyPath)) {
      keyId = *existing;
    } else {
      // The write lock makes the check and the creation one step against
      // another process opening the store at the same time.
      SQLite::Transaction transaction(opened, SQLite::TransactionBehavior::IMMEDIATE);
      // A refused store leaves the transaction to roll back.
      if (StoreCondition adopted = AdoptStore(opened, path); adopted.state != StoreState::Sound) {
        return adopted;
      }
      keyId = CreateKeyPath(opened, keyPath);
      transaction.commit();
    }
    db.emplace(std::move(opened));
    return Condition(StoreState::Sound, path);
  } catch (const SQLite::Exception& error) {
    db.reset();
    return FromSqlite(error, path);
  }
}

void TReg::Impl::OpenInMemory(const std::string& keyPath) {
  SQLite::Database opened(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  WriteSchema(opened);
  keyId = CreateKeyPath(opened, keyPath);
  db.emplace(std::move(opened));
}

std::optional<StoredValue> TReg::Impl::Find(const std::string& name) {
  if (!select) select.emplace(*db, "SELECT kind, data FROM vals WHERE key = ? AND name = ?");
  SQLite::Statement& query = *select;
  const ResetOnExit reset{query};
  query.bind(1, keyId);
  query.bind(2, name);
  if (!query.executeStep()) return std::nullopt;
  const SQLite::Column data = query.getColumn(1);
  const auto* bytes = static_cast<const uint8_t*>(data.getBlob());
  StoredValue value{static_cast<ValueKind>(query.getColumn(0).getInt64()), {}};
  if (bytes != nullptr) value.data.assign(bytes, bytes + data.getBytes());
  return value;
}

TReg::TReg(const std::string& keyPath, RootKey root) : impl_(std::make_unique<Impl>()) {
  // The current user's root is the only one there is.
  if (root != RootKey::CurrentUser) return;
  const StoreCondition condition = impl_->Open(keyPath);
  impl_->busy = condition.state == StoreState::Busy;
  if (IsRefusal(condition.state)) ReportRefusal(condition);
}

TReg::TReg(const std::string& keyPath, InMemory) : impl_(std::make_unique<Impl>()) {
  impl_->OpenInMemory(keyPath);
}

TReg::~TReg() = default;

bool TReg::IsOpen() const {
  return impl_->db.has_value();
}

void TReg::SetDecimalSeparator(const std::string& separator) {
  impl_->decimalSeparator = separator;
}

bool TReg::HasValue(const std::string& name) {
  if (!IsOpen()) return false;
  try {
    return impl_->Find(name).has_value();
  } catch (const SQLite::Exception&) {
    return false;
  }
}

std::string TReg::GetValue(const std::string& name, int type) {
  if (type < 0 || type > 5) return "";
  if (impl_->busy) GetFailed(name);
  if (!IsOpen()) return "";
  // One lookup both tells whether the value exists and reads it. A store that
  // fails to answer is a failed read, not a missing value: the settings
  // loader would take a missing flag for a first use and overwrite the
  // user's settings with the defaults.
  std::optional<StoredValue> value;
  try {
    value = impl_->Find(name);
  } catch (const SQLite::Exception&) {
    GetFailed(name);
  }
  if (!value) return "";
  switch (type) {
    case 0:
      return AsString(*value, name);
    case 1:
      return std::to_string(AsInteger(*value, name));
    case 2:
      return FormatGeneral(std::bit_cast<double>(AsEightBytes(*value, name)),
                           impl_->decimalSeparator);
    case 3:
      return AsInteger(*value, name) != 0 ? "1" : "0";
    case 4:
      return AsTimeOfDay(std::bit_cast<double>(AsEightBytes(*value, name)), name);
    case 5: {
      const auto amount = static_cast<int64_t>(AsEightBytes(*value, name));
      return FormatGeneral(static_cast<double>(static_cast<long double>(amount) / 10000),
                           impl_->decimalSeparator);
    }
    default:
      return "";
  }
}

void TReg::SetValue(const std::string& name, const std::string& text) {
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  SetRawValue(name, ValueKind::String, data);
}

void TReg::SetRawValue(const std::string& name, ValueKind kind, const std::vector<uint8_t>& data) {
  if (!IsOpen() || data.size() > static_cast<size_t>(INT32_MAX)) SetFailed(name);
  try {
    // A single statement is its own transaction: the write is durable when it
    // returns, and a crash part-way leaves the earlier value in the journal.
    if (!impl_->upsert) {
      impl_->upsert.emplace(*impl_->db,
                            "INSERT INTO vals (key, name, kind, data) VALUES (?, ?, ?, ?) "
                            "ON CONFLICT (key, name) DO UPDATE SET kind = excluded.kind, "
                            "data = excluded.data");
    }
    SQLite::Statement& upsert = *impl_->upsert;
    const ResetOnExit reset{upsert};
    upsert.bind(1, impl_->keyId);
    upsert.bind(2, name);
    upsert.bind(3, static_cast<int64_t>(kind));
    // An empty blob needs a non-null pointer, or it would bind as NULL.
    static const uint8_t kNoData = 0;
    upsert.bind(4, data.empty() ? &kNoData : data.data(), static_cast<int>(data.size()));
    upsert.exec();
  } catch (const SQLite::Exception&) {
    SetFailed(name);
  }
}
