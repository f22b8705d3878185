#include "KeypadMap.h"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "FocusAnnouncement.h"
#include "KeypadAccessible.h"
#include "KeypadScale.h"

namespace {

// The keypad's rows as keyboards lay them out; Enter and + are two rows
// high, 0 two keys wide.
struct KeyPlace {
  const char* label;
  double x, y, w, h;
};
constexpr KeyPlace kLayout[] = {
    {"NumLock", 0, 0, 1, 1}, {"/", 1, 0, 1, 1}, {"*", 2, 0, 1, 1},     {"−", 3, 0, 1, 1},
    {"7", 0, 1, 1, 1},       {"8", 1, 1, 1, 1}, {"9", 2, 1, 1, 1},     {"+", 3, 1, 1, 2},
    {"4", 0, 2, 1, 1},       {"5", 1, 2, 1, 1}, {"6", 2, 2, 1, 1},     {"1", 0, 3, 1, 1},
    {"2", 1, 3, 1, 1},       {"3", 2, 3, 1, 1}, {"Enter", 3, 3, 1, 2}, {"0", 0, 4, 2, 1},
    {".", 2, 4, 1, 1},
};
constexpr double kColumns = 4;
constexpr double kRows = 5;
constexpr double kGap = 0.08;
// Pixels kept free around the keys for the current key's ring.
constexpr double kRingRoom = 3;

// The font at `pixels`, or smaller (down to 6 px) so that `text` fits in
// `width`.
QFont Fitted(QFont font, const QString& text, qreal width, int pixels) {
  font.setPixelSize(pixels);
  const qreal wide = QFontMetricsF(font).horizontalAdvance(text);
  if (wide > width) font.setPixelSize(std::max(6, static_cast<int>(pixels * width / wide)));
  return font;
}

bool IsPractisable(const QString& label) {
  return label.size() == 1 && (label[0].isDigit() || label[0] == QLatin1Char('.'));
}

// The choosable keys as the arrow keys walk them: the keypad's rows from
// the top, 0 two cells wide as it is drawn.
constexpr int kGridRows = 4;
constexpr int kGridColumns = 3;
constexpr const char* kGrid[kGridRows][kGridColumns] = {
    {"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"0", "0", "."}};

std::optional<size_t> ChoiceIndex(const QString& label) {
  return journal::SummaryKeyIndex(label.toStdString());
}

}  // namespace

KeypadMap::KeypadMap(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("keypadMap"));
  for (const KeyPlace& place : kLayout) {
    keys_.push_back(
        {QString::fromUtf8(place.label), QRectF(place.x, place.y, place.w, place.h), false, {}});
  }
  setMinimumSize(120, 150);
  setMouseTracking(true);
  InstallKeypadMapAccessible();
  SetRates({});
}

const QStringList& KeypadMap::ChoosableKeys() {
  static const QStringList keys = [] {
    QStringList order;
    for (const auto& row : kGrid) {
      for (const char* label : row) {
        if (!order.contains(QLatin1String(label))) order << QString::fromLatin1(label);
      }
    }
    return order;
  }();
  return keys;
}

void KeypadMap::SetChosen(const journal::KeyChoice& chosen) {
  const journal::KeyChoice before = std::exchange(chosen_, chosen);
  for (const QString& label : ChoosableKeys()) {
    const size_t index = *ChoiceIndex(label);
    if (before[index] != chosen_[index]) Described(label);
  }
  update();
}

bool KeypadMap::IsChosen(const QString& label) const {
  const std::optional<size_t> index = ChoiceIndex(label);
  return index && chosen_[*index];
}

void KeypadMap::Toggle(const QString& label) {
  const std::optional<size_t> index = ChoiceIndex(label);
  if (!index) return;
  chosen_[*index] = !chosen_[*index];
  Described(label);
  update();
  emit ChosenChanged(chosen_);
  // The key chosen or let go is read again, once the window has followed
  // the choice.
  QMetaObject::invokeMethod(
      this,
      [this, label] {
        if (!hasFocus() || CurrentKey() != label) return;
        RenewKeyItem(*this, label);
        AnnounceCurrent();
      },
      Qt::QueuedConnection);
}

void KeypadMap::Described(const QString& label) {
  setAccessibleDescription(Summary());
  const int item = static_cast<int>(ChoosableKeys().indexOf(label));
  QAccessibleEvent named(this, QAccessible::NameChanged);
  named.setChild(item);
  QAccessible::updateAccessibility(&named);
  QAccessible::State selected;
  selected.selected = true;
  QAccessibleStateChangeEvent changed(this, selected);
  changed.setChild(item);
  QAccessible::updateAccessibility(&changed);
}

QString KeypadMap::CurrentKey() const {
  return QString::fromLatin1(kGrid[row_][column_]);
}

void KeypadMap::SetCurrentKey(const QString& label) {
  for (int row = 0; row < kGridRows; ++row) {
    for (int column = 0; column < kGridColumns; ++column) {
      if (label == QLatin1String(kGrid[row][column])) {
        MoveTo(row, column);
        return;
      }
    }
  }
}

void KeypadMap::MoveTo(int row, int column) {
  if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns) return;
  const QString before = CurrentKey();
  row_ = row;
  column_ = column;
  if (CurrentKey() == before) return;
  update();
  if (hasFocus()) AnnounceCurrent();
}

