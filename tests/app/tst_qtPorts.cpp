#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <ctime>
#include <functional>

#include "AppTestKit.h"
#include "QtPorts.h"

namespace {

// The real clock moved so that it wraps soon after the wait begins.
class ShiftedClock : public MilliClock {
 public:
  explicit ShiftedClock(uint32_t shift) : shift_(shift) {}
  uint32_t Now() override { return real_.Now() + shift_; }

 private:
  SteadyMilliClock real_;
  uint32_t shift_;
};

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace

// The banner's wait.
class QtPortsTest : public QObject {
  Q_OBJECT

 private slots:
  void wait_of_zero_still_handles_pending_events() {
    SteadyMilliClock clock;
    QtEventWaiter waiter(clock);
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    QElapsedTimer real;
    real.start();
    waiter.Delay(0);
    QVERIFY(handled);
    QVERIFY(real.elapsed() < 100);
  }

  void wait_lasts_its_time_handles_events_and_idles() {
    SteadyMilliClock clock;
    QtEventWaiter waiter(clock);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer real;
    real.start();
    const double cpuBefore = CpuSeconds();
    const uint32_t waited = waiter.Delay(300);
    const qint64 elapsed = real.elapsed();
    const double cpu = CpuSeconds() - cpuBefore;
    QVERIFY2(waited >= 300 && waited < 600, qPrintable(QString::number(waited)));
    QVERIFY(elapsed >= 299);
    // A 20 ms timer ticks about 15 times in 300 ms on an idle machine; a busy
    // one delays ticks, so only that it ticked again and again is asked.
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    // Not a busy loop: the thread sleeps between events.
    QVERIFY2(cpu < 0.1, qPrintable(QString::number(cpu)));
  }

  void wait_across_the_clocks_wrap_lasts_its_time() {
    ShiftedClock clock(0);
    const uint32_t toWrap = 30;
    ShiftedClock nearWrap(static_cast<uint32_t>(0) - clock.Now() - toWrap);
    QtEventWaiter waiter(nearWrap);
    QElapsedTimer real;
    real.start();
    const uint32_t waited = waiter.Delay(100);
    QVERIFY2(waited >= 100 && waited < 400, qPrintable(QString::number(waited)));
    QVERIFY(real.elapsed() >= 99);
    QVERIFY(nearWrap.Now() < 1000);  // it did wrap
  }

  void waits_inside_a_wait_are_all_kept() {
    SteadyMilliClock clock;
    QtEventWaiter waiter(clock);
    uint32_t inner = 0;
    QTimer::singleShot(20, [&] { inner = waiter.Delay(150); });
    const uint32_t outer = waiter.Delay(50);
    QVERIFY(inner >= 150);
    // The inner wait ran to its end inside the outer one, which therefore
    // returned late.
    QVERIFY(outer >= 150);
  }

  void waits_nest_only_so_deep() {
    SteadyMilliClock clock;
    QtEventWaiter waiter(clock);
    int deepest = 0;
    int started = 0;
    uint32_t beyond = 1;
    std::function<void()> nest = [&] {
      ++started;
      deepest = std::max(deepest, waiter.Depth());
      if (started <= QtEventWaiter::kMaxDepth) {
        QTimer::singleShot(0, nest);
        waiter.Delay(50);
      } else {
        beyond = waiter.Delay(50);
      }
    };
    QTimer::singleShot(0, nest);
    QElapsedTimer real;
    real.start();
    waiter.Delay(50);
    QCOMPARE(started, QtEventWaiter::kMaxDepth + 1);
    QCOMPARE(deepest, QtEventWaiter::kMaxDepth);
    // The wait past the bound handled nothing and returned at once.
    QCOMPARE(beyond, 0u);
    QCOMPARE(waiter.Depth(), 0);
    QVERIFY(real.elapsed() >= 50);
  }

  // Last: after it the program counts as ending.
  void wait_ends_at_once_when_the_program_is_ending() {
    SteadyMilliClock clock;
    QtEventWaiter waiter(clock);
    qint64 elapsed = -1;
    QTimer::singleShot(0, [&] {
      Terminate();
      QElapsedTimer real;
      real.start();
      waiter.Delay(5000);
      elapsed = real.elapsed();
    });
    QApplication::exec();
    ClearTermination();
    QVERIFY(elapsed >= 0 && elapsed < 1000);
  }
};

TALLOWPAD_TEST_MAIN(QtPortsTest)
#include "tst_qtPorts.moc"
