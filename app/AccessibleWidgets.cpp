#include "AccessibleWidgets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "AccessibleNames.h"
#include "AccessibleStatusBar.h"
#include "Announcements.h"
#include "FocusSelection.h"
#include "Links.h"

namespace {

// The main window as a window. Works around Qt (6.4.2), which presents a
// top-level plain QWidget with the role Client, and its AT-SPI bridge puts
// that on the bus as a "filler": a screen reader cannot tell it is a window.
QAccessibleInterface* MainWindowAccessible(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->isWindow() ||
      widget->objectName() != QLatin1String("frmMain")) {
    return nullptr;
  }
  return new QAccessibleWidget(widget, QAccessible::Window);
}

// Whether a modal dialog keeps the widget's window from input: the widget
// belongs neither to the modal dialog on top nor to a window that stands
// over it. The window system refuses such a window clicks and keys; its
// controls refuse a screen reader's actions alike.
bool BlockedByModal(const QWidget& widget) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return false;
  for (const QWidget* window = widget.window(); window != nullptr;
       window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
    if (window == modal) return false;
  }
  return true;
}

// The text a button shows, without the marks of its mnemonic ("&OK").
QString WithoutMnemonic(QString text) {
  for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < text.size();
       at = text.indexOf(QLatin1Char('&'), at + 1)) {
    text.remove(at, 1);
  }
  return text;
}

// A push button, a radio button or a check box, presented as Qt presents
// it, but pressed or toggled through its actions only while its window
// takes input. Works around Qt (6.4.2), whose QAccessibleButton::doAction
// asks only whether the button is enabled: a screen reader could press a
// button of a window that a modal dialog blocks.
class ButtonAccessible : public QAccessibleWidget {
 public:
  explicit ButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, Role(*button)) {}

  QString text(QAccessible::Text t) const override {
    QString own;
    if (t == QAccessible::Name) {
      own = widget()->accessibleName();
      if (own.isEmpty()) own = WithoutMnemonic(Button()->text());
    } else if (t == QAccessible::Accelerator) {
      own = QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
    }
    return own.isEmpty() ? QAccessibleWidget::text(t) : own;
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const QAbstractButton* button = Button();
    state.checkable = button->isCheckable();
    state.checked = button->isChecked();
    if (const auto* box = qobject_cast<const QCheckBox*>(button)) {
      state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
    }
    state.pressed = button->isDown();
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
      state.defaultButton = push->isDefault();
    }
    return state;
  }
  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << (Button()->isCheckable() ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    const QKeySequence key = QKeySequence::mnemonic(Button()->text());
    if (action != pressAction() || key.isEmpty()) return {};
    return {key.toString(QKeySequence::NativeText)};
  }
  void doAction(const QString& action) override {
    if (!widget()->isEnabled() || BlockedByModal(*widget())) return;
    if (action == pressAction()) {
      Button()->animateClick();
    } else if (action == toggleAction()) {
      Button()->toggle();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  static QAccessible::Role Role(const QAbstractButton& button) {
    if (!button.isCheckable()) return QAccessible::PushButton;
    return button.autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
  }
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A link: a static text that a click opens, so its action opens it too.
class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(TStaticText* link) : QAccessibleWidget(link, QAccessible::Link) {}

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty()) return Link()->text();
    return own;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction() && Link()->isEnabled() && !BlockedByModal(*Link())) {
      emit Link()->clicked();
    }
  }

 private:
  TStaticText* Link() const { return static_cast<TStaticText*>(widget()); }
};

// A label as Qt presents it (its text is its name, as a label's is) in a
// role of its own, inside the status bar where it is one of its items. The
// NumLock hint and a targeted run's aim are notifications, and so is the
// error banner once it has been hidden: a screen reader reads out a
// notification as soon as it is shown, wherever the focus is, and however
// briefly it stays (Orca reads an alert that shows only when it is a
// dialog), and one of a status bar without the word for its role.
class LabelAccessible : public QAccessibleWidget {
 public:
  LabelAccessible(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

  QAccessibleInterface* parent() const override {
    if (QAccessibleInterface* bar = StatusBarHolding(widget())) return bar;
    return QAccessibleWidget::parent();
  }
  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty()) return static_cast<QLabel*>(widget())->text();
    return own;
  }
};

