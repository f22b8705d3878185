#include "AccessibleWidgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "Links.h"

namespace {

// Set on the banner once it has been hidden: from then on it is announced.
constexpr const char* kAnnouncedBanner = "tallowpadAnnouncedBanner";

struct ControlName {
  const char* window;   // objectName of the window
  const char* control;  // objectName of the control; empty for the window
  const char* name;     // empty: the text the control shows is its name
  const char* description;
};

// Controls that show their own text (buttons, radio buttons, static texts)
// keep it as their name; the table names what shows no text of its own and
// says what a figure or a box is for.
constexpr ControlName kNames[] = {
    {"frmMain", "", "", "数字小键盘打字练习"},
    {"frmMain", "edtRONum1", "目标 1", "要输入的数字"},
    {"frmMain", "edtRONum2", "目标 2", "要输入的数字"},
    {"frmMain", "edtRONum3", "目标 3", "要输入的数字"},
    {"frmMain", "edtRONum4", "目标 4", "要输入的数字"},
    {"frmMain", "edtRONum5", "目标 5", "要输入的数字"},
    {"frmMain", "edtNum1", "输入 1", "输入目标 1 的数字，按回车确认"},
    {"frmMain", "edtNum2", "输入 2", "输入目标 2 的数字，按回车确认"},
    {"frmMain", "edtNum3", "输入 3", "输入目标 3 的数字，按回车确认"},
    {"frmMain", "edtNum4", "输入 4", "输入目标 4 的数字，按回车确认"},
    {"frmMain", "edtNum5", "输入 5", "输入目标 5 的数字，按回车确认"},
    {"frmMain", "stTime", "", "剩余时间"},
    {"frmMain", "stSpeed", "", "速度"},
    {"frmMain", "stCorrRate", "", "正确率"},
    {"frmMain", "stWordNum", "", "击键数或单词数"},
    {"frmMain", "stSysTime", "", "系统时间"},
    {"frmMain", "stFlagError", "", "错误提示"},
    {"frmMain", "Panel1", "目标与输入", ""},
    {"frmMain", "Panel2", "按钮", ""},
    {"frmDecision", "StaticText2", "", "发送电子邮件"},
    {"frmDecision", "StaticText3", "", "打开网址"},
    {"frmOtSet", "edtTimeTest", "测试时间", "秒"},
    {"frmOtSet", "edtTimeDelay", "显示出错信息的延迟时间", "毫秒"},
    {"frmTime", "cbxTime", "时间", "单位：秒"},
    {"AboutBox", "ProgramIcon", "程序图标", "一个蓝色的齿轮"},
    {"AboutBox", "StaticText2", "", "发送电子邮件"},
    {"AboutBox", "StaticText3", "", "打开网址"},
};

// How to use a dialog whose keys are not the usual ones: said after its
// text. The start choice's choices take the focus only while a screen reader
// listens; the result dialog has no button and ignores Esc.
struct KeyboardHint {
  const char* window;
  const char* how;
};
constexpr KeyboardHint kKeyboardHints[] = {
    {"frmDecision", "按方向键在选项间移动，按空格键选择"},
    {"frmResult", "按 Alt+F4 关闭"},
};

// The main window is a plain widget, which Qt presents as a filler.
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
// takes input.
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

// The error banner and the NumLock hint: a screen reader reads out a
// notification as soon as it is shown, wherever the focus is, and however
// briefly it stays (Orca reads an alert that shows only when it is a dialog).
class AlertAccessible : public QAccessibleWidget {
 public:
  AlertAccessible(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty()) return static_cast<QLabel*>(widget())->text();
    return own;
  }
};

// An edit box as Qt presents it, with one difference: its text is one run of
// attributes. Qt gives each offset an empty run (from the offset to itself),
// and a screen reader that joins the runs to find the text of a line ends it
// one character short: Orca read "86" as "8" and "4" as nothing.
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
  // the end of the text, Qt looks for its end without end.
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

