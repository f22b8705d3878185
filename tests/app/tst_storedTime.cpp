#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QtTest>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "AppTestKit.h"
#include "Reglib.h"
#include "mainForm.h"

namespace {

// An OLE Automation date as the store keeps it: 8 bytes, little-endian.
std::vector<uint8_t> OleDate(double date) {
  const auto bits = std::bit_cast<uint64_t>(date);
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  return bytes;
}

QString StoredTimeText(double date) {
  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  reg.SetRawValue("when", ValueKind::Binary, OleDate(date));
  return QString::fromStdString(reg.GetValue("when", 4));
}

}  // namespace

// A time of day read from the store (type code 4) is written as the main
// window's clock writes it, in the user's long time format. CTest runs this
// in an English (United States) locale, whose clock differs from HH:mm:ss.
class StoredTimeTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FreshConfig> config_;

 private slots:
  void init() {
    config_ = std::make_unique<FreshConfig>();
    QVERIFY(config_->ok());
  }
  void cleanup() { config_.reset(); }

  void stored_time_in_the_users_long_time_format_data() {
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << 46000.0 << "12:00:00 AM";
    QTest::newRow("6 in the morning") << 46000.25 << "6:00:00 AM";
    QTest::newRow("day 0, 12:34:56") << 45296.0 / 86400 << "12:34:56 PM";
    QTest::newRow("before day 0") << -1.25 << "6:00:00 AM";
    QTest::newRow("a second before midnight") << 86399.0 / 86400 << "11:59:59 PM";
  }
  void stored_time_in_the_users_long_time_format() {
    QFETCH(double, date);
    QFETCH(QString, text);
    QVERIFY2(QLocale::system().name() == QStringLiteral("en_US"),
             qPrintable("run in en_US, not " + QLocale::system().name()));
    QCOMPARE(StoredTimeText(date), text);
  }

  // The clock's text and the stored time's text for the same second.
  void stored_time_reads_as_the_clock_shows_it() {
    TfrmMain form;
    bool compared = false;
    // The clock may tick into the next second between the two readings.
    for (int attempt = 0; attempt < 5 && !compared; ++attempt) {
      const QTime before = QTime::currentTime();
      form.Timer2Timer();
      const QString shown = form.stSysTime->text();
      const QTime after = QTime::currentTime();
      if (before.second() != after.second()) continue;
      const int second = before.msecsSinceStartOfDay() / 1000;
      QCOMPARE(StoredTimeText(46000 + second / 86400.0), shown);
      compared = true;
    }
    QVERIFY(compared);
  }
};

TALLOWPAD_TEST_MAIN(StoredTimeTest)
#include "tst_storedTime.moc"
