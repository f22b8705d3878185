#include <QApplication>

#include "Random.h"
#include "mainForm.h"

int main(int argc, char* argv[]) {
  SeedRandom(1);
  QApplication app(argc, argv);
  TfrmMain frmMain;
  frmMain.show();
  return app.exec();
}
