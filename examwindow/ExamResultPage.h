#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "Exam.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// After the exam: the rating and every figure with the rule it is counted
// by, the wrong entries (what the sheet said and what was typed), and the
// ways on: the report as PDF or on paper, another exam, or closing. The
// whole result in one sentence takes the focus first, so that a screen
// reader reads it as the page comes up.
class ExamResultPage : public QWidget {
  Q_OBJECT
 public:
  explicit ExamResultPage(QWidget* parent = nullptr);

  void Show(const ExamRecord& record, const QString& candidate);
  void FocusFirst();

  std::function<void()> onSavePdf;
  std::function<void()> onPrint;
  std::function<void()> onAgain;
  std::function<void()> onClose;

 private:
  QWidget* BuildFigures();
  QPushButton* AddButton(const char* name, const QString& text, std::function<void()>* action);

  QLabel* stResultInfo_ = nullptr;
  QLabel* stResultSummary_ = nullptr;
  std::vector<QLabel*> values_;  // in the order of kExamFigures
  QLabel* stPenalty_ = nullptr;
  QLabel* lblWrong_ = nullptr;
  QTreeWidget* lstWrong_ = nullptr;
  std::vector<QPushButton*> buttons_;
};
