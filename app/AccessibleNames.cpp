#include "AccessibleNames.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace {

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
    // Read by their targets during a run (see LabelInputsByTargets).
    {"frmMain", "edtNum1", "输入 1", ""},
    {"frmMain", "edtNum2", "输入 2", ""},
    {"frmMain", "edtNum3", "输入 3", ""},
    {"frmMain", "edtNum4", "输入 4", ""},
    {"frmMain", "edtNum5", "输入 5", ""},
    {"frmMain", "stTime", "", "剩余时间"},
    {"frmMain", "stSpeed", "", "速度"},
    {"frmMain", "stCorrRate", "", "正确率"},
    {"frmMain", "stWordNum", "", "击键数或单词数"},
    {"frmMain", "stSysTime", "", "系统时间"},
    // Said at once as it shows, so as short as a word.
    {"frmMain", "stFlagError", "错误", ""},
    {"frmDecision", "StaticText2", "", "发送电子邮件"},
    {"frmDecision", "StaticText3", "", "打开网址"},
    {"frmOtSet", "edtTimeTest", "测试时间", "秒"},
    {"frmOtSet", "edtTimeDelay", "显示出错信息的延迟时间", "毫秒"},
    {"frmTime", "cbxTime", "时间", "单位：秒"},
    {"AboutBox", "ProgramIcon", "程序图标", "一个蓝色的齿轮"},
    {"AboutBox", "StaticText2", "", "发送电子邮件"},
    {"AboutBox", "StaticText3", "", "打开网址"},
};

}  // namespace

void NameControls(QWidget& window) {
  const QString windowName = window.objectName();
  for (const ControlName& entry : kNames) {
    if (windowName != QLatin1String(entry.window)) continue;
    QWidget* control = window.findChild<QWidget*>(QString::fromUtf8(entry.control));
    if (*entry.control == '\0') control = &window;
    if (control == nullptr) continue;
    std::vector<QWidget*> parts{control};
    // Works around Qt (6.4.2) on Linux, whose QAccessibleComboBox gives the
    // combo box's current text as its name and never its accessibleName. Its
    // edit box and its list are what take the focus, and they carry the
    // name; a screen reader reads the combo box itself: its description says
    // the name again.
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

namespace {

constexpr char kTargetProperty[] = "tallowpadTarget";
constexpr char kRunTimerProperty[] = "tallowpadRunTimer";

QString ConfirmText() {
  return QStringLiteral("输入后按回车确认");
}

template <typename T>
T* Linked(const QWidget& input, const char* property) {
  return qobject_cast<T*>(input.property(property).value<QObject*>());
}

// The first box says how to confirm until it first loses the focus. Its
// description goes once the focus has moved on: Qt (6.4.2) tells of a new
// description without its text, which Orca fails to speak for the control
// with the focus.
class ConfirmOnce : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      QPointer<QWidget> box = static_cast<QWidget*>(watched);
      QTimer::singleShot(0, box, [box] {
        if (!box->accessibleDescription().isEmpty()) box->setAccessibleDescription(QString());
      });
    }
    return false;
  }
};

}  // namespace

void LabelInputsByTargets(const std::array<QLineEdit*, 5>& targets,
                          const std::array<QLineEdit*, 5>& inputs, QTimer& runTimer) {
  QObject* timer = &runTimer;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    inputs[i]->setProperty(kTargetProperty, QVariant::fromValue<QObject*>(targets[i]));
    inputs[i]->setProperty(kRunTimerProperty, QVariant::fromValue(timer));
  }
  // A run draws its first row before its first box takes the focus; every
  // later row is drawn once the focus is back in the first box.
  QLineEdit* first = inputs[0];
  first->installEventFilter(new ConfirmOnce(first));
  QObject::connect(targets[0], &QLineEdit::textChanged, first, [first](const QString& text) {
    if (!text.isEmpty() && !first->hasFocus()) first->setAccessibleDescription(ConfirmText());
  });
}

QWidget* TargetLabelling(const QWidget& input) {
  auto* target = Linked<QLineEdit>(input, kTargetProperty);
  const QTimer* timer = Linked<QTimer>(input, kRunTimerProperty);
  if (target == nullptr || timer == nullptr || !timer->isActive() || target->text().isEmpty()) {
    return nullptr;
  }
  return target;
}

QString HowToConfirm(const QWidget& input) {
  return Linked<QLineEdit>(input, kTargetProperty) != nullptr ? ConfirmText() : QString();
}
