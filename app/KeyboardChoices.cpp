#include "KeyboardChoices.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <cstddef>

namespace {

// Gives the choices the focus while a screen reader listens, and takes it
// back when it goes.
class KeyboardChoices : public QObject, public QAccessible::ActivationObserver {
 public:
  explicit KeyboardChoices(const std::vector<QAbstractButton*>& choices) {
    for (QAbstractButton* choice : choices) choices_.emplace_back(choice);
    QAccessible::installActivationObserver(this);
    accessibilityActiveChanged(QAccessible::isActive());
  }
  ~KeyboardChoices() override { QAccessible::removeActivationObserver(this); }

  void accessibilityActiveChanged(bool active) override {
    for (const QPointer<QAbstractButton>& choice : choices_) {
      if (choice == nullptr) continue;
      choice->setFocusPolicy(active ? Qt::TabFocus : Qt::NoFocus);
      if (active) {
        choice->installEventFilter(this);
      } else {
        choice->removeEventFilter(this);
      }
    }
    if (active && !choices_.empty() && choices_.front() != nullptr &&
        choices_.front()->window()->isActiveWindow()) {
      choices_.front()->setFocus(Qt::TabFocusReason);
    }
  }

  // The arrow keys move the focus from choice to choice without choosing.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    int step = 0;
    if (key == Qt::Key_Left || key == Qt::Key_Up) step = -1;
    if (key == Qt::Key_Right || key == Qt::Key_Down) step = 1;
    if (step == 0) return false;
    const auto at = std::find(choices_.begin(), choices_.end(), watched);
    if (at == choices_.end()) return true;
    const auto count = static_cast<std::ptrdiff_t>(choices_.size());
    const std::ptrdiff_t next = ((at - choices_.begin()) + step + count) % count;
    if (choices_[static_cast<std::size_t>(next)] != nullptr) {
      choices_[static_cast<std::size_t>(next)]->setFocus(Qt::OtherFocusReason);
    }
    return true;
  }

 private:
  std::vector<QPointer<QAbstractButton>> choices_;
};

}  // namespace

void OfferChoicesToKeyboard(const std::vector<QAbstractButton*>& choices) {
  if (choices.empty()) return;
  // Lives as long as the first choice.
  auto* keeper = new KeyboardChoices(choices);
  keeper->setParent(choices.front());
}