void KeypadMap::AnnounceCurrent() {
  TellFocus(*this, static_cast<int>(ChoosableKeys().indexOf(CurrentKey())));
}

QRect KeypadMap::KeyRect(const QString& label) const {
  const Key* key = Find(label);
  return key != nullptr ? Place(*key).toAlignedRect() : QRect();
}

void KeypadMap::keyPressEvent(QKeyEvent* event) {
  // Left and right pass over the cells of the key they start on (0 is two
  // cells wide); up and down keep the column; nothing wraps.
  const auto across = [this](int step) {
    const QString from = CurrentKey();
    for (int column = column_ + step; column >= 0 && column < kGridColumns; column += step) {
      if (from != QLatin1String(kGrid[row_][column])) {
        MoveTo(row_, column);
        return;
      }
    }
  };
  const bool control = event->modifiers().testFlag(Qt::ControlModifier);
  switch (event->key()) {
    case Qt::Key_Left:
      across(-1);
      break;
    case Qt::Key_Right:
      across(1);
      break;
    case Qt::Key_Up:
      MoveTo(row_ - 1, column_);
      break;
    case Qt::Key_Down:
      MoveTo(row_ + 1, column_);
      break;
    // As in a table: the row's ends, with Ctrl the map's.
    case Qt::Key_Home:
      MoveTo(control ? 0 : row_, 0);
      break;
    case Qt::Key_End:
      MoveTo(control ? kGridRows - 1 : row_, kGridColumns - 1);
      break;
    case Qt::Key_Space:
    case Qt::Key_Select:
      Toggle(CurrentKey());
      break;
    default:
      // A digit or the point typed goes to its key.
      if (IsPractisable(event->text())) {
        SetCurrentKey(event->text());
        break;
      }
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void KeypadMap::mousePressEvent(QMouseEvent* event) {
  const Key* key = event->button() == Qt::LeftButton ? At(event->position()) : nullptr;
  if (key == nullptr || !IsPractisable(key->label)) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QString label = key->label;
  SetCurrentKey(label);
  Toggle(label);
  event->accept();
}

void KeypadMap::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  // Once Qt has told of the map taking the focus, which it does after this:
  // a screen reader then reads the current key, not the list alone.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (hasFocus()) AnnounceCurrent();
      },
      Qt::QueuedConnection);
}

void KeypadMap::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void KeypadMap::SetRates(const std::vector<journal::KeyRate>& rates) {
  ratesUnknown_.clear();
  for (Key& key : keys_) {
    key.practised = false;
    key.rate = {};
    key.rate.key = key.label.toStdString();
    const auto found = std::find_if(rates.begin(), rates.end(), [&](const journal::KeyRate& r) {
      return QString::fromStdString(r.key) == key.label;
    });
    if (found != rates.end() && IsPractisable(key.label)) {
      key.rate = *found;
      key.practised = found->expected > 0;
    }
  }
  setAccessibleDescription(Summary());
  update();
}

void KeypadMap::SetRatesUnknown(const QString& why) {
  SetRates({});
  ratesUnknown_ = why;
  setAccessibleDescription(Summary());
}

