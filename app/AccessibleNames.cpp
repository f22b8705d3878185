#include "AccessibleNames.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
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
