#include "resultForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QShowEvent>
#include <array>
#include <limits>

#include "Fonts.h"
#include "Forms.h"
#include "FramePlace.h"
#include "mainForm.h"

namespace {

// Where the frame stands on a screen with room for it.
constexpr QPoint kPlace(379, 223);

constexpr int32_t kEverySpeed = std::numeric_limits<int32_t>::min();
const QColor kDialogGrey(238, 238, 238);  // 15658734
const QColor kPaleBar(242, 253, 251);     // 16514546

struct Band {
  int32_t from;  // lowest speed of the band
  const char* text;
};

// Tested from the top; the first band whose lower bound the speed reaches
// gives the text.
constexpr std::array<Band, 5> kClickBands{{
    {180, "击键速度太棒了,希望保持!"},
    {150, "击键速度很棒,继续发扬!"},
    {120, "击键速度还可以,继续努力!"},
    {90, "击键速度一般,还需努力!"},
    {kEverySpeed, "击键速度太慢,赶快练吧!"},
}};

// Everything below the "一般" band counts as too slow, 40 to 49 included.
constexpr std::array<Band, 5> kWordBands{{
    {80, "单词速度太棒了,希望保持!"},
    {70, "单词速度很棒,继续发扬!"},
    {60, "单词速度还可以,继续努力!"},
    {50, "单词速度一般了,还需努力!"},
    {kEverySpeed, "单词速度太慢了,赶快练吧!"},
}};

QString BandText(const std::array<Band, 5>& bands, int32_t speed) {
  for (const Band& band : bands) {
    if (speed >= band.from) return QString::fromUtf8(band.text);
  }
  return QString();  // not reached: the last band takes every speed
}

// Not sized here: measuring the text would load the bold Chinese face, which
// nothing else needs at start-up. A child that was never resized is sized to
// its text as it is first shown, and ShowResult sizes each line it fills.
QLabel* MakeLine(QWidget* parent, const char* name, const QString& caption, int top) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(16, top);
  label->setFont(SansFont(16, true));
  return label;
}

void SetLine(QLabel& label, const QString& text) {
  label.setText(text);
  label.adjustSize();
}

}  // namespace

std::optional<QString> RatingText(int32_t speedKind, int32_t corrRate, int32_t speed) {
  if (speedKind != 1 && speedKind != 2) return std::nullopt;
  if (corrRate < 90) return QStringLiteral("正确率太差!");
  return BandText(speedKind == 1 ? kClickBands : kWordBands, speed);
}

TfrmResult::TfrmResult(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmResult"));
  setWindowTitle(QStringLiteral("测试结果"));
  setFont(SansFont(11));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kDialogGrey);
  setPalette(palette);
  setAutoFillBackground(true);
  setFixedSize(247, 191);
  move(kPlace);

  stSpeed = MakeLine(this, "stSpeed", QStringLiteral("速  度∶"), 40);
  stCorrRate = MakeLine(this, "stCorrRate", QStringLiteral("正确率∶"), 72);
  stTime = MakeLine(this, "stTime", QStringLiteral("时  间∶"), 104);
  stOption = MakeLine(this, "stOption", QStringLiteral("评 价："), 136);
  QPalette red = stOption->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  stOption->setPalette(red);

  StaticText1 = new QLabel(QStringLiteral("测试结果"), this);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  StaticText1->setGeometry(0, 0, 247, 24);
  StaticText1->setAlignment(Qt::AlignCenter);
  StaticText1->setFont(SansFont(16, true));
  QPalette pale = StaticText1->palette();
  pale.setColor(QPalette::Window, kPaleBar);
  StaticText1->setPalette(pale);
  StaticText1->setAutoFillBackground(true);
}

void TfrmResult::ShowResult(int32_t speedKind) {
  SetLine(*stSpeed,
          QStringLiteral("速度: ") + QString::number(frmMain->speed) + QStringLiteral("/分"));
  SetLine(*stCorrRate,
          QStringLiteral("正确率: ") + QString::number(frmMain->corrRate) + QStringLiteral("%"));
  SetLine(*stTime,
          QStringLiteral("时间: ") + QString::number(frmMain->timeLimit) + QStringLiteral("秒"));
  // Any other speed kind leaves the rating of the run before.
  if (const auto rating = RatingText(speedKind, frmMain->corrRate, frmMain->speed)) {
    SetLine(*stOption, *rating);
  }
}

void TfrmResult::keyPressEvent(QKeyEvent* event) {
  // There is no button to close with, and Esc does nothing.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

// At its designed place, or moved onto a screen too small for it there.
void TfrmResult::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) KeepFrameOnScreen(*this, kPlace);
  QDialog::showEvent(event);
}
