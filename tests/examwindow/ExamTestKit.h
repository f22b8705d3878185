#pragma once

// What the exam window's tests share: a window on a clock the test moves,
// exams made from sheets the test gives, the finished exams it hands on,
// and typing on its input line key by key.

#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppTestKit.h"
#include "Exam.h"
#include "ExamSheetPage.h"
#include "ExamWindow.h"

namespace examtest {

inline ExamItem Ref(const char* digits) {
  return ExamItem{digits, 0, false};
}

inline ExamItem Amount(const char* text, int64_t cents) {
  return ExamItem{text, cents, true};
}

// One column of 加总: 1.00, 2.00 .. 10.00, 55.00 in all.
inline std::vector<ExamItem> OneToTen() {
  std::vector<ExamItem> column;
  for (int i = 1; i <= 10; ++i) {
    column.push_back(Amount(QStringLiteral("%1.00").arg(i).toLatin1().constData(), i * 100));
  }
  return column;
}

struct Handed {
  ExamRecord record;
  std::string candidate;
};

// The window, its clock at 100 s, every exam made from `sheet` (or drawn
// from `seed` when the sheet is empty), and what it hands on.
class ExamWindowFixture {
 public:
  explicit ExamWindowFixture(std::vector<ExamItem> sheet = {}, uint64_t seed = 7) {
    clock.now = 100000;
    window = std::make_unique<TfrmExam>();
    window->SetClock(clock);
    window->SetExamMaker([sheet, seed](int32_t kind, uint32_t length, const std::string& sign) {
      if (sheet.empty()) return std::make_unique<Exam>(kind, length, seed, sign);
      return std::make_unique<Exam>(kind, length, sheet, sign);
    });
    window->SetSink([this](const ExamRecord& record, const std::string& candidate) {
      handed.push_back({record, candidate});
    });
  }

  QLineEdit& input() const { return *window->sheetPage()->input(); }

  template <typename T>
  T& Get(const char* name) const {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no control %s", name);
    return *found;
  }

  // Chooses the kind and length and starts, as a user does with the mouse.
  void Start(int32_t kind, uint32_t lengthSeconds) {
    Get<QAbstractButton>(QStringLiteral("rbKind%1").arg(kind).toLatin1().constData()).click();
    Get<QAbstractButton>(QStringLiteral("rbLength%1").arg(lengthSeconds).toLatin1().constData())
        .click();
    Get<QAbstractButton>("btnStart").click();
  }

  // Types `keys` on the input line, `stepMs` of the clock apart: digits,
  // '.', '-', '+', 'E' for the keypad's Enter, 'R' for the main Enter and
  // 'B' for Backspace. Digits come from the keypad while `keypad` holds.
  void Type(const char* keys, uint32_t stepMs, bool keypad = true) {
    for (const char* c = keys; *c != '\0'; ++c) {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers = Qt::NoModifier;
      switch (*c) {
        case 'E':
          key = Qt::Key_Enter;
          modifiers = Qt::KeypadModifier;
          break;
        case 'R':
          key = Qt::Key_Return;
          break;
        case 'B':
          key = Qt::Key_Backspace;
          break;
        case '.':
          key = Qt::Key_Period;
          break;
        case '-':
          key = Qt::Key_Minus;
          break;
        case '+':
          key = Qt::Key_Plus;
          break;
        default:
          key = static_cast<Qt::Key>(Qt::Key_0 + (*c - '0'));
          break;
      }
      if (keypad && *c != 'R' && *c != 'B') modifiers |= Qt::KeypadModifier;
      QTest::keyClick(&input(), key, modifiers);
      clock.now += stepMs;
    }
  }

  FreshConfig config;
  ManualClock clock;
  std::unique_ptr<TfrmExam> window;
  std::vector<Handed> handed;
};

}  // namespace examtest
