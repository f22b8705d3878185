#include "Exam.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char kKeyChars[] = "0123456789.-+\r\b";
constexpr size_t kKeyCount = sizeof kKeyChars - 1;
// Entry kinds: how many numbers the sheet holds past the current one.
constexpr size_t kItemsAhead = 20;
constexpr size_t kDisplayDigits = 10;

int64_t CentsOfDisplay(const std::string& display) {
  int64_t whole = 0;
  int64_t fraction = 0;
  int decimals = -1;
  for (char c : display) {
    if (c == '.') {
      decimals = 0;
    } else if (decimals < 0) {
      whole = whole * 10 + (c - '0');
    } else {
      fraction = fraction * 10 + (c - '0');
      ++decimals;
    }
  }
  if (decimals == 1) fraction *= 10;
  return whole * 100 + fraction;
}

// Whether the display of an adding machine takes one more digit.
bool TakesDigit(const std::string& display) {
  const auto digits = static_cast<size_t>(
      std::count_if(display.begin(), display.end(), [](char c) { return c != '.'; }));
  const size_t point = display.find('.');
  return digits < kDisplayDigits && (point == std::string::npos || display.size() - point <= 2);
}

}  // namespace

char ExamKeyChar(ExamKey key) {
  const auto index = static_cast<size_t>(key);
  return index < kKeyCount ? kKeyChars[index] : '\0';
}

std::optional<ExamKey> ExamKeyOfChar(char c) {
  for (size_t i = 0; i < kKeyCount; ++i) {
    if (kKeyChars[i] == c) return static_cast<ExamKey>(i);
  }
  return std::nullopt;
}

Exam::Exam(int32_t kind, uint32_t lengthSeconds, uint64_t seed, const std::string& decimalSeparator)
    : Exam(kind, lengthSeconds, decimalSeparator, ExamNumbers(kind, seed, decimalSeparator), {},
           seed) {}

Exam::Exam(int32_t kind, uint32_t lengthSeconds, std::vector<ExamItem> sheet,
           const std::string& decimalSeparator)
    : Exam(kind, lengthSeconds, decimalSeparator, std::nullopt, std::move(sheet), 0) {}

Exam::Exam(int32_t kind, uint32_t lengthSeconds, const std::string& decimalSeparator,
           std::optional<ExamNumbers> numbers, std::vector<ExamItem> sheet, uint64_t seed)
    : adding_(kind == ExamAdding),
      lengthMs_(lengthSeconds * 1000),
      numbers_(std::move(numbers)),
      sheet_(std::move(sheet)) {
  if (ExamKindOf(kind) == nullptr) throw ExamError("the exam kind is not known");
  if (!IsExamLength(lengthSeconds)) throw ExamError("the exam length is not one of its lengths");
  if (decimalSeparator.empty()) throw ExamError("the decimal sign is empty");
  if (!numbers_) {
    if (sheet_.empty()) throw ExamError("the sheet is empty");
    if (adding_ && (sheet_.size() % kColumnAmounts != 0 ||
                    !std::all_of(sheet_.begin(), sheet_.end(),
                                 [](const ExamItem& item) { return item.amount; }))) {
      throw ExamError("an adding sheet is whole columns of amounts");
    }
  }
  record_.kind = kind;
  record_.lengthSeconds = lengthSeconds;
  record_.seed = seed;
  record_.decimalSeparator = decimalSeparator;
  // More than a fast typist's keys in the longest exam, so that a key
  // hardly ever waits for the record to grow.
  record_.keys.reserve(4096);
  DrawAhead();
}

ExamStep Exam::Key(ExamKey key, uint32_t nowMs) {
  if (Over() || ExamKeyChar(key) == '\0') return ExamStep::NotTaken;
  if (!started_) {
    started_ = true;
    startMs_ = nowMs;
  }
  const uint32_t ms = nowMs - startMs_;
  if (ms >= lengthMs_) {
    End(ExamEnd::TimeUp, lengthMs_);
    return ExamStep::NotTaken;
  }
  record_.keys.push_back({ms, key});
  if (entryKeys_++ == 0) entryFirstMs_ = ms;
  ++columnKeys_;
  return adding_ ? AddingKey(key, ms) : EntryKey(key, ms);
}

ExamStep Exam::EntryKey(ExamKey key, uint32_t ms) {
  switch (key) {
    case ExamKey::Enter:
      if (pending_.empty()) return ExamStep::Typed;
      Confirm(ms);
      return ExamStep::Confirmed;
    case ExamKey::Backspace:
      if (!pending_.empty()) pending_.pop_back();
      return ExamStep::Typed;
    default:
      pending_.push_back(ExamKeyChar(key));
      return ExamStep::Typed;
  }
}

