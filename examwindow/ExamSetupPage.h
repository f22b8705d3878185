#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Before the exam: the candidate's name (may stay empty), the exam kind, the
// length, how it is scored, and the start. Enter starts it from anywhere on
// the page, as a dialog's default button would.
class ExamSetupPage : public QWidget {
  Q_OBJECT
 public:
  explicit ExamSetupPage(QWidget* parent = nullptr);

  void SetCandidate(const QString& name);
  QString Candidate() const;
  int32_t Kind() const;
  uint32_t LengthSeconds() const;
  // The focus to the name, as the page comes up.
  void FocusFirst();

  std::function<void()> onStart;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* BuildKinds();
  QWidget* BuildLengths();
  void Start();

  QLineEdit* edtCandidate_ = nullptr;
  std::vector<QRadioButton*> kinds_;    // in the order of kExamKinds
  std::vector<QRadioButton*> lengths_;  // in the order of kExamLengths
  QLabel* stScoring_ = nullptr;
  QPushButton* btnStart_ = nullptr;
};
