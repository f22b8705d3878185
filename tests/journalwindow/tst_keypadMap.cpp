// The keypad map's two views and its legend: each key's speed against the
// goal's time per key, in words and colour, rated only from enough timed
// samples, whatever its misses;
// the figures under the keys at least the body text's size. The keys walked
// with the arrow keys and chosen for practice, as drawn and as a screen
// reader finds them.

#include <QAccessible>
#include <QFontInfo>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include "KeypadBox.h"
#include "KeypadPanel.h"
#include "KeypadScale.h"

namespace {

// Goal 8,000 per hour: 450 ms per key.
journal::Skills HandWorkedSkills() {
  journal::Skills skills;
  skills.goal = journal::SkillGoal{8000, 98};
  for (size_t i = 0; i < journal::kSkillKeys; ++i) {
    skills.keys[i].key = i < 10 ? std::to_string(i) : std::string(".");
  }
  const auto timed = [&](size_t key, double medianMs, size_t samples, int64_t expected) {
    skills.keys[key].samples = samples;
    skills.keys[key].expected = expected;
    skills.keys[key].measured =
        samples >= journal::kMinKeySamples && expected >= int64_t{journal::kMinKeySamples};
    skills.keys[key].medianMs = medianMs;
  };
  timed(8, 520, 143, 143);
  timed(5, 430, 20, 20);
  timed(3, 900, 19, 19);
  timed(10, 1000, 60, 60);
  // Timed 25 times in entries of repeated 7s, expected 5 times only: its
  // speed is rated, though the key is not measured for the course.
  timed(7, 700, 25, 5);
  return skills;
}

}  // namespace

class KeypadMapTest : public QObject {
  Q_OBJECT

