#include "Journal.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "Align.h"
#include "JournalQuery.h"
#include "RunFilterSql.h"
#include "SqlitePath.h"
#include "UserFolders.h"

namespace journal {

namespace {

// Marks the file as this program's journal; a file without it is never
// written.
constexpr int32_t kApplicationId = 0x54504A4C;  // "TPJL"

// Step n takes a file from version n to n + 1.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE runs (
  id INTEGER PRIMARY KEY,
  started_ms INTEGER NOT NULL,
  ended_ms INTEGER NOT NULL,
  mode INTEGER NOT NULL,
  num_kind INTEGER NOT NULL,
  speed_kind INTEGER NOT NULL,
  length_s INTEGER NOT NULL,
  elapsed_ms INTEGER NOT NULL,
  keystrokes INTEGER NOT NULL,
  entries INTEGER NOT NULL,
  errors INTEGER NOT NULL,
  speed INTEGER NOT NULL,
  accuracy INTEGER NOT NULL
);
CREATE INDEX runs_by_start ON runs (started_ms);
CREATE TABLE entries (
  run INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  position INTEGER NOT NULL,
  target TEXT NOT NULL,
  typed TEXT NOT NULL,
  right INTEGER NOT NULL,
  first_key_ms INTEGER NOT NULL,
  enter_ms INTEGER NOT NULL,
  PRIMARY KEY (run, seq)
) WITHOUT ROWID;
CREATE TABLE keys (
  run INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  ms INTEGER NOT NULL,
  position INTEGER NOT NULL,
  key INTEGER NOT NULL,
  keypad INTEGER NOT NULL,
  PRIMARY KEY (run, seq)
) WITHOUT ROWID;
CREATE TABLE key_stats (
  run INTEGER NOT NULL,
  key TEXT NOT NULL,
  expected INTEGER NOT NULL,
  missed INTEGER NOT NULL,
  PRIMARY KEY (run, key)
) WITHOUT ROWID;
CREATE TABLE key_misses (
  run INTEGER NOT NULL,
  key TEXT NOT NULL,
  typed TEXT NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (run, key, typed)
) WITHOUT ROWID;
CREATE TABLE transitions (
  run INTEGER NOT NULL,
  from_key TEXT NOT NULL,
  to_key TEXT NOT NULL,
  count INTEGER NOT NULL,
  median_ms INTEGER NOT NULL,
  PRIMARY KEY (run, from_key, to_key)
) WITHOUT ROWID;
CREATE TABLE prefs (
  name TEXT PRIMARY KEY,
  value INTEGER NOT NULL
) WITHOUT ROWID;
)sql",
    // The journal's own count of keys (digits, points and the Enter of each
    // entry, as TypedKeys counts them), and the drill's count beside it;
    // each transition's times, so that runs pool them without their keys
    // (filled by AddTransitionTimes).
    R"sql(
ALTER TABLE runs ADD COLUMN typed_keys INTEGER NOT NULL DEFAULT 0;
ALTER TABLE runs ADD COLUMN drill_count INTEGER;
ALTER TABLE transitions ADD COLUMN times BLOB;
UPDATE runs SET typed_keys =
  (SELECT count(*) FROM keys k WHERE k.run = runs.id AND
     (k.key BETWEEN 48 AND 57 OR k.key IN (44, 46, 110))) +
  (SELECT count(*) FROM entries e WHERE e.run = runs.id);
)sql",
    // The key a targeted run aimed at ("0".."9", "."); none for other runs
    // and for runs recorded before it was kept.
    R"sql(
ALTER TABLE runs ADD COLUMN focus_key TEXT;
)sql",
    // Runs a time-up ended before their own length (IsCutShort), with the
    // whole seconds they ran as their length. Runs recorded before are told
    // by the same rule: a run that reached its own length never has fewer
    // milliseconds than it.
    R"sql(
ALTER TABLE runs ADD COLUMN cut_short INTEGER NOT NULL DEFAULT 0;
UPDATE runs SET cut_short = 1, length_s = elapsed_ms / 1000 WHERE elapsed_ms < length_s * 1000;
)sql",
    // Each keypad exam's own part, one row beside its run (mode 4): its
    // kind, the seed its sheet was drawn with (0 for a sheet given in full),
    // the decimal sign, how it ended (ExamEnd), its figures as the exam's
    // score gave them, and the candidate's name when one was given. Its
    // entries and keys go where a practice run's do.
    R"sql(
