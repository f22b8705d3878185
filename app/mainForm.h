#pragma once

#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "Drill.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTime;
class QTimer;

// The key code an input box hands to entry checking: 13 for both Enter
// keys, whatever the modifiers; the character for a key that types one (its
// code point: the digits, the point, the comma; U+FFFD past 16 bits); for a
// key that types none (F1, Shift, an arrow, the keypad's keys with NumLock
// off) 0xE000 and up, or 0xFFFF: never 13, a digit or a decimal sign.
uint16_t VirtualKeyOf(const QKeyEvent& event);

// The clock's format from a locale's long time format: hours, minutes and
// seconds, without the time-zone token that Qt adds to it.
QString ClockFormat(const QString& longTimeFormat);

// The clock's text for a time of day, in the user's long time format.
QString ClockText(const QTime& time);

// An input box: every key pressed in it first goes to the key handler, with
// the text as it was before the key, and then to the edit box as usual.
class InputBox : public QLineEdit {
 public:
  InputBox(QWidget* parent, std::function<void(uint16_t)> keyDown);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void(uint16_t)> keyDown_;
};

// The main window: the five targets and input boxes, the statistics, the
// clock and the button bar, wired to the drill it extends.
class TfrmMain : public QWidget, public Drill {
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The first showing of the program: the show event asks the start choice,
  // then the window comes up and acts on it once.
  void ShowFirstTime();

  // Replaces the run's millisecond clock (tests use a clock they move).
  void SetRunClock(MilliClock& clock);

  // Event handlers.
  void FormShow();
  void bbtnExerciseClick();
  void bbtnTestClick();
  void bbtnOTClick();
  void bbtnAboutClick();
  void bbtnExitClick();
  void edtNumKeyDown(uint32_t position, uint16_t key);
  void Timer2Timer();

  // Controls, in declaration order.
  QFrame* Panel1 = nullptr;
  QLabel* titleName = nullptr;
  QLabel* stTime = nullptr;
  QLabel* stSpeed = nullptr;
  QLabel* stCorrRate = nullptr;
  std::array<QLineEdit*, 5> edtRONum{};  // edtRONum1 .. edtRONum5
  std::array<InputBox*, 5> edtNum{};     // edtNum1 .. edtNum5
  QTimer* Timer1 = nullptr;
  QFrame* Panel2 = nullptr;
  QPushButton* bbtnExercise = nullptr;
  QPushButton* bbtnTest = nullptr;
  QPushButton* bbtnOT = nullptr;
  QPushButton* bbtnExit = nullptr;
  QPushButton* bbtnAbout = nullptr;
  QLabel* stSysTime = nullptr;
  QLabel* stWordNum = nullptr;
  QFrame* Panel3 = nullptr;
  QLabel* stFlagError = nullptr;
  QTimer* Timer2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Ports;

  void BuildLayout();
  void BuildBoxes();
  void BuildStatistics();
  void BuildButtons();
  void SetTabOrder();
  void Wire();
  void FirstActivation();

  std::unique_ptr<Ports> ports_;
  // The second the clock shows, in seconds since the epoch, and its text.
  qint64 clockSecond_ = -1;
  QString clockText_;
  bool shown_ = false;
  bool activated_ = false;
};
