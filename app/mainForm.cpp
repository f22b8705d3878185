#include "mainForm.h"

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) { setWindowTitle("Tallowpad"); }