void KeypadMap::SetSkills(const std::optional<journal::Skills>& skills) {
  skills_ = skills;
  if (skills_) goal_ = skills_->goal;
  setAccessibleDescription(Summary());
  update();
}

void KeypadMap::SetView(KeypadView view) {
  view_ = view;
  setAccessibleDescription(Summary());
  update();
}

std::vector<std::pair<QColor, QString>> KeypadMap::Legend() const {
  std::vector<std::pair<QColor, QString>> legend;
  for (int step = 0; step < journal::kRatingSteps; ++step) {
    legend.emplace_back(
        StepColour(step),
        QString::fromStdString(view_ == KeypadView::Errors ? journal::ErrorStepWords(step)
                                                           : journal::SpeedStepWords(step)));
  }
  legend.emplace_back(palette().color(QPalette::Button), QStringLiteral("样本不足或没有练过"));
  return legend;
}

const journal::KeySkill* KeypadMap::Skill(const Key& key) const {
  if (!skills_ || !IsPractisable(key.label)) return nullptr;
  for (const journal::KeySkill& skill : skills_->keys) {
    if (QString::fromStdString(skill.key) == key.label) return &skill;
  }
  return nullptr;
}

journal::HalfRating KeypadMap::Accuracy(const Key& key) const {
  if (!key.practised) return {};
  return journal::RateAccuracy(key.rate.expected, key.rate.errorRate, goal_);
}

journal::HalfRating KeypadMap::Speed(const journal::KeySkill& skill) const {
  return journal::RateSpeed(skill.samples, skill.medianMs, goal_);
}

bool KeypadMap::Shown(const Key& key) const {
  if (view_ == KeypadView::Errors) return Accuracy(key).rated;
  const journal::KeySkill* skill = Skill(key);
  return skill != nullptr && Speed(*skill).rated;
}

const KeypadMap::Key* KeypadMap::Find(const QString& label) const {
  for (const Key& key : keys_) {
    if (key.label == label) return &key;
  }
  return nullptr;
}

QColor KeypadMap::KeyColour(const QString& label) const {
  const Key* key = Find(label);
  if (key == nullptr || !Shown(*key)) return palette().color(QPalette::Button);
  return StepColour(view_ == KeypadView::Speed ? Speed(*Skill(*key)).step : Accuracy(*key).step);
}

QString KeypadMap::KeyText(const QString& label) const {
  QString text = RatedText(label);
  // Said right after the key's name, before its figures.
  if (IsChosen(label)) text.insert(label.size(), QStringLiteral("（已选）"));
  return text;
}

QString KeypadMap::RatedText(const QString& label) const {
  const Key* key = Find(label);
  if (key == nullptr) return {};
  if (!IsPractisable(label)) return label;
  if (view_ == KeypadView::Speed) {
    const journal::KeySkill* skill = Skill(*key);
    if (!skills_) return QStringLiteral("%1：正在统计…").arg(label);
    if (skill == nullptr) return QStringLiteral("%1：还没有计时").arg(label);
    return QString::fromStdString(journal::SpeedText(*skill, goal_));
  }
  if (!ratesUnknown_.isEmpty()) return QStringLiteral("%1：%2").arg(label, ratesUnknown_);
  return QString::fromStdString(journal::ErrorText(key->rate, goal_));
}

QString KeypadMap::Summary() const {
  QStringList lines;
  for (const Key& key : keys_) {
    if (IsPractisable(key.label)) lines << KeyText(key.label);
  }
  return lines.join(QLatin1Char('\n'));
}

QSize KeypadMap::sizeHint() const {
  return {260, 325};
}

QString KeypadMap::Figure(const Key& key) const {
  if (view_ == KeypadView::Speed) {
    const journal::KeySkill* skill = Skill(key);
    if (skill == nullptr || skill->samples == 0) return {};
    return Speed(*skill).rated ? QString::number(std::lround(skill->medianMs))
                               : QStringLiteral("样本不足");
  }
  if (!key.practised) return {};
  return Accuracy(key).rated ? QStringLiteral("%1%").arg(key.rate.errorRate * 100, 0, 'f', 1)
                             : QStringLiteral("样本不足");
}

