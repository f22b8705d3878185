#pragma once

#include <vector>

class QAccessibleInterface;
class QObject;
class QWidget;

// The run's figures (time left, speed, accuracy, keystrokes) and the error
// banner as a status bar for a screen reader, which reads a window's status
// bar on a command of its own (Orca: Insert+KP_Enter twice, or Caps Lock+/
// twice): a blind user hears the figures during a run without pressing a
// key the drill would count, and the banner, a notification of the status
// bar, is spoken by its name alone as it shows. Only the accessible tree
// changes: the widgets stay where they are, and the bus shows them inside a
// status bar that stands in the place of the first of them.
//
// Makes `items` the status bar's items, in this order; the bar belongs to
// `holder`, the panel of the first item.
void ExposeStatusBar(QWidget& holder, const std::vector<QWidget*>& items);

// The status bar an item belongs to, as its accessible parent; none for a
// widget that is no item.
QAccessibleInterface* StatusBarHolding(const QObject* item);

// The interfaces of the status bar and of the panels whose items it holds;
// none for any other object.
QAccessibleInterface* StatusBarPartAccessible(QObject* object);
