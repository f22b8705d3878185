#pragma once

#include <QString>
#include <functional>

class QMenu;
class QWidget;

// A right click on the main window's panels, labels or buttons offers the
// practice journal's window; the input boxes keep their edit menu. Opening
// the window leaves a run alone: the menu is not modal, the focus goes back
// to the box it came from and the run timer is not touched.
inline const QString kJournalMenuText = QStringLiteral("练习记录…");
// `open` starts the window; StartJournalWindow unless a test says otherwise.
// With `targeted`, the menu also offers kTargetedMenuText, checked while
// targeted practice is on, which switches it for the rest of the session.
inline const QString kTargetedMenuText = QStringLiteral("针对练习");
struct TargetedSwitch {
  std::function<bool()> on;
  std::function<void(bool)> set;
};
void AddJournalMenu(QWidget& mainWindow, std::function<bool()> open = {},
                    TargetedSwitch targeted = {});
// Once given the way to open the keypad exam's window (the drill's program
// gives it before the windows are built), the menu also offers
// kExamMenuText, which opens that window beside the drill.
inline const QString kExamMenuText = QStringLiteral("数字录入考核…");
void OfferExamInMenu(std::function<void()> open);
// The menu last popped up by it, while it is open; for the tests.
QMenu* OpenJournalMenu();
