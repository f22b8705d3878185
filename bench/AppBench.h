#pragma once

// What the benchmarks over the real windows share: a run clock that stands
// still, the event queue worked off, medians, and a main() that runs them on
// the offscreen platform with settings and data folders of their own.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Application.h"
#include "Fonts.h"
#include "Ports.h"

namespace appbench {

using Clock = std::chrono::steady_clock;

// The run's clock stands still, so a run never ends while it is measured.
class StillClock : public MilliClock {
 public:
  uint32_t Now() override { return 1000; }
};

// Delivers what was posted and handles what is pending, paints among it.
inline void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// A key's figures in microseconds: the median and 99th percentile over all
// keys timed, and the medians of the digits and of the keys that confirm,
// the latter under the counter `confirmCounter`.
inline void ReportKeyTimes(benchmark::State& state, const std::vector<double>& digits,
                           const std::vector<double>& confirms, const char* confirmCounter) {
  std::vector<double> all = digits;
  all.insert(all.end(), confirms.begin(), confirms.end());
  state.counters["median_us"] = Median(all);
  state.counters["p99_us"] = Percentile(all, 0.99);
  state.counters["digit_median_us"] = Median(digits);
  state.counters[confirmCounter] = Median(confirms);
}

// Runs the benchmarks asked for on the command line, on the offscreen
// platform unless QT_QPA_PLATFORM names another. The runs load and store the
// practice settings and may write the journal: never the user's own.
inline int RunBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", (config.path() + QStringLiteral("/data")).toLocal8Bit());
  TApplication app(argc, argv);
  SetUpFonts();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace appbench
