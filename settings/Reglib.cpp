#include "Reglib.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <pwd.h>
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
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Format.h"

namespace {

// Marks the file as this program's store; a file without it is never written.
constexpr int32_t kApplicationId = 0x54504144;  // "TPAD"
constexpr int32_t kSchemaVersion = 1;
// How long a busy store is waited for. A commit of a few values takes
// milliseconds; another program's commit stalled behind a slow disk's flush
// may take a second or more. Beyond two seconds a user at a button takes the
// program for hung, so the operation fails instead (and says so).
constexpr std::chrono::milliseconds kBusyTimeout{2000};
// SQLite's own busy wait backs off to 100 ms between tries, and a process
// that writes often then gets the lock nearly every time ahead of us; trying
// every millisecond finds the gaps between its writes.
constexpr std::chrono::milliseconds kBusyPoll{1};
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

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  const passwd* entry = getpwuid(getuid());
  if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "";
}

std::string ConfigFolder() {
  // A relative XDG_CONFIG_HOME is invalid and is ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const std::string home = HomeFolder();
  return home.empty() ? "" : home + "/.config";
}

// Creates `path` and every missing folder above it, private to the user.
bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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

// Damage in any page (garbage, a file cut short, even by one byte) makes the
// store one that cannot be opened: writing into a damaged b-tree can spread
// the damage over values that are still sound.
bool IsIntact(SQLite::Database& db, const std::string& path) {
  const std::optional<off_t> size = FileSize(path);
  const int32_t pageSize = PragmaValue(db, "page_size");
  return size && pageSize > 0 && *size % pageSize == 0 &&
         db.execAndGet("PRAGMA quick_check").getString() == "ok";
}

bool IsOurStore(SQLite::Database& db) {
  return PragmaValue(db, "application_id") == kApplicationId &&
         PragmaValue(db, "user_version") == kSchemaVersion;
}

// Run inside the opening transaction, which holds the write lock, so the
// file's size on disk is what every other process sees too.
bool AdoptStore(SQLite::Database& db, const std::string& path) {
  if (IsOurStore(db)) return true;
  // Anything but an empty file is somebody else's data, or ours damaged:
  // leave it exactly as it is.
  if (FileSize(path) != 0) return false;
  db.exec(kSchema);
  // PRAGMA takes no bound parameters; these are the program's own constants.
  db.exec("PRAGMA application_id = " + std::to_string(kApplicationId));
  db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  return true;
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

std::string RegistryStorePath() {
  const std::string config = ConfigFolder();
  return config.empty() ? "" : config + "/tallowpad/registry.sqlite";
}

struct TReg::Impl {
  std::optional<SQLite::Database> db;
  int64_t keyId = kRootKeyId;
  std::string decimalSeparator = LocaleDecimalSeparator();
  std::chrono::steady_clock::time_point busySince;
  // The store exists but another process kept it locked past the bound: it
  // is not an absent store, so reads fail rather than give the empty text.
  bool busy = false;

  static int WaitWhileBusy(void* self, int tries);

  void Open(const std::string& keyPath);
  std::optional<StoredValue> Find(const std::string& name);
};

void TReg::Impl::Open(const std::string& keyPath) {
  const std::string path = RegistryStorePath();
  if (path.empty()) return;
  if (!MakeFolders(path.substr(0, path.rfind('/')))) return;
  if (!PrepareStoreFile(path)) return;
  try {
    // No OPEN_CREATE: the file was made above with the right mode, and a file
    // that vanished in between is not silently replaced.
    SQLite::Database opened(path, SQLite::OPEN_READWRITE);
    if (sqlite3_db_readonly(opened.getHandle(), "main") != 0) return;
    sqlite3_busy_handler(opened.getHandle(), &Impl::WaitWhileBusy, this);
    // EXTRA also syncs the folder after the journal is deleted, so a commit
    // survives a power loss straight after it.
    opened.exec("PRAGMA synchronous = EXTRA");
    if (!IsIntact(opened, path)) return;
    if (const std::optional<int64_t> existing = FindKeyPath(opened, keyPath)) {
      keyId = *existing;
    } else {
      // The write lock makes the check and the creation one step against
      // another process opening the store at the same time.
      SQLite::Transaction transaction(opened, SQLite::TransactionBehavior::IMMEDIATE);
      if (!AdoptStore(opened, path)) return;  // the transaction rolls back
      keyId = CreateKeyPath(opened, keyPath);
      transaction.commit();
    }
    db.emplace(std::move(opened));
  } catch (const SQLite::Exception& error) {
    db.reset();
    const int code = error.getErrorCode() & 0xFF;
    busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
  }
}

int TReg::Impl::WaitWhileBusy(void* self, int tries) {
  Impl& impl = *static_cast<Impl*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) impl.busySince = now;
  if (now - impl.busySince >= kBusyTimeout) return 0;
  std::this_thread::sleep_for(kBusyPoll);
  return 1;
}

std::optional<StoredValue> TReg::Impl::Find(const std::string& name) {
  SQLite::Statement query(*db, "SELECT kind, data FROM vals WHERE key = ? AND name = ?");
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
  if (root == RootKey::CurrentUser) impl_->Open(keyPath);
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
    SQLite::Statement upsert(*impl_->db,
                             "INSERT INTO vals (key, name, kind, data) VALUES (?, ?, ?, ?) "
                             "ON CONFLICT (key, name) DO UPDATE SET kind = excluded.kind, "
                             "data = excluded.data");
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
