#include "ActionsPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "Programs.h"

ActionsPanel::ActionsPanel(QWidget* parent) : QWidget(parent) {
  auto* bar = new QHBoxLayout(this);
  bar->setContentsMargins(0, 0, 0, 0);
  btnExam_ = new QPushButton(QStringLiteral("数字录入考核"), this);
  btnExam_->setObjectName(QStringLiteral("btnExam"));
  btnExam_->setToolTip(
      QStringLiteral("打开数字录入考核的窗口；考核的成绩记入练习记录，按方式“考核”筛选即可查看"));
  btnExport_ = new QPushButton(QStringLiteral("导出 CSV…"), this);
  btnExport_->setObjectName(QStringLiteral("btnExport"));
  chkRecording_ = new QCheckBox(QStringLiteral("记录每次练习"), this);
  chkRecording_->setObjectName(QStringLiteral("chkRecording"));
  btnClear_ = new QPushButton(QStringLiteral("清空记录…"), this);
  btnClear_->setObjectName(QStringLiteral("btnClear"));
  stExported_ = new QLabel(this);
  stExported_->setWordWrap(true);
  stExported_->setObjectName(QStringLiteral("stExported"));
  stExported_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  stExported_->hide();  // until there is an export to tell of
  bar->addWidget(btnExam_);
  bar->addWidget(btnExport_);
  bar->addWidget(stExported_, 1);
  bar->addWidget(chkRecording_);
  bar->addWidget(btnClear_);
  startExam = [] { return StartExam(); };
  connect(btnExam_, &QPushButton::clicked, this, &ActionsPanel::ExamClick);
  connect(btnExport_, &QPushButton::clicked, this, &ActionsPanel::ExportAsked);
  connect(btnClear_, &QPushButton::clicked, this, &ActionsPanel::ClearAsked);
  connect(chkRecording_, &QCheckBox::toggled, this, &ActionsPanel::RecordingToggled);
}

void ActionsPanel::SetRecording(bool on) {
  const QSignalBlocker quiet(chkRecording_);
  chkRecording_->setChecked(on);
}

void ActionsPanel::Enable(bool exporting, bool clearing, bool switching) {
  btnExport_->setEnabled(exporting);
  btnClear_->setEnabled(clearing);
  chkRecording_->setEnabled(switching);
}

void ActionsPanel::ShowExported(size_t runs, const QString& file, bool exams) {
  stExported_->setText(QStringLiteral("已把 %1 次%2导出到 %3。")
                           .arg(runs)
                           .arg(exams ? QStringLiteral("考核") : QStringLiteral("练习"),
                                QDir::toNativeSeparators(file)));
  stExported_->show();
  // Said by a screen reader on the button, where the focus is, or comes
  // back to from the file dialog.
  btnExport_->setAccessibleDescription(stExported_->text());
}

void ActionsPanel::ExamClick() {
  if (!startExam || !startExam()) {
    QMessageBox::warning(this, window()->windowTitle(),
                         QStringLiteral("无法启动考核程序（tallowpad --exam）。"));
  }
}