CREATE TABLE exams (
  run INTEGER PRIMARY KEY,
  kind INTEGER NOT NULL,
  seed INTEGER NOT NULL,
  decimal_separator TEXT NOT NULL,
  end_reason INTEGER NOT NULL,
  keystrokes INTEGER NOT NULL,
  right_keystrokes INTEGER NOT NULL,
  confirmed INTEGER NOT NULL,
  right_count INTEGER NOT NULL,
  errors INTEGER NOT NULL,
  entries INTEGER NOT NULL,
  gross_kph INTEGER NOT NULL,
  net_kph INTEGER NOT NULL,
  accuracy_permille INTEGER NOT NULL,
  entries_per_minute_tenths INTEGER NOT NULL,
  candidate TEXT
);
)sql",
};
static_assert(std::size(kMigrations) == kJournalVersion);

std::optional<off_t> FileSize(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_size;
}

// Whether the path names something other than a plain file: why it is not
// a journal, or nothing.
std::optional<Why> NotAFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::nullopt;
  if (S_ISDIR(info.st_mode)) {
    return Why{JournalError::Reason::FolderInPlace,
               "it is a folder, not a journal; it is left as it is"};
  }
  return Why{JournalError::Reason::NotAFile,
             "it is not a plain file, so not a journal; it is left as it is"};
}

// A file the system would not open.
Why OpenFailed(int error) {
  using R = JournalError::Reason;
  const R reason = error == EACCES || error == EPERM ? R::NoAccess
                   : error == EROFS                  ? R::ReadOnly
                                                     : R::Other;
  return {reason, strerror(error)};
}

// Whether bytes that are any at all start as every SQLite database does.
bool HasDatabaseHeader(std::string_view start) {
  static constexpr char kHeader[16] = "SQLite format 3";
  return start.empty() || (start.size() >= sizeof kHeader &&
                           std::memcmp(start.data(), kHeader, sizeof kHeader) == 0);
}

bool FileHasDatabaseHeader(const std::string& path) {
  char start[16] = {};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // SQLite says what is wrong with it
  const ssize_t got = read(fd, start, sizeof start);
  close(fd);
  return HasDatabaseHeader(std::string_view(start, got > 0 ? static_cast<size_t>(got) : 0));
}

int32_t Pragma(SQLite::Database& db, const char* name) {
  return db.execAndGet(std::string("PRAGMA ") + name).getInt();
}

// Where the database's bytes are, as the checks at opening need to know
// them: a file, whose size is read anew each time (another program may be
// writing it), or an image held in memory.
struct Source {
  std::string name;  // for messages
  std::function<std::optional<off_t>()> size;
  std::function<bool()> hasHeader;
};

Source FileSource(const std::string& path) {
  return {path, [path] { return FileSize(path); }, [path] { return FileHasDatabaseHeader(path); }};
}

// Whether the file holds exactly the pages its header counts: a file cut
// short or grown by something else is damaged. Its cost does not grow with
// the file.
bool PagesAddUp(SQLite::Database& db, const Source& source) {
  // Under a read lock, so that no other program's commit comes between the
  // count and the size.
  SQLite::Transaction reading(db, SQLite::TransactionBehavior::DEFERRED);
  const int64_t pages = db.execAndGet("PRAGMA page_count").getInt64();
  const int32_t pageSize = Pragma(db, "page_size");
  const std::optional<off_t> size = source.size();
  reading.commit();
  return size && pageSize > 0 && *size == pages * pageSize;
}

// Every page checked: the cost grows with the file (seconds over years of
// runs), so only where everything is read anyway.
bool IsIntact(SQLite::Database& db, const Source& source) {
  return PagesAddUp(db, source) && db.execAndGet("PRAGMA quick_check").getString() == "ok";
}

// A journal's version counts its steps from an empty file; no step of any
// version makes it negative.
const Why kNoKnownVersion{JournalError::Reason::Damaged,
                          "the file is damaged (its version is no version of "
                          "tallowpad's); it is left as it is"};
const Why kNotAJournal{JournalError::Reason::NotAJournal,
                       "not a Tallowpad journal; it is left as it is"};
const Why kNoJournalYet{JournalError::Reason::NoJournal, "there is no journal yet"};

