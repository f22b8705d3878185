#pragma once

#include <QWidget>

#include "Drill.h"

class TfrmMain : public QWidget, public Drill {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
};