 private slots:
  void speed_view_rates_keys_from_enough_samples_only() {
    KeypadMap map;
    map.SetView(KeypadView::Speed);
    QCOMPARE(map.KeyText(QStringLiteral("8")), QStringLiteral("8：正在统计…"));
    map.SetSkills(HandWorkedSkills());
    QCOMPARE(map.KeyText(QStringLiteral("8")),
             QStringLiteral("8：中位 520 毫秒（稍慢，目标 450 毫秒，计时 143 次）"));
    QCOMPARE(map.KeyColour(QStringLiteral("8")), StepColour(1));
    QCOMPARE(map.KeyText(QStringLiteral("5")),
             QStringLiteral("5：中位 430 毫秒（达到目标，目标 450 毫秒，计时 20 次）"));
    QCOMPARE(map.KeyText(QStringLiteral(".")),
             QStringLiteral(".：中位 1000 毫秒（极慢，目标 450 毫秒，计时 60 次）"));
    // Nineteen samples of a very slow key: not rated, not coloured.
    QCOMPARE(map.KeyText(QStringLiteral("3")),
             QStringLiteral("3：样本不足，计时 19 次（满 20 次才评定）"));
    QCOMPARE(map.KeyColour(QStringLiteral("3")), map.palette().color(QPalette::Button));
    QCOMPARE(map.KeyText(QStringLiteral("0")), QStringLiteral("0：还没有计时"));
    // 700 ms is more than half again the goal's 450, within twice it.
    QCOMPARE(map.KeyText(QStringLiteral("7")),
             QStringLiteral("7：中位 700 毫秒（很慢，目标 450 毫秒，计时 25 次）"));
    QCOMPARE(map.KeyColour(QStringLiteral("7")), StepColour(3));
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
             QStringLiteral("颜色从好到差：达到目标、出错稍多、出错较多、出错很多、出错极多；"
                            "不着色：样本不足或没有练过"));
    box.findChild<QRadioButton*>(QStringLiteral("rdoKeypadSpeed"))->click();
    QCOMPARE(box.map()->view(), KeypadView::Speed);
    QCOMPARE(box.LegendText(), QStringLiteral("颜色从好到差：达到目标、稍慢、较慢、很慢、极慢；"
                                              "不着色：样本不足或没有练过"));
    const auto legend = box.map()->Legend();
    QCOMPARE(legend.front().first, StepColour(0));
    QCOMPARE(legend[4].first, StepColour(4));
  }

  // Moves as tokens: L R U D for the arrows, H and E for Home and End, ^H
  // and ^E with Ctrl, a digit or the point typed.
  void arrow_keys_walk_the_keypad_as_it_is_laid_out_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("to");
    QTest::newRow("down the first column, stopping at 0") << "7"
                                                          << "D D D D"
                                                          << "0";
    QTest::newRow("up from 0 to the 1 above it") << "0"
                                                 << "U"
                                                 << "1";
    QTest::newRow("down from 2 onto 0 and back up to 2") << "2"
                                                         << "D U"
                                                         << "2";
    QTest::newRow("down from 3 to the point") << "3"
                                              << "D"
                                              << ".";
    QTest::newRow("right from 0 over its width to the point") << "0"
                                                              << "R"
                                                              << ".";
    QTest::newRow("left from the point to 0") << "."
                                              << "L"
                                              << "0";
    QTest::newRow("left stops at the edge") << "4"
                                            << "L"
                                            << "4";
    QTest::newRow("right stops at the edge") << "9"
                                             << "R"
                                             << "9";
    QTest::newRow("up stops at the top") << "8"
                                         << "U"
                                         << "8";
    QTest::newRow("a walk round the home row") << "5"
                                               << "L U R R D D"
                                               << "3";
    QTest::newRow("Home: the row's first key") << "6"
                                               << "H"
                                               << "4";
    QTest::newRow("End: the row's last key") << "1"
                                             << "E"
                                             << "3";
    QTest::newRow("Ctrl+End: the map's last key") << "5"
                                                  << "^E"
                                                  << ".";
    QTest::newRow("Ctrl+Home: the map's first key") << "."
                                                    << "^H"
                                                    << "7";
    QTest::newRow("a digit typed goes to its key") << "7"
                                                   << "3"
                                                   << "3";
    QTest::newRow("the point typed goes to its key") << "7"
                                                     << "."
                                                     << ".";
  }
  void arrow_keys_walk_the_keypad_as_it_is_laid_out() {
    QFETCH(QString, from);
    QFETCH(QString, moves);
    QFETCH(QString, to);
    KeypadMap map;
    QCOMPARE(map.CurrentKey(), QStringLiteral("7"));
    map.SetCurrentKey(from);
    QCOMPARE(map.CurrentKey(), from);
    for (const QString& move : moves.split(QLatin1Char(' '))) {
      const Qt::KeyboardModifiers control =
          move.startsWith(QLatin1Char('^')) ? Qt::ControlModifier : Qt::NoModifier;
      const QChar token = move.back();
      const Qt::Key key = token == QLatin1Char('L')   ? Qt::Key_Left
                          : token == QLatin1Char('R') ? Qt::Key_Right
                          : token == QLatin1Char('U') ? Qt::Key_Up
                          : token == QLatin1Char('D') ? Qt::Key_Down
                          : token == QLatin1Char('H') ? Qt::Key_Home
                          : token == QLatin1Char('E') ? Qt::Key_End
                                                      : Qt::Key_unknown;
      if (key == Qt::Key_unknown) {
        QTest::keyClick(&map, token.toLatin1());
      } else {
        QTest::keyClick(&map, key, control);
      }
    }
    QCOMPARE(map.CurrentKey(), to);
    // Walking chooses nothing.
    QVERIFY(!journal::AnyChosen(map.chosen()));
  }

  // The space bar and a click choose a key or let it go; the key says so in
  // its words, which a screen reader reads from the map's list of keys, the
  // current key being the focused item.
  void space_and_a_click_choose_keys_and_a_screen_reader_hears_it() {
    KeypadMap map;
    map.resize(map.sizeHint());
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    QSignalSpy changed(&map, &KeypadMap::ChosenChanged);
    map.SetCurrentKey(QStringLiteral("8"));
    QTest::keyClick(&map, Qt::Key_Space);
    QTest::keyClick(&map, Qt::Key_Down);
    QTest::keyClick(&map, Qt::Key_Space);
    QTest::keyClick(&map, Qt::Key_Space);  // 5 let go again
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.KeyRect(QStringLiteral(".")).center());
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.KeyRect(QStringLiteral("Enter")).center());
    QCOMPARE(changed.size(), 4);
    journal::KeyChoice expected{};
    expected[8] = expected[10] = true;
    QCOMPARE(map.chosen(), expected);
    QCOMPARE(changed.last().at(0).value<journal::KeyChoice>(), expected);
    QCOMPARE(map.CurrentKey(), QStringLiteral("."));
    QCOMPARE(map.KeyText(QStringLiteral("8")), QStringLiteral("8（已选）：还没有练过"));
    QCOMPARE(map.KeyText(QStringLiteral("5")), QStringLiteral("5：还没有练过"));
    QVERIFY(map.accessibleDescription().contains(QStringLiteral(".（已选）：还没有练过")));

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&map);
    QVERIFY(list != nullptr);
    QCOMPARE(list->role(), QAccessible::List);
    QStringList items;
    for (int i = 0; i < list->childCount(); ++i) {
      QAccessibleInterface* item = list->child(i);
      QCOMPARE(list->indexOfChild(item), i);
      QCOMPARE(item->parent(), list);
      QCOMPARE(item->role(), QAccessible::ListItem);
      QCOMPARE(item->state().selected,
               item->text(QAccessible::Name).contains(QStringLiteral("已选")));
      items << item->text(QAccessible::Name).section(QStringLiteral("："), 0, 0);
    }
    QCOMPARE(items.join(QLatin1Char(' ')), QStringLiteral("7 8（已选） 9 4 5 6 1 2 3 0 .（已选）"));
    const QRect five = map.KeyRect(QStringLiteral("5"));
    QCOMPARE(list->childAt(map.mapToGlobal(five.center()).x(), map.mapToGlobal(five.center()).y())
                 ->text(QAccessible::Name),
             QStringLiteral("5：还没有练过"));

    // Unfocused, no key is focused; focused, the current one, and it
    // follows the arrows.
    QVERIFY(list->focusChild() == nullptr);
    map.activateWindow();
    map.setFocus();
    QTRY_VERIFY(map.hasFocus());
    QVERIFY(list->focusChild() != nullptr);
    QCOMPARE(list->focusChild()->text(QAccessible::Name), QStringLiteral(".（已选）：还没有练过"));
    QVERIFY(list->focusChild()->state().focused);
    QTest::keyClick(&map, Qt::Key_Up);
    QCOMPARE(list->focusChild()->text(QAccessible::Name), QStringLiteral("3：还没有练过"));
    QVERIFY(!list->child(10)->state().focused);
    // A screen reader's own action chooses too.
    QAccessibleActionInterface* act = list->focusChild()->actionInterface();
    QVERIFY(act != nullptr);
    act->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(map.IsChosen(QStringLiteral("3")));
    QCOMPARE(changed.size(), 5);

    // Set from outside (back to the course): nothing chosen, no signal.
    map.SetChosen({});
    QCOMPARE(changed.size(), 5);
    QVERIFY(!list->child(1)->state().selected);
    QCOMPARE(map.KeyText(QStringLiteral("8")), QStringLiteral("8：还没有练过"));
  }

  // The current key is ringed in the highlight colour while the map has the
  // focus; a chosen key is framed and ticked in the text colour, so that it
  // shows on a key of any colour.
  void the_current_key_is_ringed_and_a_chosen_key_marked() {
    KeypadMap map;
    map.resize(map.sizeHint());
    map.SetRates({{"5", 100, 50, 0.5, "", 0}});  // 5 in the worst step's red
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    const QColor highlight = map.palette().color(QPalette::Highlight);
    const QColor text = map.palette().color(QPalette::ButtonText);
    // Pixels of `colour` in a band around the key's edge.
    const auto edge = [&](const QString& label, const QColor& colour) {
      const QImage image = map.grab().toImage();
      const QRect outer = map.KeyRect(label).adjusted(-4, -4, 4, 4).intersected(image.rect());
      const QRect inner = map.KeyRect(label).adjusted(6, 6, -6, -6);
      int found = 0;
      for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
          if (!inner.contains(x, y) && image.pixelColor(x, y) == colour) ++found;
        }
      }
      return found;
    };
    map.SetCurrentKey(QStringLiteral("5"));
    QCOMPARE(edge(QStringLiteral("5"), highlight), 0);  // not focused
    map.activateWindow();
    map.setFocus();
    QTRY_VERIFY(map.hasFocus());
    QVERIFY(edge(QStringLiteral("5"), highlight) > 20);
    // To a key not beside it, whose ring reaches into no gap of 5's.
    QTest::keyClick(&map, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(edge(QStringLiteral("5"), highlight), 0);
    QVERIFY(edge(QStringLiteral("."), highlight) > 20);

    map.clearFocus();
    QTRY_VERIFY(!map.hasFocus());
    const int unchosen = edge(QStringLiteral("5"), text);
    map.Toggle(QStringLiteral("5"));
    QVERIFY2(
        edge(QStringLiteral("5"), text) > unchosen + 20,
        qPrintable(QStringLiteral("%1 -> %2").arg(unchosen).arg(edge(QStringLiteral("5"), text))));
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
