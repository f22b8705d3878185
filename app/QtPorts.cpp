#include "QtPorts.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <limits>

#include "Application.h"

std::string EditText::Text() const {
  return edit_.text().toStdString();
}

void EditText::SetText(const std::string& text) {
  edit_.setText(QString::fromStdString(text));
}

void EditText::SetFocus() {
  edit_.setFocus();
}

void EditText::SetVisible(bool visible) {
  edit_.setVisible(visible);
}

std::string LabelText::Text() const {
  return label_.text().toStdString();
}

void LabelText::SetText(const std::string& text) {
  label_.setText(QString::fromStdString(text));
  if (autoSize_) label_.adjustSize();
}

void LabelText::SetFocus() {
  label_.setFocus();
}

void LabelText::SetVisible(bool visible) {
  label_.setVisible(visible);
}

uint32_t SteadyMilliClock::Now() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void QtRunTimer::SetEnabled(bool on) {
  if (!on) {
    timer_.stop();
  } else if (!timer_.isActive()) {
    // start() on a running QTimer would restart its interval.
    timer_.start();
  }
}

bool QtRunTimer::Enabled() const {
  return timer_.isActive();
}

uint32_t QtEventWaiter::Delay(uint32_t ms) {
  if (depth_ >= kMaxDepth) return 0;
  ++depth_;
  const auto leave = qScopeGuard([this] { --depth_; });
  const uint32_t start = clock_->Now();
  uint32_t elapsed = 0;
  do {
    // A QTimer takes an int; a longer wait goes in several steps. The clock
    // decides when the wait is over, so a timer that wakes a little early
    // only adds a step.
    const uint32_t remaining = ms - elapsed;
    const int step =
        static_cast<int>(std::min<uint32_t>(remaining, std::numeric_limits<int>::max()));
    QEventLoop loop;
    QTimer::singleShot(step, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    // Once the program is ending every event loop returns at once.
    if (Terminated()) break;
    elapsed = clock_->Now() - start;
  } while (elapsed < ms);
  return clock_->Now() - start;
}
