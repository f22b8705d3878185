#include "AccessibleStatusBar.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

// The status bar itself: an object of its holder, with no widget of its own.
class StatusBarObject : public QObject {
 public:
  StatusBarObject(QWidget& holder, const std::vector<QWidget*>& items) : QObject(&holder) {
    setObjectName(QStringLiteral("statusBar"));
    for (QWidget* item : items) items_.emplace_back(item);
    auto& bars = Bars();
    bars.erase(std::remove(bars.begin(), bars.end(), nullptr), bars.end());
    bars.emplace_back(this);
  }

  QWidget* Holder() const { return static_cast<QWidget*>(parent()); }
  std::vector<QObject*> Items() const {
    std::vector<QObject*> live;
    for (const QPointer<QWidget>& item : items_) {
      if (item != nullptr) live.push_back(item);
    }
    return live;
  }
  bool Holds(const QObject* item) const {
    return std::any_of(items_.begin(), items_.end(),
                       [item](const QPointer<QWidget>& own) { return own == item; });
  }

  static std::vector<QPointer<StatusBarObject>>& Bars() {
    static std::vector<QPointer<StatusBarObject>> bars;
    return bars;
  }

 private:
  std::vector<QPointer<QWidget>> items_;
};

StatusBarObject* BarOfItem(const QObject* item) {
  for (const QPointer<StatusBarObject>& bar : StatusBarObject::Bars()) {
    if (bar != nullptr && bar->Holds(item)) return bar;
  }
  return nullptr;
}

// Whether a panel holds a bar or an item of one.
bool TouchesBar(const QObject* panel) {
  for (const QPointer<StatusBarObject>& bar : StatusBarObject::Bars()) {
    if (bar == nullptr) continue;
    if (bar->Holder() == panel) return true;
    for (QObject* item : bar->Items()) {
      if (item->parent() == panel) return true;
    }
  }
  return false;
}

int IndexIn(const std::vector<QObject*>& objects, const QAccessibleInterface* child) {
  const auto at = std::find(objects.begin(), objects.end(), child->object());
  return at == objects.end() ? -1 : int(at - objects.begin());
}

QAccessibleInterface* At(const std::vector<QObject*>& objects, int index) {
  if (index < 0 || index >= int(objects.size())) return nullptr;
  return QAccessible::queryAccessibleInterface(objects[std::size_t(index)]);
}

class StatusBarAccessible : public QAccessibleObject {
 public:
  explicit StatusBarAccessible(StatusBarObject* bar) : QAccessibleObject(bar) {}

  QWindow* window() const override { return Bar()->Holder()->window()->windowHandle(); }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(Bar()->Holder());
  }
  int childCount() const override { return int(Bar()->Items().size()); }
  QAccessibleInterface* child(int index) const override { return At(Bar()->Items(), index); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return IndexIn(Bar()->Items(), child);
  }
  QAccessible::Role role() const override { return QAccessible::StatusBar; }
  QString text(QAccessible::Text) const override { return {}; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = !Bar()->Holder()->isVisible();
    return state;
  }
  QRect rect() const override {
    QRect around;
    for (int i = 0; i < childCount(); ++i) {
      if (QAccessibleInterface* item = child(i); item != nullptr && !item->state().invisible) {
        around |= item->rect();
      }
    }
    return around;
  }

 private:
  StatusBarObject* Bar() const { return static_cast<StatusBarObject*>(object()); }
};

// A panel without the items of a bar, with the bar it holds in the place of
// its first item.
class PanelAccessible : public QAccessibleWidget {
 public:
  explicit PanelAccessible(QWidget* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

  int childCount() const override { return int(Children().size()); }
  QAccessibleInterface* child(int index) const override { return At(Children(), index); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return IndexIn(Children(), child);
  }

 private:
  // The panel's child widgets as Qt lists them, windows left out.
  std::vector<QObject*> Children() const {
    StatusBarObject* own = nullptr;
    for (const QPointer<StatusBarObject>& bar : StatusBarObject::Bars()) {
      if (bar != nullptr && bar->Holder() == widget()) own = bar;
    }
    std::vector<QObject*> children;
    bool barPlaced = false;
    for (QObject* child : widget()->children()) {
      auto* part = qobject_cast<QWidget*>(child);
      if (part == nullptr || part->isWindow()) continue;
      StatusBarObject* bar = BarOfItem(child);
      if (bar == nullptr) {
        children.push_back(child);
      } else if (bar == own && !std::exchange(barPlaced, true)) {
        children.push_back(bar);
      }
    }
    if (own != nullptr && !barPlaced) children.push_back(own);
    return children;
  }
};

}  // namespace

void ExposeStatusBar(QWidget& holder, const std::vector<QWidget*>& items) {
  new StatusBarObject(holder, items);
  // Setting a label's text asks for its interface: made before the bar, it
  // would keep the panel as its parent.
  std::vector<QObject*> told{&holder};
  for (QWidget* item : items) told.insert(told.end(), {item, item->parent()});
  for (QObject* object : told) {
    if (QAccessibleInterface* before = QAccessible::queryAccessibleInterface(object)) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before));
    }
  }
}

QAccessibleInterface* StatusBarHolding(const QObject* item) {
  return QAccessible::queryAccessibleInterface(BarOfItem(item));
}

QAccessibleInterface* StatusBarPartAccessible(QObject* object) {
  if (auto* bar = dynamic_cast<StatusBarObject*>(object)) return new StatusBarAccessible(bar);
  if (object->isWidgetType() && !static_cast<QWidget*>(object)->isWindow() && TouchesBar(object)) {
    return new PanelAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}