// Each transition's times for the runs a first-version file holds, from
// their keys, as Record keeps them.
void AddTransitionTimes(SQLite::Database& db) {
  SQLite::Statement keys(db, "SELECT run, ms, position, key FROM keys ORDER BY run, seq");
  SQLite::Statement update(
      db, "UPDATE transitions SET times = ? WHERE run = ? AND from_key = ? AND to_key = ?");
  std::vector<KeyRecord> ofRun;
  int64_t run = 0;
  const auto store = [&] {
    TransitionTimes times;
    AddTransitions(ofRun, times);
    for (size_t pair = 0; pair < times.ms.size(); ++pair) {
      if (times.ms[pair].empty()) continue;
      const std::string packed = PackTimes(times.ms[pair]);
      update.bind(1, packed.data(), static_cast<int>(packed.size()));
      update.bind(2, run);
      update.bind(3, std::string(1, static_cast<char>('0' + pair / 10)));
      update.bind(4, std::string(1, static_cast<char>('0' + pair % 10)));
      update.exec();
      update.reset();
    }
    ofRun.clear();
  };
  while (keys.executeStep()) {
    const int64_t of = keys.getColumn(0).getInt64();
    if (of != run) {
      store();
      run = of;
    }
    ofRun.push_back({keys.getColumn(1).getUInt(), keys.getColumn(2).getUInt(),
                     static_cast<uint16_t>(keys.getColumn(3).getUInt()), false});
  }
  store();
}

// Every step to this version in one transaction: a file that fails at a
// later step (damaged where that step reaches, or changed by hand) is left
// byte for byte as it was, never half brought up to date.
void Migrate(SQLite::Database& db, const Source& source) {
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  // Read again under the write lock: another program may have just brought
  // it up to date.
  const int32_t from = Pragma(db, "user_version");
  if (from >= kJournalVersion) return;
  if (from < 0) Fail(source.name, kNoKnownVersion);
  if (from == 0) {
    if (Pragma(db, "application_id") != 0 || source.size() != 0) {
      Fail(source.name, kNotAJournal);
    }
    // PRAGMA takes no bound parameters; these are the program's constants.
    db.exec("PRAGMA application_id = " + std::to_string(kApplicationId));
  }
  for (int32_t version = from; version < kJournalVersion; ++version) {
    try {
      db.exec(kMigrations[version]);
      if (version == 1) AddTransitionTimes(db);
    } catch (const SQLite::Exception& e) {
      // Its tables are not those its version has: changed by something
      // else than this program.
      if (e.getErrorCode() != SQLITE_ERROR) throw;
      Fail(source.name, {JournalError::Reason::Damaged,
                         std::string("the file is damaged (it cannot be brought up to date: ") +
                             e.what() + "); it is left as it is"});
    }
  }
  db.exec("PRAGMA user_version = " + std::to_string(kJournalVersion));
  transaction.commit();
}

// Checks a database just opened before any use, brings a journal opened for
// writing up to date, and gives its version; throws JournalError saying why
// it cannot be used.
int32_t Examine(SQLite::Database& db, Journal::Mode mode, const Source& source) {
  const bool write = mode == Journal::Mode::Write;
  const std::string& name = source.name;
  if (!source.hasHeader()) {
    // A database is whole pages of 512 bytes or a larger power of two; a
    // file of whole pages without the header is one whose start was
    // overwritten, most likely the journal itself.
    const off_t size = source.size().value_or(0);
    Fail(name, size >= 512 && size % 512 == 0
                   ? Why{JournalError::Reason::Damaged,
                         "the file is damaged (its start is overwritten); it is left as it is"}
                   : kNotAJournal);
  }
  // Writing into a damaged b-tree can spread the damage, so a file is
  // never written unless its pages add up, and each page a change reads
  // has its cells checked as it comes in (cell_size_check): damage there
  // fails the change before anything of it is written. Damage in pages
  // the change does not touch is left where it is.
  if (mode == Journal::Mode::Read ? !IsIntact(db, source) : !PagesAddUp(db, source)) {
    Fail(name, {JournalError::Reason::Damaged, "the file is damaged; it is left as it is"});
  }
  const int32_t id = Pragma(db, "application_id");
  if (id != kApplicationId && !(id == 0 && write && source.size() == 0)) {
    if (!write && source.size() == 0) Fail(name, kNoJournalYet);
    Fail(name, kNotAJournal);
  }
  if (Pragma(db, "user_version") < 0) Fail(name, kNoKnownVersion);
  if (write) {
    db.exec("PRAGMA cell_size_check = ON");
    db.exec("PRAGMA synchronous = EXTRA");
    if (Pragma(db, "user_version") < kJournalVersion) Migrate(db, source);
  }
  const int32_t version = Pragma(db, "user_version");
  if (version < kJournalVersion) {
    Fail(name,
         {JournalError::Reason::OlderVersion,
          "written by an older version; it is brought up to date when tallowpad next writes to "
          "it (a finished run, its journal window)"});
  }
  return version;
}

