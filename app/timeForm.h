#pragma once

#include <QComboBox>
#include <QDialog>
#include <cstdint>
#include <functional>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

// The practice time box: Enter confirms, whatever the modifiers, and goes no
// further; every other key is the combo box's.
class TimeComboBox : public QComboBox {
 public:
  TimeComboBox(QWidget* parent, std::function<void(const QKeyEvent&)> keyDown);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void(const QKeyEvent&)> keyDown_;
};

// The practice time dialog: the user picks or types the length of an
// exercise run in seconds.
class TfrmTime : public QDialog {
 public:
  explicit TfrmTime(QWidget* parent = nullptr);

  // Event handlers.
  void btnConfirmClick();
  void cbxTimeKeyDown(const QKeyEvent& event);

  // Controls, in declaration order.
  QPushButton* btnConfirm = nullptr;
  TimeComboBox* cbxTime = nullptr;
  QLabel* StaticText2 = nullptr;
  QLabel* StaticText1 = nullptr;
  QFrame* Panel1 = nullptr;

  // The last length confirmed here; 0 until the first confirm.
  int32_t seconds = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
};