// The figure under a key's label: the body text's size, or larger on a large
// map; smaller only where the key is too narrow for it.
QFont KeypadMap::FigureFont(const Key& key) const {
  const double unit = Unit();
  const int pixels = std::max(QFontInfo(font()).pixelSize(), static_cast<int>(unit * 0.15));
  return Fitted(font(), Figure(key), Place(key).width() * 0.9, pixels);
}

int KeypadMap::FigurePixels(const QString& label) const {
  const Key* key = Find(label);
  if (key == nullptr || Figure(*key).isEmpty()) return 0;
  return FigureFont(*key).pixelSize();
}

double KeypadMap::Unit() const {
  return std::max(
      0.0, std::min((width() - 2 * kRingRoom) / kColumns, (height() - 2 * kRingRoom) / kRows));
}

QRectF KeypadMap::Place(const Key& key) const {
  const double unit = Unit();
  const QPointF origin((width() - unit * kColumns) / 2, (height() - unit * kRows) / 2);
  return QRectF(origin.x() + (key.cell.x() + kGap / 2) * unit,
                origin.y() + (key.cell.y() + kGap / 2) * unit, (key.cell.width() - kGap) * unit,
                (key.cell.height() - kGap) * unit);
}

const KeypadMap::Key* KeypadMap::At(QPointF point) const {
  for (const Key& key : keys_) {
    if (Place(key).contains(point)) return &key;
  }
  return nullptr;
}

void KeypadMap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double unit = Unit();
  for (const Key& key : keys_) {
    const QRectF place = Place(key);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(KeyColour(key.label));
    painter.drawRoundedRect(place, unit * 0.08, unit * 0.08);
    painter.setPen(palette().color(QPalette::ButtonText));
    if (IsChosen(key.label)) {
      // Framed and ticked: a chosen key shows without its colour.
      const double line = std::max(2.0, unit * 0.05);
      painter.save();
      painter.setPen(QPen(palette().color(QPalette::ButtonText), line));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(place.adjusted(line / 2, line / 2, -line / 2, -line / 2), unit * 0.08,
                              unit * 0.08);
      const QString tick = QStringLiteral("✓");
      const QRectF corner(place.x() + line * 1.5, place.y() + line, place.width() * 0.35,
                          place.height() * 0.35);
      painter.setFont(
          Fitted(font(), tick, corner.width(), std::max(8, static_cast<int>(unit * 0.2))));
      painter.drawText(corner, Qt::AlignLeft | Qt::AlignTop, tick);
      painter.restore();
    }
    // Texts shrink to fit their key rather than spill over its edges.
    const qreal room = place.width() * 0.9;
    const int labelPixels =
        std::max(8, static_cast<int>(unit * (IsPractisable(key.label) ? 0.3 : 0.16)));
    painter.setFont(Fitted(font(), key.label, room, labelPixels));
    const QString figure = Figure(key);
    if (figure.isEmpty()) {
      painter.drawText(place, Qt::AlignCenter, key.label);
      continue;
    }
    const QRectF top(place.x(), place.y(), place.width(), place.height() * 0.55);
    const QRectF bottom(place.x(), place.y() + place.height() * 0.5, place.width(),
                        place.height() * 0.5);
    painter.drawText(top, Qt::AlignCenter, key.label);
    painter.setFont(FigureFont(key));
    painter.drawText(bottom, Qt::AlignHCenter | Qt::AlignTop, figure);
  }
  if (hasFocus()) {
    // The current key's ring, in the colour of the frame that shows the
    // map's focus, around the key and into the gap beside it.
    const Key* current = Find(CurrentKey());
    const double line = kRingRoom;
    painter.setPen(QPen(palette().color(QPalette::Highlight), line));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(Place(*current).adjusted(-line / 2, -line / 2, line / 2, line / 2),
                            unit * 0.1, unit * 0.1);
  }
}

bool KeypadMap::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const Key* key = At(help->pos());
    if (key != nullptr) {
      QString text = KeyText(key->label);
      if (IsPractisable(key->label)) {
        text += IsChosen(key->label) ? QStringLiteral("\n单击或按空格键取消选定")
                                     : QStringLiteral("\n单击或按空格键选定：针对练习只练选定的键");
      }
      QToolTip::showText(help->globalPos(), text, this);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QWidget::event(event);
}