ExamStep Exam::AddingKey(ExamKey key, uint32_t ms) {
  switch (key) {
    case ExamKey::Point:
      if (pending_.find('.') == std::string::npos) pending_.push_back('.');
      return ExamStep::Typed;
    case ExamKey::Backspace:
      if (!pending_.empty()) pending_.pop_back();
      return ExamStep::Typed;
    case ExamKey::Plus:
    case ExamKey::Minus:
      if (pending_.empty()) return ExamStep::Typed;
      AddAmount(key == ExamKey::Minus, ms);
      return ExamStep::Confirmed;
    case ExamKey::Enter:
      if (!pending_.empty()) AddAmount(false, ms);
      if (record_.entries.size() == columnFirstEntry_) return ExamStep::Typed;
      CloseColumn(ms);
      return ExamStep::ColumnClosed;
    default:
      if (TakesDigit(pending_)) pending_.push_back(ExamKeyChar(key));
      return ExamStep::Typed;
  }
}

void Exam::Confirm(uint32_t ms) {
  const ExamItem& item = sheet_[item_];
  ExamEntry entry;
  entry.item = item_;
  entry.expected = item.text;
  entry.typed = PendingText();
  entry.right = entry.typed == item.text;
  entry.keystrokes = entryKeys_;
  entry.firstKeyMs = entryFirstMs_;
  entry.confirmMs = ms;
  record_.entries.push_back(std::move(entry));
  pending_.clear();
  entryKeys_ = 0;
  ++item_;
  DrawAhead();
  if (item_ >= sheet_.size()) End(ExamEnd::SheetDone, ms);
}

void Exam::AddAmount(bool subtract, uint32_t ms) {
  const uint32_t item = CurrentItem();
  const int64_t value = CentsOfDisplay(pending_);
  ExamEntry entry;
  entry.item = item;
  if (item != kNoItem) entry.expected = sheet_[item].text;
  entry.typed = PendingText();
  entry.cents = subtract ? -value : value;
  entry.right = item != kNoItem && entry.cents == sheet_[item].cents;
  running_ += entry.cents;
  entry.runningCents = running_;
  entry.keystrokes = entryKeys_;
  entry.firstKeyMs = entryFirstMs_;
  entry.confirmMs = ms;
  columnAllRight_ = columnAllRight_ && entry.right;
  record_.entries.push_back(std::move(entry));
  pending_.clear();
  entryKeys_ = 0;
}

void Exam::CloseColumn(uint32_t ms) {
  ExamColumn column;
  column.firstEntry = columnFirstEntry_;
  column.entryCount = static_cast<uint32_t>(record_.entries.size()) - columnFirstEntry_;
  for (uint32_t i = 0; i < kColumnAmounts; ++i) {
    column.expectedCents += sheet_[column_ * kColumnAmounts + i].cents;
  }
  column.typedCents = running_;
  column.totalRight = column.typedCents == column.expectedCents;
  column.right = columnAllRight_ && column.entryCount == kColumnAmounts;
  column.keystrokes = columnKeys_;
  column.closeMs = ms;
  record_.columns.push_back(column);
  ++column_;
  columnFirstEntry_ = static_cast<uint32_t>(record_.entries.size());
  columnKeys_ = 0;
  entryKeys_ = 0;  // the closing Enter was the column's, not the next amount's
  running_ = 0;
  columnAllRight_ = true;
  DrawAhead();
  if (column_ * kColumnAmounts >= sheet_.size()) End(ExamEnd::SheetDone, ms);
}

void Exam::DrawAhead() {
  if (!numbers_) return;
  const size_t wanted = adding_ ? (column_ + 2) * size_t{kColumnAmounts} : item_ + kItemsAhead;
  while (sheet_.size() < wanted) sheet_.push_back(numbers_->Next());
}

void Exam::End(ExamEnd end, uint32_t elapsedMs) {
  record_.end = end;
  record_.elapsedMs = elapsedMs;
}

bool Exam::TimeUp(uint32_t nowMs) {
  if (!Over() && started_ && nowMs - startMs_ >= lengthMs_) End(ExamEnd::TimeUp, lengthMs_);
  return Over();
}

void Exam::Stop(uint32_t nowMs) {
  if (TimeUp(nowMs)) return;
  End(ExamEnd::Stopped, started_ ? nowMs - startMs_ : 0);
}

uint32_t Exam::RemainingMs(uint32_t nowMs) const {
  if (Over()) return 0;
  if (!started_) return lengthMs_;
  const uint32_t elapsed = nowMs - startMs_;
  return elapsed >= lengthMs_ ? 0 : lengthMs_ - elapsed;
}

uint32_t Exam::CurrentItem() const {
  if (!adding_) return item_ < sheet_.size() ? item_ : kNoItem;
  const auto place = static_cast<uint32_t>(record_.entries.size()) - columnFirstEntry_;
  const size_t item = size_t{column_} * kColumnAmounts + place;
  return place < kColumnAmounts && item < sheet_.size() ? static_cast<uint32_t>(item) : kNoItem;
}

std::string Exam::PendingText() const {
  std::string text;
  for (char c : pending_) {
    if (c == '.') {
      text += record_.decimalSeparator;
    } else {
      text.push_back(c);
    }
  }
  return text;
}
