#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <functional>

#include "Exam.h"

class ExamSheetView;
class ExamTape;
class MilliClock;
class QLabel;
class QPushButton;
class QTimer;

// An input line of the exam. It holds only what the exam took: each key
// goes to the exam (through `onKey`) and the line shows the entry as the
// exam has it; other keys, pasting and dropping change nothing. A keypad
// that sends navigation keys brings up the drill's NumLock hint.
class ExamInput : public QLineEdit {
  Q_OBJECT
 public:
  explicit ExamInput(QWidget* parent = nullptr);
  std::function<void(ExamKey)> onKey;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The page the exam is typed on: the sheet, the input line (two in one
// place, taking turns at each confirmation), the time left and, in 加总,
// the tape and the column's running total. The time starts
// with the first key; the page wakes once a second to show the time left
// and to end the exam when it has run out.
class ExamSheetPage : public QWidget {
  Q_OBJECT
 public:
  explicit ExamSheetPage(QWidget* parent = nullptr);

  // Shows the exam, not yet started, and waits for its first key.
  void Begin(Exam& exam, MilliClock& clock);
  // A key typed into the input line.
  void Key(ExamKey key);
  // The page's timer: the time left, and the end once it is up.
  void Tick();

  // The exam is over: its time is up, its sheet done, or it was handed in.
  std::function<void()> onOver;
  // Asked before the first key: back to the choices, no exam taken.
  std::function<void()> onBack;

  // The input line shown, the one that takes the keys.
  ExamInput* input() const { return edtEntry_; }
  ExamSheetView* sheet() const { return sheet_; }
  ExamTape* tape() const { return tape_; }
  QTimer* timer() const { return timer_; }

 protected:
  // A key of the exam typed while the focus is elsewhere on the page.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void StopClicked();
  void End();
  void ShowTimeLeft(uint32_t ms);
  void ShowEntry();
  void NameEntry();
  void NextLine();
  void PrintTape(bool columnClosed);
  void ShowRunningTotal();

  Exam* exam_ = nullptr;
  MilliClock* clock_ = nullptr;
  bool adding_ = false;
  QString shownEntry_;
  size_t tapedEntries_ = 0;

  QLabel* stExam_ = nullptr;
  QLabel* stTimeLeft_ = nullptr;
  ExamSheetView* sheet_ = nullptr;
  QWidget* addingPanel_ = nullptr;
  QLabel* stRunningTotal_ = nullptr;
  ExamTape* tape_ = nullptr;
  QLabel* lblEntry_ = nullptr;
  ExamInput* lines_[2] = {};
  ExamInput* edtEntry_ = nullptr;
  QLabel* stKeys_ = nullptr;
  QPushButton* btnStop_ = nullptr;
  QTimer* timer_ = nullptr;
};
