#pragma once

// What the tests of the start choice dialog, the options dialog, the About
// box and the links share, on top of AppTestKit.h.

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Application.h"

inline bool HandCursor() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::PointingHandCursor;
}

inline bool DefaultCursor() {
  return QGuiApplication::overrideCursor() == nullptr;
}

// Moves the pointer there as the user would; the window system decides which
// widget gets the move.
inline void MoveOver(QWidget& widget, QPoint pos = QPoint()) {
  QTest::mouseMove(&widget, pos.isNull() ? widget.rect().center() : pos);
}

// Runs `run`, which opens a modal dialog, and tells whether every modal run
// ended by itself within `ms`. Past that, the modal dialogs still running are
// ended by force so that a fault fails the test instead of hanging it.
inline bool EndsWithin(const std::function<void()>& run, int ms = 10000) {
  bool forced = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    forced = true;
    while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      modal->done(-1);
    }
  });
  guard.start(ms);
  run();
  guard.stop();
  return !forced;
}

inline bool EndsByItself(QDialog& dialog, int ms = 10000) {
  return EndsWithin([&] { ShowModal(dialog); }, ms);
}

// Takes back an end of the program asked for in a test: the flag, and the
// request that makes every later event loop return at once (a run of the
// main loop clears it on its way out).
inline void TakeBackTermination() {
  ClearTermination();
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}
