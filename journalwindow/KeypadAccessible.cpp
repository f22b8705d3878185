#include "KeypadAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <utility>
#include <vector>

#include "KeypadMap.h"

namespace {

// One choosable key as a screen reader finds it: an item of the map's list,
// named by the key's words, selected while chosen.
class KeyAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  KeyAccessible(KeypadMap* map, QString label) : map_(map), label_(std::move(label)) {}

  bool isValid() const override { return map_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return map_ != nullptr ? map_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return map_ != nullptr ? QAccessible::queryAccessibleInterface(map_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return map_ != nullptr && t == QAccessible::Name ? map_->KeyText(label_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (map_ == nullptr) return {};
    const QRect place = map_->KeyRect(label_);
    return {map_->mapToGlobal(place.topLeft()), place.size()};
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (map_ == nullptr) {
      state.invalid = true;
      return state;
    }
    state.invisible = !map_->isVisible();
    state.focusable = true;
    state.focused = map_->hasFocus() && map_->CurrentKey() == label_;
    state.selectable = true;
    state.selected = map_->IsChosen(label_);
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {toggleAction()}; }
  void doAction(const QString& name) override {
    if (map_ == nullptr || name != toggleAction()) return;
    map_->SetCurrentKey(label_);
    map_->Toggle(label_);
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    return name == toggleAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
  }

 private:
  QPointer<KeypadMap> map_;
  QString label_;
};

// The map as a list of its choosable keys, in reading order; the current
// key is its focused item while the map has the focus.
class KeypadMapAccessible : public QAccessibleWidget {
 public:
  explicit KeypadMapAccessible(KeypadMap* map) : QAccessibleWidget(map, QAccessible::List) {}
  ~KeypadMapAccessible() override {
    for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return static_cast<int>(KeypadMap::ChoosableKeys().size()); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (ids_.empty()) {
      for (const QString& label : KeypadMap::ChoosableKeys()) {
        ids_.push_back(QAccessible::registerAccessibleInterface(new KeyAccessible(Map(), label)));
      }
    }
    return QAccessible::accessibleInterface(ids_[static_cast<size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* item) const override {
    for (int i = 0; i < childCount(); ++i) {
      if (child(i) == item) return i;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = Map()->mapFromGlobal(QPoint(x, y));
    const QStringList& keys = KeypadMap::ChoosableKeys();
    for (int i = 0; i < keys.size(); ++i) {
      if (Map()->KeyRect(keys[i]).contains(at)) return child(i);
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    if (!Map()->hasFocus()) return nullptr;
    return child(static_cast<int>(KeypadMap::ChoosableKeys().indexOf(Map()->CurrentKey())));
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiSelectable = true;
    return state;
  }
  void Renew(int index) {
    if (index < 0 || index >= childCount() || ids_.empty()) return;
    QAccessible::deleteAccessibleInterface(ids_[static_cast<size_t>(index)]);
    ids_[static_cast<size_t>(index)] = QAccessible::registerAccessibleInterface(
        new KeyAccessible(Map(), KeypadMap::ChoosableKeys()[index]));
  }

 private:
  KeypadMap* Map() const { return static_cast<KeypadMap*>(widget()); }
  mutable std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface* KeypadMapFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String("KeypadMap")) {
    return new KeypadMapAccessible(static_cast<KeypadMap*>(object));
  }
  // The frame drawn around the map is a frame to the eye only. Qt (6.4)
  // gives a plain frame the role of a window's frame, and Orca, taking it
  // for a window that is not active, drops every event of the keys inside.
  if (className == QLatin1String("QFrame") &&
      object->findChild<KeypadMap*>(QString(), Qt::FindDirectChildrenOnly)) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
  }
  return nullptr;
}

}  // namespace

void RenewKeyItem(KeypadMap& map, const QString& label) {
  auto* list = dynamic_cast<KeypadMapAccessible*>(QAccessible::queryAccessibleInterface(&map));
  if (list != nullptr) list->Renew(static_cast<int>(KeypadMap::ChoosableKeys().indexOf(label)));
}

void InstallKeypadMapAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(KeypadMapFactory);
    return true;
  }();
  Q_UNUSED(installed);
}
