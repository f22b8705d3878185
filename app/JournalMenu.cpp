#include "JournalMenu.h"

#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <utility>

#include "Programs.h"

namespace {

QPointer<QMenu> openMenu;

std::function<void()>& ExamOpener() {
  static std::function<void()> open;
  return open;
}

}  // namespace

void AddJournalMenu(QWidget& mainWindow, std::function<bool()> open, TargetedSwitch targeted) {
  if (!open) open = StartJournalWindow;
  // Children that do not take the right click themselves (panels, labels,
  // buttons) hand it on to the main window; the input boxes take it.
  mainWindow.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&mainWindow, &QWidget::customContextMenuRequested, &mainWindow,
                   [window = &mainWindow, open, targeted](const QPoint& at) {
                     auto* menu = new QMenu(window);
                     menu->setObjectName(QStringLiteral("mnuJournal"));
                     menu->setAttribute(Qt::WA_DeleteOnClose);
                     QAction* action = menu->addAction(kJournalMenuText);
                     QObject::connect(action, &QAction::triggered, window, [window, open] {
                       if (!open()) {
                         QMessageBox::warning(window, window->windowTitle(),
                                              QStringLiteral("无法打开练习记录窗口。"));
                       }
                     });
                     if (targeted.on && targeted.set) {
                       QAction* aimed = menu->addAction(kTargetedMenuText);
                       aimed->setObjectName(QStringLiteral("actTargeted"));
                       aimed->setCheckable(true);
                       aimed->setChecked(targeted.on());
                       QObject::connect(aimed, &QAction::toggled, window, targeted.set);
                     }
                     if (ExamOpener()) {
                       QAction* exam = menu->addAction(kExamMenuText);
                       exam->setObjectName(QStringLiteral("actExam"));
                       QObject::connect(exam, &QAction::triggered, window, [] { ExamOpener()(); });
                     }
                     openMenu = menu;
                     // popup, not exec: no nested loop of its own for the
                     // run to wait in.
                     menu->popup(window->mapToGlobal(at));
                   });
}

void OfferExamInMenu(std::function<void()> open) {
  ExamOpener() = std::move(open);
}

QMenu* OpenJournalMenu() {
  return openMenu;
}
