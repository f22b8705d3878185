#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "JournalError.h"
#include "RunRecord.h"

// The practice journal: one SQLite file per user that keeps every finished
// run, its entries and keys, and per-run summaries per key and per
// digit-to-digit transition.

namespace journal {

// $XDG_DATA_HOME/tallowpad/journal.sqlite (~/.local/share when it is unset);
// the empty text when there is no home folder.
std::string JournalPath();

// Throws the JournalError that any journal at `path` meets whatever is
// there, before anything is made: no home folder, a path too long for
// SQLite. A window tells the user so instead of "no runs yet".
void CheckJournalPath(const std::string& path);

// The schema version this program writes.
inline constexpr int32_t kJournalVersion = 5;

// A filter's mode for every run, exams too.
inline constexpr int32_t kEveryMode = -1;

// Which runs a question is about. Zero (and no time) means any; for the
// mode, any practice run: a keypad exam (kExamRun) is in a question only
// when it asks for that mode or for every mode (kEveryMode), so that no
// practice figure (bests, trend, skills, the course) ever counts one.
struct RunFilter {
  int32_t mode = 0;
  int32_t numKind = 0;
  int32_t speedKind = 0;
  std::optional<int64_t> fromUtcMs;  // started at or after
  std::optional<int64_t> toUtcMs;    // started before
  std::optional<int64_t> run;        // this run only
  // The key a targeted run aimed at ("0".."9", "."); none means any run,
  // the empty text the runs that aimed at no key.
  std::optional<std::string> focusKey;
  bool operator==(const RunFilter&) const = default;
};

// The filter of every run, exams too.
inline RunFilter EveryRun() {
  RunFilter filter;
  filter.mode = kEveryMode;
  return filter;
}

// A run as the journal gives it back, without its entries and keys.
struct RunRow {
  int64_t id = 0;
  int64_t startedUtcMs = 0;
  int64_t endedUtcMs = 0;
  int32_t mode = 0;
  int32_t numKind = 0;
  int32_t speedKind = 0;
  uint32_t lengthSeconds = 0;
  uint32_t elapsedMs = 0;
  int64_t keystrokes = 0;             // every key-down in an input box
  int64_t typedKeys = 0;              // the journal's keys, as TypedKeys counts them
  std::optional<int64_t> drillCount;  // unknown for runs before it was kept
  int64_t entries = 0;
  int64_t errors = 0;
  int32_t speed = 0;
  int32_t accuracy = 0;
  // Keys per hour (KeysPerHour); for an exam its net KPH, as the exam's
  // figures give it: what exams compare by, as practice runs by this.
  int64_t keysPerHour = 0;
  std::string focusKey;   // the empty text for a run that aimed at no key
  bool cutShort = false;  // ended before its own length; lengthSeconds is what it ran
  // A run of mode kExamRun: its exam's figures, as they were recorded.
  // Shared, so that the runs a window copies over years of practice stay
  // the size they were before there were exams.
  std::shared_ptr<const ExamFigures> exam;
};

struct EntryRow {
  int64_t run = 0;
  int64_t runStartedUtcMs = 0;
  int64_t seq = 0;  // 1 for the run's first entry
  EntryRecord entry;
};

// How many runs a journal holds, and the highest id among them (0 when
// there are none).
struct RunCount {
  int64_t runs = 0;
  int64_t lastId = 0;
  bool operator==(const RunCount&) const = default;
};

// Which file a journal is: the path it was opened by may name another one
// later (a backup put back, a copy moved into its place).
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};
// The file at `path` now; none when nothing is there.
std::optional<FileId> FileAt(const std::string& path);

class Journal {
 public:
  // Every mode checks at opening what costs the same for any size of file:
  // what is at the path, the database header, the application id, the
  // schema version, that the pages add up. Damage elsewhere is found where
  // a question or a change reads, as a JournalError, before a change writes.
  enum class Mode {
    Write,  // creates folder and file when missing, brings the schema up to date
    // The file must exist; nothing is ever written. Every page is checked
    // at opening (seconds over years of runs): for reading everything.
    Read,
    // As Read, without the check of every page: a window that reads a few
    // tables.
    Browse,
  };

  // How long a question or a change waits for a lock another connection
  // holds before it fails as "locked": another program recording its run
  // holds it for milliseconds, a window counting over years of runs for a
  // second or so.
  static constexpr std::chrono::milliseconds kBusyTimeout{1000};

  // Opens the journal at `path`; throws JournalError saying why it cannot
  // be used: no folder or file, a folder in its place, not a journal,
  // damaged, locked, read-only.
  // A file of a later version opens read-only even for Write.
  Journal(const std::string& path, Mode mode, std::chrono::milliseconds busyTimeout = kBusyTimeout);
  // A journal held in memory: a copy of a journal file's bytes (none for a
  // new journal), opened with the same checks as the file would be, whose
  // changes stay in the copy. For tools and fuzzing, where opening a file
  // for every journal would cost more than all the reading.
  struct InMemory {
    std::string bytes;
  };
  Journal(const InMemory& image, Mode mode);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  bool writable() const { return writable_; }
  // Whether the path still names the file opened; always for a journal in
  // memory.
  bool AtPath() const;
  // The file opened (nothing of the sort for a journal in memory).
  FileId file() const { return {device_, inode_}; }
  // A figure that moves whenever another connection, of this program or
  // another, has committed a change to the file (a run, a setting) since it
  // was last asked; this connection's own changes leave it where it is.
  int64_t ChangeMark();
  // The database's bytes as they are now, as its file would hold them.
  std::string Image();
  int32_t version() const { return version_; }

  // Each change first makes sure that the file open is still the one at
  // the path it was opened from, and throws JournalMoved when it is not.

  // Stores the run with its summaries in one transaction and gives its id;
  // gives 0 and stores nothing while recording is off. Throws JournalError
  // when the file cannot be written (nothing of the run is kept then).
  int64_t Record(const RunRecord& run);

  // The user's switch, kept in the file; on when never set.
  bool RecordingOn();
  void SetRecording(bool on);
  // A figure a window keeps in the file by name (its goal, its size);
  // nothing when never set.
  std::optional<int64_t> Setting(const std::string& name);
  void SetSetting(const std::string& name, int64_t value);
  // Changes a figure from what is kept now (nothing when never set), read
  // and written in one transaction, so that a change another program makes
  // meanwhile is never undone by it; gives the figure kept.
  int64_t ChangeSetting(const std::string& name,
                        const std::function<int64_t(std::optional<int64_t>)>& change);
  // Removes every run and all that belongs to it, and gives the file's
  // space back; the switch stays.
  void Clear();

  std::vector<RunRow> Runs(const RunFilter& filter = {});
  // Without reading the runs: what tells a window that runs came or went.
  RunCount CountRuns();
  std::vector<EntryRow> Entries(const RunFilter& filter = {});
  // The keys of one run, in the order they came.
  std::vector<KeyRecord> Keys(int64_t run);

 private:
  // The journal's own sources ask their questions through JournalQuery.
  friend class JournalQuery;
  struct Connection;

  void RequireWritable() const;
  std::string path_;
  // The file opened, as the path named it then.
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
  bool inMemory_ = false;  // then there is no file to check
  std::unique_ptr<Connection> connection_;
  bool writable_ = false;
  int32_t version_ = 0;
};

}  // namespace journal