// An edit box as Qt presents it, with one difference: its text is one run of
// attributes. Works around Qt (6.4.2), whose QAccessibleLineEdit::attributes
// gives each offset an empty run (from the offset to itself): a screen
// reader that joins the runs to find the text of a line ends it one
// character short, and Orca read "86" as "8" and "4" as nothing. Qt's class
// is not public, so the whole interface is here. The drill's input boxes
// add the target that labels them during a run and the key that confirms
// (see LabelInputsByTargets).
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    QString own;
    if (t == QAccessible::Value && Shown()) own = Edit()->text();
    if (own.isEmpty()) own = QAccessibleWidget::text(t);
    if (own.isEmpty() && t == QAccessible::Description) own = Edit()->placeholderText();
    return own;
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
    } else if (Writable()) {
      Edit()->setText(text);
    }
  }
  QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto related = QAccessibleWidget::relations(match);
    if (match.testFlag(QAccessible::Label)) {
      if (QWidget* target = TargetLabelling(*Edit())) {
        related.append({QAccessible::queryAccessibleInterface(target), QAccessible::Label});
      }
    }
    return related;
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    const QString confirm = HowToConfirm(*Edit());
    if (!confirm.isEmpty() && action == actionNames().value(0)) return {confirm};
    return QAccessibleWidget::keyBindingsForAction(action);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = Edit()->isReadOnly();
    state.passwordEdit = !Shown();
    state.selectableText = true;
    return state;
  }

  // The text.
  QString text(int startOffset, int endOffset) const override {
    if (!Shown() || startOffset > endOffset) return {};
    return Edit()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(Edit()->text().size()); }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    if (offset < 0 || offset > characterCount()) {
      *startOffset = *endOffset = -1;
    } else {
      *startOffset = 0;
      *endOffset = characterCount();
    }
    return {};
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
    if (!Around(offset, type, startOffset, endOffset, characterCount())) return {};
    return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                       int* endOffset) const override {
    if (!Around(offset, type, startOffset, endOffset, characterCount() - 1)) return {};
    return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                          int* endOffset) const override {
    if (!Around(offset, type, startOffset, endOffset, characterCount() - 1)) return {};
    return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
  }

  // The caret and the selection.
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = Edit()->selectionStart();
    *endOffset = Edit()->selectionEnd();
  }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Edit()->deselect();
  }

  // Where the characters stand on the screen, measured from the caret.
  QRect characterRect(int offset) const override {
    const QString character = text(offset, offset + 1);
    if (character.isEmpty()) return {};
    const QLineEdit* edit = Edit();
    const QFontMetrics metrics(edit->font());
    const QString shown = edit->displayText();
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(edit->cursorPosition()));
    return {edit->mapToGlobal(QPoint(x, caret.y())),
            QSize(metrics.horizontalAdvance(character), metrics.height())};
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    Edit()->setCursorPosition(endIndex);
    Edit()->setCursorPosition(startIndex);
  }

  // Editing, refused where the user could not type.
  void deleteText(int startOffset, int endOffset) override {
    replaceText(startOffset, endOffset, QString());
  }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (!Writable() || startOffset < 0 || startOffset > endOffset) return;
    Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
  }

 private:
  QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
  bool Shown() const { return Edit()->echoMode() == QLineEdit::Normal; }
  bool Writable() const {
    return Edit()->isEnabled() && !Edit()->isReadOnly() && !BlockedByModal(*Edit());
  }
  // Settles the offset asked about (-2: the caret's); false where there is
  // nothing to give. Past `last` only a line is there: asked for the word at
  // the end of the text, Qt's QAccessibleTextInterface (6.4.2) looks for its
  // end without end.
  bool Around(int& offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset,
              int last) const {
    *startOffset = *endOffset = -1;
    if (offset == -2) offset = cursorPosition();
    if (!Shown()) return false;
    const bool whole = type == QAccessible::LineBoundary ||
                       type == QAccessible::ParagraphBoundary || type == QAccessible::NoBoundary;
    return whole || offset <= last;
  }
};

// A panel. Works around Qt (6.4.2), which presents a plain QFrame with the
// role Border, and its AT-SPI bridge puts that on the bus as a "frame", the
// role of a window, which a screen reader takes for a window of its own:
// Orca took a dialog's panel for the window, said nothing of the dialog when
// the focus came from nowhere or from a window now gone, and found the
// dialog's activation no news when a key had come first (the start choice
// was read "练习. not selected radio button", without its text); in the
// main window it read the panel's name before each first number and kept
// its flat review inside the targets' panel, away from the figures.
QAccessibleInterface* PanelAccessible(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || widget->isWindow()) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Pane);
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (QAccessibleInterface* part = StatusBarPartAccessible(object)) return part;
  if (className == QLatin1String("QWidget")) return MainWindowAccessible(object);
  if (className == QLatin1String("QFrame")) return PanelAccessible(object);
  if (className == QLatin1String("QLabel")) {
    auto* label = static_cast<QLabel*>(object);
    // The banner comes up with its window, before the window's activation
    // hides it: a notification only once it has been hidden. The balloons
    // show only when they have something to say.
    if (object->objectName() == QLatin1String("stFlagError")) {
      return new LabelAccessible(label, object->property(kAnnouncedBanner).toBool()
                                            ? QAccessible::Notification
                                            : QAccessible::AlertMessage);
    }
    if (object->objectName() == QLatin1String("numLockHint") ||
        object->objectName() == QLatin1String("focusHint")) {
      return new LabelAccessible(label, QAccessible::Notification);
    }
    if (StatusBarHolding(object) != nullptr) {
      return new LabelAccessible(label, QAccessible::StaticText);
    }
  }
  if (className == QLatin1String("TStaticText")) {
    return new LinkAccessible(static_cast<TStaticText*>(object));
  }
  // Asked first with the box's own class, before Qt's factory knows it.
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return new LineEditAccessible(edit);
  // Asked first with the button's own class, before Qt's factory knows it.
  if (auto* button = qobject_cast<QAbstractButton*>(object);
      button != nullptr && !qobject_cast<QToolButton*>(object)) {
    return new ButtonAccessible(button);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  QAccessible::installFactory(Factory);
  AnnounceDialogs();
  QuietenMisleadingEvents();
  QuietenFocusSelection();
}
