// The keypad map's two views and its legend: each key's speed against the
// goal's time per key, in words and colour, rated only from enough samples;
// the figures under the keys at least the body text's size.

#include <QFontInfo>
#include <QRadioButton>
#include <QtTest>

#include "KeypadBox.h"
#include "KeypadPanel.h"

namespace {

// Goal 8,000 per hour: 450 ms per key.
journal::Skills HandWorkedSkills() {
  journal::Skills skills;
  skills.goal = journal::SkillGoal{8000, 98};
  for (size_t i = 0; i < journal::kSkillKeys; ++i) {
    skills.keys[i].key = i < 10 ? std::to_string(i) : std::string(".");
  }
  const auto timed = [&](size_t key, double medianMs, size_t samples) {
    skills.keys[key].samples = samples;
    skills.keys[key].expected = static_cast<int64_t>(samples);
    skills.keys[key].measured = samples >= journal::kMinKeySamples;
    skills.keys[key].medianMs = medianMs;
  };
  timed(8, 520, 143);
  timed(5, 430, 20);
  timed(3, 900, 19);
  timed(10, 1000, 60);
  return skills;
}

}  // namespace

class KeypadMapTest : public QObject {
  Q_OBJECT

 private slots:
  void speed_scale_steps_at_its_bounds_data() {
    QTest::addColumn<double>("medianMs");
    QTest::addColumn<QString>("words");
    QTest::newRow("at the goal") << 450.0 << "达到目标";
    QTest::newRow("faster") << 300.0 << "达到目标";
    QTest::newRow("just slower") << 451.0 << "稍慢";
    QTest::newRow("a quarter slower") << 562.5 << "稍慢";
    QTest::newRow("past a quarter") << 563.0 << "较慢";
    QTest::newRow("half slower") << 675.0 << "较慢";
    QTest::newRow("twice the time") << 900.0 << "很慢";
    QTest::newRow("past twice") << 901.0 << "极慢";
  }
  void speed_scale_steps_at_its_bounds() {
    QFETCH(double, medianMs);
    QFETCH(QString, words);
    QCOMPARE(SpeedWords(medianMs, 450), words);
  }

  void speed_view_rates_keys_from_enough_samples_only() {
    KeypadMap map;
    map.SetView(KeypadView::Speed);
    QCOMPARE(map.KeyText(QStringLiteral("8")), QStringLiteral("8：正在统计…"));
    map.SetSkills(HandWorkedSkills());
    QCOMPARE(map.KeyText(QStringLiteral("8")),
             QStringLiteral("8：中位 520 毫秒（稍慢，目标 450 毫秒，计时 143 次）"));
    QCOMPARE(map.KeyColour(QStringLiteral("8")), SpeedColour(520, 450));
    QCOMPARE(map.KeyText(QStringLiteral("5")),
             QStringLiteral("5：中位 430 毫秒（达到目标，目标 450 毫秒，计时 20 次）"));
    QCOMPARE(map.KeyText(QStringLiteral(".")),
             QStringLiteral(".：中位 1000 毫秒（极慢，目标 450 毫秒，计时 60 次）"));
    // Nineteen samples of a very slow key: not rated, not coloured.
    QCOMPARE(map.KeyText(QStringLiteral("3")),
             QStringLiteral("3：样本不足，计时 19 次（满 20 次才评定）"));
    QCOMPARE(map.KeyColour(QStringLiteral("3")), map.palette().color(QPalette::Button));
    QCOMPARE(map.KeyText(QStringLiteral("0")), QStringLiteral("0：还没有计时"));
    QVERIFY(map.accessibleDescription().contains(QStringLiteral("8：中位 520 毫秒")));
    // Back to the error view: the key is as the rates say.
    map.SetView(KeypadView::Errors);
    QCOMPARE(map.KeyText(QStringLiteral("8")), QStringLiteral("8：还没有练过"));
  }

  void figures_under_the_keys_are_at_least_body_text_at_the_default_size() {
    KeypadMap map;
    map.resize(map.sizeHint());
    map.SetRates({{"7", 100, 12, 0.12, "8", 7}, {"0", 5, 1, 0.2, "", 0}});
    map.SetSkills(HandWorkedSkills());
    const int body = QFontInfo(map.font()).pixelSize();
    for (KeypadView view : {KeypadView::Errors, KeypadView::Speed}) {
      map.SetView(view);
      for (const char* key : {"7", "0", "8", "3", "."}) {
        const int pixels = map.FigurePixels(QString::fromLatin1(key));
        if (pixels == 0) continue;  // no figure under it in this view
        QVERIFY2(
            pixels >= body,
            qPrintable(
                QStringLiteral("%1: %2 px < %3 px").arg(QLatin1String(key)).arg(pixels).arg(body)));
      }
    }
    map.SetView(KeypadView::Errors);
    QVERIFY(map.FigurePixels(QStringLiteral("7")) > 0);
  }

  void legend_names_the_colours_of_the_view_shown() {
    KeypadBox box;
    QCOMPARE(box.LegendText(),
             QStringLiteral("颜色从好到差：很少出错、偶尔出错、时常出错、经常出错、极易出错；"
                            "不着色：样本不足或没有练过"));
    box.findChild<QRadioButton*>(QStringLiteral("rdoKeypadSpeed"))->click();
    QCOMPARE(box.map()->view(), KeypadView::Speed);
    QCOMPARE(box.LegendText(), QStringLiteral("颜色从好到差：达到目标、稍慢、较慢、很慢、极慢；"
                                              "不着色：样本不足或没有练过"));
    const auto legend = box.map()->Legend();
    QCOMPARE(legend.front().first, SpeedColour(450, 450));
    QCOMPARE(legend[4].first, SpeedColour(901, 450));
  }

  // The frame that shows the map's focus hides itself in the window's
  // colour; the texts beside the map must not take that colour from it.
  void texts_around_the_map_stay_readable() {
    KeypadPanel panel;
    for (const char* name : {"rdoKeypadErrors", "rdoKeypadSpeed", "stKeypadLegend"}) {
      const QWidget* text = panel.findChild<QWidget*>(QString::fromLatin1(name));
      QVERIFY2(text != nullptr, name);
      QVERIFY2(
          text->palette().color(QPalette::WindowText) != text->palette().color(QPalette::Window),
          name);
    }
  }
};

QTEST_MAIN(KeypadMapTest)
#include "tst_keypadMap.moc"