void InsertExam(SQLite::Database& db, int64_t run, const ExamFigures& exam) {
  SQLite::Statement insert(
      db, "INSERT INTO exams VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const ExamScore& score = exam.score;
  insert.bind(1, run);
  insert.bind(2, exam.kind);
  insert.bind(3, static_cast<int64_t>(exam.seed));
  insert.bind(4, exam.decimalSeparator);
  insert.bind(5, static_cast<int32_t>(exam.end));
  insert.bind(6, score.keystrokes);
  insert.bind(7, score.rightKeystrokes);
  insert.bind(8, score.confirmed);
  insert.bind(9, score.right);
  insert.bind(10, score.errors);
  insert.bind(11, score.entries);
  insert.bind(12, score.grossKph);
  insert.bind(13, score.netKph);
  insert.bind(14, score.accuracyPermille);
  insert.bind(15, score.entriesPerMinuteTenths);
  if (!exam.candidate.empty()) {
    insert.bind(16, exam.candidate);
  } else {
    insert.bind(16);
  }
  insert.exec();
}

// The exam's part of `row`, from columns 1 on of `q`, which reads the
// exams table; its net KPH is what exams compare by.
void ReadExam(SQLite::Statement& q, RunRow& row) {
  ExamFigures exam;
  exam.kind = q.getColumn(1).getInt();
  exam.seed = static_cast<uint64_t>(q.getColumn(2).getInt64());
  exam.decimalSeparator = q.getColumn(3).getString();
  exam.end = static_cast<ExamEnd>(q.getColumn(4).getInt());
  ExamScore& score = exam.score;
  score.lengthSeconds = row.lengthSeconds;
  score.keystrokes = q.getColumn(5).getInt64();
  score.rightKeystrokes = q.getColumn(6).getInt64();
  score.confirmed = q.getColumn(7).getInt64();
  score.right = q.getColumn(8).getInt64();
  score.errors = q.getColumn(9).getInt64();
  score.entries = q.getColumn(10).getInt64();
  score.grossKph = q.getColumn(11).getInt64();
  score.netKph = q.getColumn(12).getInt64();
  score.accuracyPermille = q.getColumn(13).getInt();
  score.entriesPerMinuteTenths = q.getColumn(14).getInt();
  if (!q.getColumn(15).isNull()) exam.candidate = q.getColumn(15).getString();
  row.keysPerHour = score.netKph;
  row.exam = std::make_shared<const ExamFigures>(std::move(exam));
}

RunRow ReadRun(SQLite::Statement& q) {
  RunRow row;
  row.id = q.getColumn(0).getInt64();
  row.startedUtcMs = q.getColumn(1).getInt64();
  row.endedUtcMs = q.getColumn(2).getInt64();
  row.mode = q.getColumn(3).getInt();
  row.numKind = q.getColumn(4).getInt();
  row.speedKind = q.getColumn(5).getInt();
  row.lengthSeconds = q.getColumn(6).getUInt();
  row.elapsedMs = q.getColumn(7).getUInt();
  row.keystrokes = q.getColumn(8).getInt64();
  row.entries = q.getColumn(9).getInt64();
  row.errors = q.getColumn(10).getInt64();
  row.speed = q.getColumn(11).getInt();
  row.accuracy = q.getColumn(12).getInt();
  row.typedKeys = q.getColumn(13).getInt64();
  if (!q.getColumn(14).isNull()) row.drillCount = q.getColumn(14).getInt64();
  if (!q.getColumn(15).isNull()) row.focusKey = q.getColumn(15).getString();
  row.cutShort = q.getColumn(16).getInt() != 0;
  row.keysPerHour = KeysPerHour(row.typedKeys, row.elapsedMs);
  return row;
}

}  // namespace

