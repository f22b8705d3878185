#pragma once

// What a screen reader finds in a window's tree of accessible objects,
// shared by the tests of the drill's windows and of the journal window.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QObject>
#include <QString>
#include <QStringList>

// Whether a user can reach or act on the object.
inline bool Interactive(QAccessibleInterface& iface) {
  switch (iface.role()) {
    case QAccessible::PushButton:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::Link:
      return true;
    default:
      return iface.state().focusable;
  }
}

// Every shown control below the interface that a user can reach or act on,
// with no name to read out.
inline void CollectUnnamed(QAccessibleInterface& iface, QStringList& unnamed) {
  for (int i = 0; i < iface.childCount(); ++i) {
    QAccessibleInterface* child = iface.child(i);
    if (child == nullptr || child->state().invisible) continue;
    if (Interactive(*child) && child->text(QAccessible::Name).trimmed().isEmpty()) {
      // A table's cells and a chart's parts have no object of their own:
      // they are named after the one they are part of.
      const QObject* object = child->object() != nullptr ? child->object() : iface.object();
      const QString where = object == nullptr
                                ? QStringLiteral("?")
                                : object->objectName() + QLatin1Char(':') +
                                      QLatin1String(object->metaObject()->className());
      unnamed << where + QLatin1Char('/') + QString::number(child->role(), 16);
    }
    CollectUnnamed(*child, unnamed);
  }
}