// A panel inside a dialog. Qt presents a plain frame with the role of a
// frame, which a screen reader takes for a window of its own: Orca took the
// dialog's panel for the window, said nothing of the dialog when the focus
// came from nowhere or from a window now gone, and found the dialog's
// activation no news when a key had come first (the start choice was read
// "练习. not selected radio button", without its text). The main window's
// panels stay as they are: there Orca reads the first input box as the
// focus reaches it only while the box's panel stands for the window.
QAccessibleInterface* PanelAccessible(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || widget->isWindow() ||
      qobject_cast<QDialog*>(widget->window()) == nullptr) {
    return nullptr;
  }
  return new QAccessibleWidget(widget, QAccessible::Pane);
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("QWidget")) return MainWindowAccessible(object);
  if (className == QLatin1String("QFrame")) return PanelAccessible(object);
  if (className == QLatin1String("QLabel") &&
      (object->objectName() == QLatin1String("stFlagError") ||
       object->objectName() == QLatin1String("numLockHint") ||
       object->objectName() == QLatin1String("focusHint"))) {
    // The banner comes up with its window, before the window's activation
    // hides it: a notification only once it has been hidden. The balloons
    // show only when they have something to say.
    const bool announced = object->objectName() != QLatin1String("stFlagError") ||
                           object->property(kAnnouncedBanner).toBool();
    return new AlertAccessible(static_cast<QLabel*>(object),
                               announced ? QAccessible::Notification : QAccessible::AlertMessage);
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

AnnouncementListener& ListenerStore() {
  static AnnouncementListener listener;
  return listener;
}

void Send(QObject* object, QAccessible::Event type) {
  if (ListenerStore()) ListenerStore()(object, type);
  QAccessibleEvent event(object, type);
  QAccessible::updateAccessibility(&event);
}

void Announce(QObject* object) {
  Send(object, QAccessible::Alert);
}

// Each dialog, the message boxes included, is announced with its text as it
// opens; the text is read when it opens, so that the result dialog is
// announced with the figures it was just filled with.
class DialogAnnouncer : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog == nullptr || !dialog->isWindow()) return false;
    QString text = DialogText(*dialog);
    for (const KeyboardHint& hint : kKeyboardHints) {
      if (dialog->objectName() == QLatin1String(hint.window)) {
        text += QStringLiteral("，") + QString::fromUtf8(hint.how);
      }
    }
    dialog->setAccessibleDescription(text);
    Send(dialog, QAccessible::DialogStart);
    Announce(dialog);
    return false;
  }
};

// Tab into an edit box selects its text, and leaving it unselects it. A
// screen reader hears each selection change as it comes, before the focus:
// "600", then "测试时间 text. 600 selected" as the box takes the focus, and
// "Text unselected" as it leaves. The box's selection is read with the box
// as it takes the focus; the changes the focus brings are not handed on.
class QuietFocusSelection : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) ||
        quiet_ != nullptr || !QAccessible::isActive()) {
      return false;
    }
    // An editable combo box hands its focus events to its edit box itself.
    QLineEdit* box = qobject_cast<QLineEdit*>(watched);
    if (auto* combo = qobject_cast<QComboBox*>(watched)) box = combo->lineEdit();
    if (box == nullptr) return false;
    quiet_ = box;
    before_ = QAccessible::installUpdateHandler(HandOn);
    QCoreApplication::sendEvent(watched, event);
    QAccessible::installUpdateHandler(before_);
    quiet_ = nullptr;
    return true;
  }

 private:
  // To the handler there was before, or else to Qt's own way to the bus.
  static void HandOn(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextSelectionChanged && event->object() == quiet_) return;
    if (before_ != nullptr) {
      before_(event);
      return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(HandOn);
  }

  static inline QPointer<QObject> quiet_;
  static inline QAccessible::UpdateHandler before_ = nullptr;
};

