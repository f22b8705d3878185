#pragma once

#include <QDialog>

class QFrame;
class QKeyEvent;
class QLabel;
class QRadioButton;
class TPanel;
class TStaticText;

// The start choice: exercise, test or quit, chosen by one click of the mouse,
// and the two links to the program's maker.
class TfrmDecision : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDecision(QWidget* parent = nullptr);

  QLabel* titleName;
  QFrame* Panel1;
  QRadioButton* rbExercise;
  QRadioButton* rbTest;
  TPanel* Panel2;
  QLabel* StaticText1;
  QRadioButton* rbExit;
  TStaticText* StaticText2;
  TStaticText* StaticText3;

  // Records the selected choice in the main window, whichever instance runs.
  void SaveChoice();

  void rbExerciseClick();
  void rbTestClick();
  void rbExitClick();
  void StaticText2Click();
  void StaticText3Click();
  void StaticText2MouseMove();
  void StaticText3MouseMove();
  void Panel2MouseMove();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildTitle();
  void BuildChoices();
  void BuildLinks();
};
