#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

class QKeyEvent;
class QLabel;

// The one-line rating of a run: by the accuracy first, then by the speed in
// the speed kind's bands. None for a speed kind other than 1 and 2.
std::optional<QString> RatingText(int32_t speedKind, int32_t corrRate, int32_t speed);

// The result dialog: the speed, accuracy and length of the run just ended,
// and its rating.
class TfrmResult : public QDialog {
 public:
  explicit TfrmResult(QWidget* parent = nullptr);

  // Fills the lines from the main window's run state.
  void ShowResult(int32_t speedKind);

  // Controls, in declaration order.
  QLabel* stSpeed = nullptr;
  QLabel* stCorrRate = nullptr;
  QLabel* stTime = nullptr;
  QLabel* stOption = nullptr;
  QLabel* StaticText1 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
};
