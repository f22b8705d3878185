#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

struct ExamColumn;
struct ExamEntry;

// The paper tape of 加总, as a printing calculator prints it: each amount
// with + or − after it, and at each Enter the column's total with *, a rule
// above it. The newest line is at the bottom; older lines go up and out of
// sight as the tape does.
class ExamTape : public QWidget {
  Q_OBJECT
 public:
  explicit ExamTape(QWidget* parent = nullptr);

  void Clear(const std::string& decimalSeparator);
  // An amount added (or taken off) the column.
  void AddAmount(const ExamEntry& entry);
  // A column closed.
  void AddTotal(const ExamColumn& column);

  // The lines printed, oldest first: "12.30 +", "4.05 −", "16.35 *".
  QStringList Lines() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Line {
    QString amount;
    QChar sign;
    bool total = false;
  };
  QString Amount(int64_t cents) const;
  int LineHeight() const;

  std::string decimalSeparator_ = ".";
  std::vector<Line> lines_;
};
