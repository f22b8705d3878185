#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ExamKinds.h"
#include "ExamNumbers.h"

// The keypad exam (数字录入考核): a timed sheet of numbers typed on the keypad,
// scored by one definition of each figure (ExamScore.h). It stands beside the
// drill and shares none of its state.
//
// The window hands over each key as an ExamKey with the millisecond clock's
// time. An Exam keeps the sheet, the entry being typed, and the record: every
// key with its time from the first key, every confirmed entry (the sheet's
// text against what was typed) and, in 加总, every column closed. The window,
// the report and the journal read the record; the figures are worked from it
// alone. The record also holds the kind, length, seed and decimal sign, and
// the same keys given to a new exam of those give the same record again, so
// a store may keep only the keys and the seed.
//
// The rules of the page:
// - The exam starts with its first key and lasts its length; a key at or past
//   the length is not taken. Times are the clock's unsigned 32-bit
//   milliseconds, so a wrap of the clock changes nothing.
// - Enter confirms the entry and moves to the next number. Enter with nothing
//   typed confirms nothing: a doubled Enter must not skip a number, and the
//   page, which shows no error, would not let the user see it had. Backspace
//   takes back the last character typed, never across a confirmation. In the
//   entry kinds the point, '-' and '+' are characters of the entry as the
//   digits are.
// - An entry is right when its characters are the sheet's exactly: "12.3" for
//   "12.30" is wrong, as on a form.
// - 加总 works as a printing calculator. The display takes digits, one decimal
//   sign (a second is ignored) and two decimals (a third is ignored), ten
//   digits in all, as a ten-digit machine does (so that no total of a
//   5-minute exam comes near overflowing). + adds the display to the column's running total, −
//   takes it off, each a line of the tape; with nothing typed they add nothing. Enter adds what is
//   still in the display and closes the column; with no amount in the column it does nothing. An
//   amount is right when its value is the sheet's: 12.3 added for 12.30 is right, since the machine
//   adds values. A column is right only when it holds exactly its ten amounts, each right, so that
//   its total is right too. A total that comes out right through errors that cancel (12.34
//   for 12.43, 56.87 for 56.78) is a wrong column, kept as `totalRight` but not `right`, so that
//   the report can show both; judging the total alone would count two errors as none. Amounts added
//   past the tenth belong to no number of the sheet and are wrong.
// - Every key taken is a keystroke, whatever it did: an ignored second point,
//   a Backspace with nothing to take back, an Enter with nothing typed. An
//   entry's keystrokes are those after the previous confirmation up to and
//   including the key that confirmed it; a column's are those after the
//   previous column's close up to and including its own. The keys after the
//   last confirmation belong to nothing and count only in the gross figures.
// - A sheet given in full (a test's, an examiner's) ends the exam when its
//   last number is confirmed; a drawn sheet never runs out.
//
// A key costs a push onto the record; a confirmation adds one comparison and
// the draw of one number (ten at a column's close), so that the page stays
// far under its budget of a key.

// The keys of the exam. Modifiers and every other key never reach it.
enum class ExamKey : uint8_t {
  Digit0,  // the digits by their value: DigitKey(d)
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Point,  // the keypad's decimal key, whatever sign the locale gives it
  Minus,
  Plus,
  Enter,
  Backspace,
};

constexpr ExamKey DigitKey(int digit) {
  return static_cast<ExamKey>(digit);
}

// The key as one character: '0'..'9', '.', '-', '+', '\r' for Enter (the
// drill's virtual-key code 13), '\b' for Backspace (8).
char ExamKeyChar(ExamKey key);
// The key of such a character; nullopt for any other.
std::optional<ExamKey> ExamKeyOfChar(char c);

// An entry with no number of the sheet: an amount past a column's tenth.
inline constexpr uint32_t kNoItem = UINT32_MAX;

struct ExamStroke {
  uint32_t ms = 0;  // from the exam's first key
  ExamKey key = ExamKey::Digit0;
  bool operator==(const ExamStroke&) const = default;
};

// A confirmed entry; in 加总, an amount added to (or taken off) a column.
struct ExamEntry {
  uint32_t item = kNoItem;  // its number's place in the sheet
  std::string expected;     // the sheet's text; empty for kNoItem
  std::string typed;        // the characters typed, with the decimal sign passed in
  bool right = false;
  // 加总: the value it added (negative when taken off with −) and the
  // column's running total after it, as the tape prints them.
  int64_t cents = 0;
  int64_t runningCents = 0;
  uint32_t keystrokes = 0;
  uint32_t firstKeyMs = 0;  // its first keystroke, from the exam's first key
  uint32_t confirmMs = 0;   // the key that confirmed it
  bool operator==(const ExamEntry&) const = default;
};