// The banner as the engine shows it, after it has hidden it; never as it
// comes up with its window, before the window's activation hides it.
class ShowAnnouncer : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::HideToParent) {
      hidden_ = true;
      if (!watched->property(kAnnouncedBanner).toBool()) {
        // A new interface, whose role no screen reader has kept yet.
        watched->setProperty(kAnnouncedBanner, true);
        if (QAccessibleInterface* quiet = QAccessible::queryAccessibleInterface(watched)) {
          QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(quiet));
        }
      }
    } else if (event->type() == QEvent::ShowToParent && hidden_) {
      hidden_ = false;
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isVisible()) Announce(widget);
    }
    return false;
  }

 private:
  bool hidden_ = false;
};

bool IsNavigationKey(int key) {
  static constexpr std::array kKeys{
      Qt::Key_Home,   Qt::Key_End,      Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,   Qt::Key_Down,
      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Clear};
  return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

QPointer<QLabel>& HintStore() {
  static QPointer<QLabel> hint;
  return hint;
}

QPointer<QLabel>& FocusHintStore() {
  static QPointer<QLabel> hint;
  return hint;
}

// A balloon of its own, outside every layout: a tool tip window does not
// take the focus from the box, and it goes on its own timer.
QLabel& BalloonFor(QPointer<QLabel>& store, QWidget& window, const QString& name, int ms) {
  if (store == nullptr || store->parentWidget() != &window) {
    delete store;
    // Named before its text is set: setting it may already ask for the
    // label's accessible interface, which is chosen by the name.
    store = new QLabel(&window, Qt::ToolTip | Qt::FramelessWindowHint);
    store->setObjectName(name);
    store->setForegroundRole(QPalette::ToolTipText);
    store->setBackgroundRole(QPalette::ToolTipBase);
    store->setAutoFillBackground(true);
    store->setFrameStyle(QFrame::Box | QFrame::Plain);
    store->setMargin(3);
    auto* timer = new QTimer(store);
    timer->setObjectName(name + QStringLiteral("Timer"));
    timer->setSingleShot(true);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, store, &QWidget::hide);
  }
  return *store;
}

void ShowBalloonBeside(QLabel& balloon, QLineEdit& box, const QString& text) {
  if (balloon.text() != text) {
    balloon.setText(text);
    balloon.adjustSize();
  }
  balloon.move(box.mapToGlobal(QPoint(0, box.height() + 2)));
  balloon.show();
  balloon.raise();
  balloon.findChild<QTimer*>()->start();
  // Qt tells no one that a tool tip window shows; a screen reader reads out
  // a notification that shows.
  Send(&balloon, QAccessible::ObjectShow);
  Announce(&balloon);
}

void ShowHintBeside(QLineEdit& box) {
  ShowBalloonBeside(
      BalloonFor(HintStore(), *box.window(), QStringLiteral("numLockHint"), kNumLockHintMs), box,
      NumLockHintText());
}

// The accessibility bus, where the screen reader's registry hears keys; a
// connection of our own, as Qt keeps its own to itself.
QDBusConnection AccessibilityBus() {
  const QString name = QStringLiteral("tallowpad-keys");
  QDBusConnection bus(name);
  if (bus.isConnected()) return bus;
  QString address = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
  if (address.isEmpty()) {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, 1000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      address = reply.arguments().constFirst().toString();
    }
  }
  if (address.isEmpty()) return bus;
  return QDBusConnection::connectToBus(address, name);
}

// The lock and modifier state as the X server keeps it, and the bit the
// accessibility bus has for NumLock, which a screen reader reads.
constexpr quint32 kXNumLockMask = 0x10;  // Mod2, where X keymaps put NumLock
constexpr quint32 kXStateMask = 0xff;
constexpr quint32 kBusNumLock = 1U << 14;
// How long a key waits for the screen reader's verdict before it goes on.
constexpr int kScreenReaderReplyMs = 500;

bool NumLockOn(const QKeyEvent& key) {
  if (key.nativeModifiers() & kXNumLockMask) return true;
  // A keypad key that gives a digit or the decimal sign gives it by NumLock.
  const QString text = key.text();
  return text.size() == 1 &&
         (text[0].isDigit() || text[0] == QLatin1Char('.') || text[0] == QLatin1Char(','));
}