std::string JournalPath() {
  const std::string data = files::DataHome();
  return data.empty() ? "" : data + "/tallowpad/journal.sqlite";
}

void CheckJournalPath(const std::string& path) {
  if (path.empty()) {
    throw JournalError(JournalError::Reason::NoHome, "journal: no home folder to keep it in");
  }
  if (const std::optional<size_t> length = files::TooLongForSqlite(path)) {
    Fail(path,
         {JournalError::Reason::PathTooLong,
          "its path is too long: SQLite opens no file whose full path is " +
              std::to_string(files::SqlitePathLimit()) + " bytes or more, and this one's is " +
              std::to_string(*length) + "; set XDG_DATA_HOME to a shorter folder"});
  }
}

Journal::Journal(const std::string& path, Mode mode, std::chrono::milliseconds busyTimeout)
    : path_(path), connection_(std::make_unique<Connection>(busyTimeout)) {
  // Before anything is made: SQLite would leave an empty file it cannot open.
  CheckJournalPath(path);
  const bool write = mode == Mode::Write;
  if (const std::optional<Why> why = NotAFile(path)) Fail(path, *why);
  // Held open while SQLite opens the path, so that the file SQLite opened
  // is known to be this one when the path still names it afterwards.
  int fd = -1;
  if (write) {
    const std::string folder = path.substr(0, path.rfind('/'));
    const files::Folders made = files::MakePrivateFolders(folder);
    if (made.state != files::Folders::State::Ready) {
      Fail(path, {JournalError::Reason::NoFolder,
                  std::string("cannot make its folder: ") + strerror(made.error)});
    }
    // Made here with owner-only access; an existing file is not touched.
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } else {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) Fail(path, kNoJournalYet);
  }
  if (fd < 0) Fail(path, OpenFailed(errno));
  struct stat opened {};
  const bool known = fstat(fd, &opened) == 0;
  try {
    // No OPEN_CREATE: a file that vanished since is not silently replaced.
    connection_->db = std::make_unique<SQLite::Database>(
        path, write ? SQLite::OPEN_READWRITE : SQLite::OPEN_READONLY);
  } catch (const SQLite::Exception& e) {
    close(fd);
    Fail(path, Explain(e));
  }
  struct stat now {};
  const bool same = known && stat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev &&
                    now.st_ino == opened.st_ino;
  // Closed before any statement: closing a file's descriptor drops the
  // locks the process holds on it, SQLite's among them.
  close(fd);
  if (!same) {
    Fail(path,
         {JournalError::Reason::Moved, "the file was moved or replaced while it was being opened"});
  }
  device_ = opened.st_dev;
  inode_ = opened.st_ino;
  try {
    SQLite::Database& db = *connection_->db;
    if (write && sqlite3_db_readonly(db.getHandle(), "main") != 0) {
      Fail(path, {JournalError::Reason::ReadOnly, "the file is read-only"});
    }
    connection_->busyWait.Attach(db.getHandle());
    version_ = Examine(db, mode, FileSource(path));
    // A later version's file is read as far as this program understands it
    // and never written.
    writable_ = write && version_ == kJournalVersion;
  } catch (const SQLite::Exception& e) {
    Fail(path, Explain(e));
  }
}

Journal::Journal(const InMemory& image, Mode mode)
    : path_("in memory"), inMemory_(true), connection_(std::make_unique<Connection>(kBusyTimeout)) {
  const bool write = mode == Mode::Write;
  const off_t size = static_cast<off_t>(image.bytes.size());
  const Source source{path_, [size] { return std::optional<off_t>(size); },
                      [&image] { return HasDatabaseHeader(image.bytes); }};
  if (size == 0 && !write) Fail(source.name, kNoJournalYet);
  try {
    connection_->db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE);
    SQLite::Database& db = *connection_->db;
    if (size > 0) {
      // SQLite owns the copy from here, and frees it even when it refuses it.
      auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.bytes.size()));
      if (copy == nullptr) Fail(source.name, {JournalError::Reason::Other, "out of memory"});
      std::memcpy(copy, image.bytes.data(), image.bytes.size());
      const unsigned flags = SQLITE_DESERIALIZE_FREEONCLOSE |
                             (write ? SQLITE_DESERIALIZE_RESIZEABLE : SQLITE_DESERIALIZE_READONLY);
      const int status = sqlite3_deserialize(db.getHandle(), "main", copy, size, size, flags);
      if (status != SQLITE_OK)
        Fail(source.name, {JournalError::Reason::Other, sqlite3_errstr(status)});
    }
    version_ = Examine(db, mode, source);
    writable_ = write && version_ == kJournalVersion;
  } catch (const SQLite::Exception& e) {
    Fail(source.name, Explain(e));
  }
}