// A closed column of 加总.
struct ExamColumn {
  uint32_t firstEntry = 0;  // its amounts are entries [firstEntry, firstEntry + entryCount)
  uint32_t entryCount = 0;
  int64_t expectedCents = 0;  // the sum of the sheet's ten amounts
  int64_t typedCents = 0;     // the tape's total
  bool totalRight = false;
  bool right = false;
  uint32_t keystrokes = 0;
  uint32_t closeMs = 0;
  bool operator==(const ExamColumn&) const = default;
};

enum class ExamEnd : int32_t {
  Running = 0,
  TimeUp = 1,     // the exam ran its length
  SheetDone = 2,  // a sheet given in full was confirmed to its end
  Stopped = 3,    // ended early; its figures are still per the full length
};

struct ExamRecord {
  int32_t kind = 0;
  uint32_t lengthSeconds = 0;
  uint64_t seed = 0;  // 0 for a sheet given in full
  std::string decimalSeparator;
  ExamEnd end = ExamEnd::Running;
  uint32_t elapsedMs = 0;  // from the first key to the end
  std::vector<ExamStroke> keys;
  std::vector<ExamEntry> entries;
  std::vector<ExamColumn> columns;  // 加总 only
  bool operator==(const ExamRecord&) const = default;
};

// What a key did, for the page to redraw what changed.
enum class ExamStep {
  NotTaken,      // the exam is over
  Typed,         // the entry (or nothing) changed, nothing was confirmed
  Confirmed,     // an entry was confirmed; in 加总, an amount added
  ColumnClosed,  // 加总: a column was closed
};

class Exam {
 public:
  // A sheet drawn from ExamNumbers with `seed`. Throws ExamError for a kind
  // or a length (kExamLengths) it does not know, or an empty decimal sign.
  Exam(int32_t kind, uint32_t lengthSeconds, uint64_t seed, const std::string& decimalSeparator);
  // A sheet given in full; in 加总 whole columns of amounts (throws ExamError
  // otherwise, or for an empty sheet).
  Exam(int32_t kind, uint32_t lengthSeconds, std::vector<ExamItem> sheet,
       const std::string& decimalSeparator);

  // A key at the clock's `nowMs`. A value outside ExamKey is not taken.
  ExamStep Key(ExamKey key, uint32_t nowMs);
  // Ends the exam once its length has gone by since the first key; whether
  // it is over.
  bool TimeUp(uint32_t nowMs);
  // Ends the exam now, before its time.
  void Stop(uint32_t nowMs);

  bool Started() const { return started_; }
  bool Over() const { return record_.end != ExamEnd::Running; }
  // The whole length before the first key, 0 once over.
  uint32_t RemainingMs(uint32_t nowMs) const;

  // The numbers drawn so far: the confirmed ones and a few ahead of the
  // current one for the page to show (in 加总 the current column and the
  // next). It grows as the exam goes on; hold no reference across a key.
  const std::vector<ExamItem>& Sheet() const { return sheet_; }
  // The place in the sheet of the number being typed; kNoItem past a
  // column's tenth amount, or past the end of a sheet given in full.
  uint32_t CurrentItem() const;
  // The entry as typed so far, with the decimal sign passed in.
  std::string PendingText() const;
  // 加总: the column being added (0 for the first) and its running total.
  uint32_t CurrentColumn() const { return column_; }
  int64_t RunningCents() const { return running_; }

  const ExamRecord& Record() const { return record_; }

 private:
  Exam(int32_t kind, uint32_t lengthSeconds, const std::string& decimalSeparator,
       std::optional<ExamNumbers> numbers, std::vector<ExamItem> sheet, uint64_t seed);
  ExamStep EntryKey(ExamKey key, uint32_t ms);
  ExamStep AddingKey(ExamKey key, uint32_t ms);
  void Confirm(uint32_t ms);
  void AddAmount(bool subtract, uint32_t ms);
  void CloseColumn(uint32_t ms);
  void DrawAhead();
  void End(ExamEnd end, uint32_t elapsedMs);

  bool adding_;
  uint32_t lengthMs_;
  std::optional<ExamNumbers> numbers_;  // none for a sheet given in full
  std::vector<ExamItem> sheet_;
  ExamRecord record_;

  bool started_ = false;
  uint32_t startMs_ = 0;
  // The entry being typed, '.' for the decimal sign, and the keys and first
  // key's time since the last confirmation.
  std::string pending_;
  uint32_t entryKeys_ = 0;
  uint32_t entryFirstMs_ = 0;
  uint32_t item_ = 0;  // entry kinds: the number being typed
  // 加总: the column being added.
  uint32_t column_ = 0;
  uint32_t columnFirstEntry_ = 0;
  uint32_t columnKeys_ = 0;
  int64_t running_ = 0;
  bool columnAllRight_ = true;
};