// Offers the key to the screen reader's registry; gives whether the screen
// reader took it, and false when no one answered in time.
bool ScreenReaderTakes(const QKeyEvent& key) {
  QDBusConnection bus = AccessibilityBus();
  if (!bus.isConnected()) return false;
  QString text = key.text();
  bool isText = text.size() == 1 && text[0].isPrint();
  // Enter gives a control character, which is no text to read: its key's name.
  if (!isText) text = key.key() == Qt::Key_Enter ? QStringLiteral("KP_Enter") : QString();
  quint32 modifiers = key.nativeModifiers() & kXStateMask;
  if (NumLockOn(key)) modifiers |= kXNumLockMask | kBusNumLock;
  QDBusArgument event;
  event.beginStructure();
  event << quint32(key.type() == QEvent::KeyPress ? 0 : 1) << qint32(key.nativeVirtualKey())
        << quint32(key.nativeScanCode()) << modifiers
        << qint32(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff) << text << isText;
  event.endStructure();
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.a11y.atspi.Registry"),
      QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
      QStringLiteral("org.a11y.atspi.DeviceEventController"),
      QStringLiteral("NotifyListenersSync"));
  call << QVariant::fromValue(event);
  const QDBusMessage reply = bus.call(call, QDBus::Block, kScreenReaderReplyMs);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().constFirst().toBool();
}

}  // namespace

bool OfferKeypadKey(QObject* receiver, QEvent* event, const KeyDelivery& deliver, bool& handled) {
  if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
      !event->spontaneous() || !QAccessible::isActive()) {
    return false;
  }
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (!key.modifiers().testFlag(Qt::KeypadModifier)) return false;
  if (ScreenReaderTakes(key)) {
    handled = true;
    return true;
  }
  // Given anew, not as from the window system: Qt offers only those to the
  // screen reader, which has had it.
  QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                 key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                 key.count(), key.device());
  handled = deliver(receiver, &copy);
  event->setAccepted(copy.isAccepted());
  return true;
}

void InstallAccessibility() {
  QAccessible::installFactory(Factory);
  static DialogAnnouncer announcer;
  qApp->installEventFilter(&announcer);
  static QuietFocusSelection quietSelection;
  qApp->installEventFilter(&quietSelection);
}

AnnouncementListener SetAnnouncementListener(AnnouncementListener listener) {
  return std::exchange(ListenerStore(), std::move(listener));
}

void NameControls(QWidget& window) {
  const QString windowName = window.objectName();
  for (const ControlName& entry : kNames) {
    if (windowName != QLatin1String(entry.window)) continue;
    QWidget* control = window.findChild<QWidget*>(QString::fromUtf8(entry.control));
    if (*entry.control == '\0') control = &window;
    if (control == nullptr) continue;
    std::vector<QWidget*> parts{control};
    // On Linux Qt names a combo box by its text; its edit box and its list
    // are what take the focus, and they carry the name. A screen reader
    // reads the combo box itself: its description says the name again.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
      if (combo->lineEdit() != nullptr) parts.push_back(combo->lineEdit());
      parts.push_back(combo->view());
    }
    for (QWidget* part : parts) {
      if (*entry.name != '\0') part->setAccessibleName(QString::fromUtf8(entry.name));
      if (*entry.description != '\0') {
        part->setAccessibleDescription(QString::fromUtf8(entry.description));
      }
    }
  }
}

