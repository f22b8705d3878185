#include "KeypadBox.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

KeypadBox::KeypadBox(QWidget* parent)
    : QWidget(parent),
      rdoErrors_(new QRadioButton(QStringLiteral("错误率"), this)),
      rdoSpeed_(new QRadioButton(QStringLiteral("速度（每键中位毫秒数）"), this)),
      mapFrame_(new QFrame(this)),
      stLegend_(new QLabel(this)) {
  setObjectName(QStringLiteral("pnlKeypad"));
  stLegend_->setWordWrap(true);
  mapFrame_->setFrameShape(QFrame::Box);
  mapFrame_->setLineWidth(2);
  auto* framed = new QVBoxLayout(mapFrame_);
  framed->setContentsMargins(2, 2, 2, 2);
  map_ = new KeypadMap(mapFrame_);
  map_->setFocusPolicy(Qt::StrongFocus);
  map_->installEventFilter(this);
  framed->addWidget(map_);
  // Qt may have made the frame's interface as the frame came, before the
  // map was in it: it goes, and the next one asked for is the keypad's own
  // (KeypadAccessible).
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(mapFrame_)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
  // Shown unfocused until the map takes the focus.
  QEvent unfocused(QEvent::FocusOut);
  eventFilter(map_, &unfocused);
  rdoErrors_->setObjectName(QStringLiteral("rdoKeypadErrors"));
  rdoSpeed_->setObjectName(QStringLiteral("rdoKeypadSpeed"));
  stLegend_->setObjectName(QStringLiteral("stKeypadLegend"));
  stLegend_->setTextFormat(Qt::RichText);
  rdoErrors_->setChecked(true);
  auto* views = new QButtonGroup(this);
  views->addButton(rdoErrors_);
  views->addButton(rdoSpeed_);
  connect(rdoSpeed_, &QRadioButton::toggled, this, [this](bool speed) {
    map_->SetView(speed ? KeypadView::Speed : KeypadView::Errors);
    ShowLegend();
  });

  auto* choice = new QHBoxLayout;
  choice->setContentsMargins(0, 0, 0, 0);
  choice->addWidget(rdoErrors_);
  choice->addWidget(rdoSpeed_);
  choice->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(choice);
  layout->addWidget(mapFrame_, 1);
  layout->addWidget(stLegend_);
  ShowLegend();
}

QString KeypadBox::LegendText() const {
  const auto legend = map_->Legend();
  QStringList scale;
  for (size_t i = 0; i + 1 < legend.size(); ++i) scale << legend[i].second;
  return QStringLiteral("颜色从好到差：%1；不着色：%2")
      .arg(scale.join(QStringLiteral("、")), legend.back().second);
}

void KeypadBox::ShowLegend() {
  QStringList parts;
  for (const auto& [colour, name] : map_->Legend()) {
    parts << QStringLiteral("<span style=\"color:%1\">■</span>&nbsp;%2")
                 .arg(colour.name(), name.toHtmlEscaped());
  }
  stLegend_->setText(parts.join(QStringLiteral("&nbsp;&nbsp; ")));
  // Read as words, not as squares.
  stLegend_->setAccessibleName(LegendText());
}

bool KeypadBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == map_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    QPalette colours = mapFrame_->palette();
    colours.setColor(QPalette::WindowText, event->type() == QEvent::FocusIn
                                               ? palette().color(QPalette::Highlight)
                                               : palette().color(QPalette::Window));
    mapFrame_->setPalette(colours);
  }
  return QWidget::eventFilter(watched, event);
}
