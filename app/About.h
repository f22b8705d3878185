/*
 * A fixed-size dialog whose constructor builds the controls and connects them to the handlers;
 * moving over a link sets the hand cursor, moving over the panel sets the default back.
 */
#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class TPanel;
class TStaticText;

// The program's name, version, author and the two links to its maker.
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  TPanel* Panel1;
  QLabel* ProgramIcon;
  QPushButton* OKButton;
  QLabel* StaticText1;
  TStaticText* StaticText2;
  TStaticText* StaticText3;
  QLabel* StaticText4;
  QLabel* StaticText5;

  void StaticText2Click();
  void StaticText3Click();
  void StaticText2MouseMove();
  void StaticText3MouseMove();
  void Panel1MouseMove();
  void OKButtonClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Both builders parent their labels to Panel1, so the constructor must create it first.
  void BuildDetails();
  void BuildLinks();
};