QString DialogText(const QWidget& dialog) {
  // A group box is read as a whole, its title first, where it stands: its
  // pieces are not mixed with those of a group beside it.
  struct Piece {
    QPoint place;  // of the piece, or of the group box it is in
    const QGroupBox* group;
    QPoint at;
    QString text;
  };
  std::vector<Piece> pieces;
  auto add = [&](const QWidget& widget, QString text) {
    text = text.trimmed();
    if (text.isEmpty()) return;
    const QGroupBox* group = nullptr;
    for (const QWidget* up = &widget; up != nullptr && up != &dialog; up = up->parentWidget()) {
      if (const auto* box = qobject_cast<const QGroupBox*>(up)) group = box;
    }
    const QPoint at = widget.mapTo(&dialog, QPoint(0, 0));
    pieces.push_back({group != nullptr ? group->mapTo(&dialog, QPoint(0, 0)) : at, group,
                      group == &widget ? QPoint(-1, -1) : at, std::move(text)});
  };
  for (QWidget* child : dialog.findChildren<QWidget*>()) {
    if (!child->isVisibleTo(&dialog)) continue;
    if (auto* label = qobject_cast<QLabel*>(child)) {
      add(*child, label->text());
    } else if (qobject_cast<QRadioButton*>(child) || qobject_cast<QCheckBox*>(child)) {
      add(*child, static_cast<QAbstractButton*>(child)->text());
    } else if (auto* box = qobject_cast<QGroupBox*>(child)) {
      add(*child, box->title());
    }
  }
  auto before = [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); };
  std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
    if (a.place != b.place) return before(a.place, b.place);
    if (a.group != b.group) return a.group == nullptr;
    return before(a.at, b.at);
  });
  QStringList texts;
  for (const Piece& piece : pieces) texts << piece.text;
  return texts.join(QStringLiteral("，"));
}

void AnnounceWhenShown(QWidget& banner) {
  // Its text was set before its name, and a screen reader that listened
  // then has been given a plain label: the next asker gets the alert.
  if (QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(&banner)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(plain));
  }
  banner.installEventFilter(new ShowAnnouncer(&banner));
}

void AnnounceNewRows(QLineEdit& firstTarget) {
  // Only a new row fills the first target; an entry empties it.
  QObject::connect(&firstTarget, &QLineEdit::textChanged, &firstTarget,
                   [&firstTarget](const QString& text) {
                     if (!text.isEmpty()) Announce(&firstTarget);
                   });
}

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

namespace {

class UnselectedFocus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn || !QAccessible::isActive()) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    // The box selects all only when Tab brings the focus.
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(watched, &plain);
    return true;
  }
};

}  // namespace

void FocusWithoutSelecting(const std::array<QLineEdit*, 5>& boxes) {
  for (QLineEdit* box : boxes) box->installEventFilter(new UnselectedFocus(box));
}

void DescribeInputsByTargets(const std::array<QLineEdit*, 5>& targets,
                             const std::array<QLineEdit*, 5>& inputs) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    QLineEdit* input = inputs[i];
    const QString named = input->accessibleDescription();
    auto describe = [input, named](const QString& target) {
      input->setAccessibleDescription(
          target.isEmpty() ? named : QStringLiteral("目标 %1，输入后按回车确认").arg(target));
    };
    describe(targets[i]->text());
    QObject::connect(targets[i], &QLineEdit::textChanged, input, describe);
  }
}

QString NumLockHintText() {
  return QStringLiteral("数字锁定键(NumLock)未打开");
}

void NoteNumLock(QLineEdit& box, const QKeyEvent& event) {
  const int key = event.key();
  if (event.modifiers().testFlag(Qt::KeypadModifier) && IsNavigationKey(key)) {
    ShowHintBeside(box);
  } else if (key >= Qt::Key_0 && key <= Qt::Key_9 && HintStore() != nullptr) {
    HintStore()->hide();
  }
}

QWidget* NumLockHint() {
  return HintStore();
}

void ShowFocusHint(QLineEdit& box, const QString& text) {
  QLabel& balloon =
      BalloonFor(FocusHintStore(), *box.window(), QStringLiteral("focusHint"), kFocusHintMs);
  balloon.setAccessibleName(text);
  balloon.setAccessibleDescription(QStringLiteral("针对练习"));
  ShowBalloonBeside(balloon, box, text);
}

QWidget* FocusHint() {
  return FocusHintStore();
}
