#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class Exam;

// The exam's numbers in a column, as a test sheet has them: the current one
// marked, a few done above it (greyed, never marked right or wrong), the
// next ones below. In 加总 the current column's ten amounts, its number
// above them. It reads the exam as it paints and is redrawn only when the
// current number moves.
class ExamSheetView : public QWidget {
  Q_OBJECT
 public:
  explicit ExamSheetView(QWidget* parent = nullptr);

  // The exam whose sheet it shows; none shows an empty sheet.
  void SetExam(const Exam* exam);
  // The current number moved on.
  void Moved();

  // Rows shown: done ones above the current one, and ahead below it, in the
  // entry kinds.
  static constexpr int kRowsDone = 3;
  static constexpr int kRowsAhead = 7;

  // What the sheet shows, top to bottom: "▶ 12  04417" for the current row,
  // "  11  5520.75" for the others; the heading first in 加总.
  QStringList ShownRows() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Row {
    QString label;  // the number's place: "12", or "3" in a column
    QString text;
    bool current = false;
    bool done = false;
  };
  QString Heading() const;
  std::vector<Row> Rows() const;
  int RowHeight() const;
  int RowCount() const;

  const Exam* exam_ = nullptr;
};