Journal::~Journal() = default;

std::string Journal::Image() {
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(connection_->db->getHandle(), "main", &size, 0);
  if (bytes == nullptr) return "";
  std::string image(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  sqlite3_free(bytes);
  return image;
}

void Journal::RequireWritable() const {
  if (!writable_) {
    throw JournalError(
        JournalError::Reason::LaterVersion,
        "journal " + path_ +
            ": written by a later version of tallowpad (or opened for reading); it is "
            "left as it is");
  }
  if (!AtPath()) {
    throw JournalMoved("journal " + path_ + ": the file was moved or deleted since it was opened");
  }
}

std::optional<FileId> FileAt(const std::string& path) {
  struct stat now {};
  if (stat(path.c_str(), &now) != 0) return std::nullopt;
  return FileId{static_cast<uint64_t>(now.st_dev), static_cast<uint64_t>(now.st_ino)};
}

bool Journal::AtPath() const {
  return inMemory_ || FileAt(path_) == file();
}

int64_t Journal::ChangeMark() {
  int64_t mark = 0;
  JournalQuery::Ask(*this, "PRAGMA data_version", [&](SQLite::Statement& q) {
    if (q.executeStep()) mark = q.getColumn(0).getInt64();
  });
  return mark;
}

bool Journal::RecordingOn() {
  return Setting("recording").value_or(1) != 0;
}

void Journal::SetRecording(bool on) {
  SetSetting("recording", on ? 1 : 0);
}

std::optional<int64_t> Journal::Setting(const std::string& name) {
  std::optional<int64_t> value;
  JournalQuery::Ask(*this, "SELECT value FROM prefs WHERE name = ?", [&](SQLite::Statement& q) {
    q.bind(1, name);
    if (q.executeStep()) value = q.getColumn(0).getInt64();
  });
  return value;
}

void Journal::SetSetting(const std::string& name, int64_t value) {
  RequireWritable();
  JournalQuery::Ask(*this, [&](SQLite::Database& db) {
    SQLite::Statement q(db,
                        "INSERT INTO prefs (name, value) VALUES (?, ?) "
                        "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
    q.bind(1, name);
    q.bind(2, value);
    q.exec();
  });
}

int64_t Journal::ChangeSetting(const std::string& name,
                               const std::function<int64_t(std::optional<int64_t>)>& change) {
  RequireWritable();
  int64_t value = 0;
  JournalQuery::Ask(*this, [&](SQLite::Database& db) {
    // The write lock from the start: no other change comes between the
    // read and the write.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    value = change(Setting(name));
    SetSetting(name, value);
    transaction.commit();
  });
  return value;
}

void Journal::Clear() {
  RequireWritable();
  JournalQuery::Ask(*this, [&](SQLite::Database& db) {
    // What is cleared is overwritten in the file, not only unlinked.
    db.exec("PRAGMA secure_delete = ON");
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    for (const char* table :
         {"keys", "entries", "key_stats", "key_misses", "transitions", "exams", "runs"}) {
      db.exec(std::string("DELETE FROM ") + table);
    }
    transaction.commit();
    // The pages the runs took are given back to the file system: VACUUM
    // writes the few remaining rows into a fresh copy and puts it in place
    // through the rollback journal, as atomically as any other change. The
    // runs are gone whether it succeeds or not (a reader holding the file
    // past the wait, no room for the copy); the space then comes back at
    // the next clear.
    try {
      db.exec("VACUUM");
    } catch (const SQLite::Exception&) {
    }
  });
}

int64_t Journal::Record(const RunRecord& run) {
  RequireWritable();
  int64_t id = 0;
  JournalQuery::Ask(*this, [&](SQLite::Database& db) {
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    if (!RecordingOn()) return;
    SQLite::Statement insertRun(
        db,
        "INSERT INTO runs (started_ms, ended_ms, mode, num_kind, speed_kind, length_s, "
        "elapsed_ms, keystrokes, entries, errors, speed, accuracy, typed_keys, drill_count, "
        "focus_key, cut_short) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insertRun.bind(1, run.startedUtcMs);
    insertRun.bind(2, run.endedUtcMs);
    insertRun.bind(3, run.mode);
    insertRun.bind(4, run.numKind);
    insertRun.bind(5, run.speedKind);
    insertRun.bind(6, run.lengthSeconds);
    insertRun.bind(7, run.elapsedMs);
    insertRun.bind(8, run.keystrokes);
    insertRun.bind(9, run.entries);
    insertRun.bind(10, run.errors);
    insertRun.bind(11, run.speed);
    insertRun.bind(12, run.accuracy);
    insertRun.bind(13, TypedKeys(run.keys, run.entryList.size()));
    if (run.drillCount >= 0) {
      insertRun.bind(14, run.drillCount);
    } else {
      insertRun.bind(14);
    }
    if (!run.focusKey.empty()) {
      insertRun.bind(15, run.focusKey);
    } else {
      insertRun.bind(15);
    }
    insertRun.bind(16, run.cutShort ? 1 : 0);
    insertRun.exec();
    id = db.getLastInsertRowid();

    SQLite::Statement insertEntry(db, "INSERT INTO entries VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    int64_t seq = 0;
    for (const EntryRecord& e : run.entryList) {
      insertEntry.bind(1, id);
      insertEntry.bind(2, ++seq);
      insertEntry.bind(3, e.position);
      insertEntry.bind(4, e.target);
      insertEntry.bind(5, e.typed);
      insertEntry.bind(6, e.right ? 1 : 0);
      insertEntry.bind(7, e.firstKeyMs);
      insertEntry.bind(8, e.enterMs);
      insertEntry.exec();
      insertEntry.reset();
    }

    SQLite::Statement insertKey(db, "INSERT INTO keys VALUES (?, ?, ?, ?, ?, ?)");
    seq = 0;
    for (const KeyRecord& k : run.keys) {
      insertKey.bind(1, id);
      insertKey.bind(2, ++seq);
      insertKey.bind(3, k.ms);
      insertKey.bind(4, k.position);
      insertKey.bind(5, k.key);
      insertKey.bind(6, k.keypad ? 1 : 0);
      insertKey.exec();
      insertKey.reset();
    }

    if (run.exam) InsertExam(db, id, *run.exam);

    // An exam judges whole entries (in 加总 values, not characters), so its
    // entries' characters set against their targets would miscount its keys
    // (a '-' taken for the point, 12.3 added for 12.30 as two keys missed):
    // its run has no per-key summary. Its digit-to-digit steps are timed as
    // any run's.
    SQLite::Statement insertStat(db, "INSERT INTO key_stats VALUES (?, ?, ?, ?)");
    SQLite::Statement insertMiss(db, "INSERT INTO key_misses VALUES (?, ?, ?, ?)");
    for (const auto& [key, tally] : run.exam ? KeyTallies{} : TallyRun(run.entryList)) {
      insertStat.bind(1, id);
      insertStat.bind(2, key);
      insertStat.bind(3, tally.expected);
      insertStat.bind(4, tally.missed);
      insertStat.exec();
      insertStat.reset();
      for (const auto& [typed, count] : tally.instead) {
        insertMiss.bind(1, id);
        insertMiss.bind(2, key);
        insertMiss.bind(3, typed);
        insertMiss.bind(4, count);
        insertMiss.exec();
        insertMiss.reset();
      }
    }

    SQLite::Statement insertTransition(db,
                                       "INSERT INTO transitions (run, from_key, to_key, count, "
                                       "median_ms, times) VALUES (?, ?, ?, ?, ?, ?)");
    TransitionTimes times;
    AddTransitions(run.keys, times);
    std::array<std::string, std::tuple_size_v<decltype(times.ms)>> packed;
    for (size_t pair = 0; pair < times.ms.size(); ++pair) packed[pair] = PackTimes(times.ms[pair]);
    for (const Transition& t : Summarize(times)) {
      const std::string& bytes = packed[static_cast<size_t>((t.from - '0') * 10 + (t.to - '0'))];
      insertTransition.bind(1, id);
      insertTransition.bind(2, std::string(1, t.from));
      insertTransition.bind(3, std::string(1, t.to));
      insertTransition.bind(4, t.count);
      insertTransition.bind(5, t.medianMs);
      insertTransition.bind(6, bytes.data(), static_cast<int>(bytes.size()));
      insertTransition.exec();
      insertTransition.reset();
    }
    transaction.commit();
  });
  return id;
}

std::vector<RunRow> Journal::Runs(const RunFilter& filter) {
  std::vector<RunRow> rows;
  static const std::string sql =
      std::string(
          "SELECT id, started_ms, ended_ms, mode, num_kind, speed_kind, length_s, elapsed_ms, "
          "keystrokes, entries, errors, speed, accuracy, typed_keys, drill_count, focus_key, "
          "cut_short FROM runs r WHERE ") +
      kRunFilterSql + " ORDER BY started_ms, id";
  JournalQuery::Ask(*this, sql, [&](SQLite::Statement& q) {
    BindRunFilter(q, filter);
    while (q.executeStep()) rows.push_back(ReadRun(q));
  });
  // The exams' figures, read only when there are exams among the runs: the
  // practice's runs are read as they were before there were exams. Only
  // beside a run of the exam's mode, whatever else a damaged file holds.
  std::unordered_map<int64_t, RunRow*> exams;
  for (RunRow& row : rows) {
    if (row.mode == kExamRun) exams.emplace(row.id, &row);
  }
  if (exams.empty()) return rows;
  static const std::string examSql =
      std::string(
          "SELECT x.run, x.kind, x.seed, x.decimal_separator, x.end_reason, x.keystrokes, "
          "x.right_keystrokes, x.confirmed, x.right_count, x.errors, x.entries, x.gross_kph, "
          "x.net_kph, x.accuracy_permille, x.entries_per_minute_tenths, x.candidate "
          "FROM runs r CROSS JOIN exams x ON x.run = r.id WHERE r.mode = ") +
      std::to_string(kExamRun) + " AND " + kRunFilterSql;
  JournalQuery::Ask(*this, examSql, [&](SQLite::Statement& q) {
    BindRunFilter(q, filter);
    while (q.executeStep()) {
      const auto at = exams.find(q.getColumn(0).getInt64());
      if (at != exams.end()) ReadExam(q, *at->second);
    }
  });
  return rows;
}

RunCount Journal::CountRuns() {
  RunCount count;
  JournalQuery::Ask(*this, "SELECT count(*), COALESCE(max(id), 0) FROM runs",
                    [&](SQLite::Statement& q) {
                      if (!q.executeStep()) return;
                      count.runs = q.getColumn(0).getInt64();
                      count.lastId = q.getColumn(1).getInt64();
                    });
  return count;
}

std::vector<EntryRow> Journal::Entries(const RunFilter& filter) {
  std::vector<EntryRow> rows;
  static const std::string sql = std::string(
                                     "SELECT e.run, r.started_ms, e.seq, e.position, e.target, "
                                     "e.typed, e.right, e.first_key_ms, e.enter_ms "
                                     "FROM entries e JOIN runs r ON r.id = e.run WHERE ") +
                                 kRunFilterSql + " ORDER BY r.started_ms, e.run, e.seq";
  JournalQuery::Ask(*this, sql, [&](SQLite::Statement& q) {
    BindRunFilter(q, filter);
    while (q.executeStep()) {
      EntryRow row;
      row.run = q.getColumn(0).getInt64();
      row.runStartedUtcMs = q.getColumn(1).getInt64();
      row.seq = q.getColumn(2).getInt64();
      row.entry.position = q.getColumn(3).getUInt();
      row.entry.target = q.getColumn(4).getString();
      row.entry.typed = q.getColumn(5).getString();
      row.entry.right = q.getColumn(6).getInt() != 0;
      row.entry.firstKeyMs = q.getColumn(7).getUInt();
      row.entry.enterMs = q.getColumn(8).getUInt();
      rows.push_back(std::move(row));
    }
  });
  return rows;
}

std::vector<KeyRecord> Journal::Keys(int64_t run) {
  std::vector<KeyRecord> keys;
  JournalQuery::Ask(*this, "SELECT ms, position, key, keypad FROM keys WHERE run = ? ORDER BY seq",
                    [&](SQLite::Statement& q) {
                      q.bind(1, run);
                      while (q.executeStep()) {
                        keys.push_back({q.getColumn(0).getUInt(), q.getColumn(1).getUInt(),
                                        static_cast<uint16_t>(q.getColumn(2).getUInt()),
                                        q.getColumn(3).getInt() != 0});
                      }
                    });
  return keys;
}

}  // namespace journal
