#pragma once

#include <QDialog>

#include "PracticeSettings.h"

class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TReg;

// The options: which numbers are drawn, what the speed counts, the length of
// a test run and how long the error banner stays up. The settings loader
// fills the controls; the confirm button stores them and asks the start
// choice again. Hidden between showings, so the controls keep their state.
class TfrmOtSet : public QDialog, public OptionControls {
  Q_OBJECT
 public:
  explicit TfrmOtSet(QWidget* parent = nullptr);

  QPushButton* btnConfirm;
  QFrame* Panel1;
  QGroupBox* GroupBox1;
  QRadioButton* rbAllNumWithoutDot;
  QRadioButton* rbPartNumWithDot;
  QRadioButton* rbAllNumWithDot;
  QRadioButton* rbPartNumWithDot5;
  QRadioButton* rbAllNumWithDot5;
  QGroupBox* GroupBox2;
  QRadioButton* rbClickSpeed;
  QRadioButton* rbWordSpeed;
  QGroupBox* GroupBox3;
  QLabel* StaticText1;
  QLineEdit* edtTimeTest;
  QLabel* StaticText3;
  QLabel* StaticText2;
  QLineEdit* edtTimeDelay;
  QLabel* StaticText4;

  void btnConfirmClick();

  void CheckNumKind(int32_t kind) override;
  void CheckSpeedKind(int32_t kind) override;
  void SetTestTimeText(const std::string& text) override;
  void SetDelayText(const std::string& text) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildKinds();
  void BuildTimes();
  void SetTabOrder();
  void StoreChoices(TReg& reg);
};
