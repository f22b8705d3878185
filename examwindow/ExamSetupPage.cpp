#include "ExamSetupPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

#include "ExamCandidate.h"
#include "ExamKinds.h"
#include "ExamTexts.h"
#include "Fonts.h"

namespace {

// Only the chosen button of a group is a tab stop: Tab goes from group to
// group and the arrow keys choose within one, as in a dialog.
void OneTabStop(const std::vector<QRadioButton*>& group) {
  for (QRadioButton* button : group) {
    button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

void KeepOneTabStop(const std::vector<QRadioButton*>& group) {
  for (QRadioButton* button : group) {
    QObject::connect(button, &QRadioButton::toggled, button, [group] { OneTabStop(group); });
  }
  OneTabStop(group);
}

}  // namespace

ExamSetupPage::ExamSetupPage(QWidget* parent) : QWidget(parent) {
  auto* title = new QLabel(QStringLiteral("数字录入考核"), this);
  title->setObjectName(QStringLiteral("stTitle"));
  title->setFont(SansFont(20, true));

  auto* nameLabel = new QLabel(QStringLiteral("考生姓名（可不填）："), this);
  nameLabel->setObjectName(QStringLiteral("lblCandidate"));
  edtCandidate_ = new QLineEdit(this);
  edtCandidate_->setObjectName(QStringLiteral("edtCandidate"));
  edtCandidate_->setMaxLength(kCandidateLength);
  edtCandidate_->setAccessibleName(QStringLiteral("考生姓名"));
  edtCandidate_->setAccessibleDescription(QStringLiteral("可不填，印在成绩单上，下次考核时仍在"));
  nameLabel->setBuddy(edtCandidate_);
  auto* name = new QHBoxLayout;
  name->addWidget(nameLabel);
  name->addWidget(edtCandidate_, 1);

  stScoring_ = new QLabel(ScoringText(), this);
  stScoring_->setObjectName(QStringLiteral("stScoring"));
  stScoring_->setWordWrap(true);

  btnStart_ = new QPushButton(QStringLiteral("开始考核"), this);
  btnStart_->setObjectName(QStringLiteral("btnStart"));
  btnStart_->setAutoDefault(true);
  btnStart_->setDefault(true);
  btnStart_->setAccessibleDescription(QStringLiteral("计时从第一次按键开始"));
  connect(btnStart_, &QPushButton::clicked, this, [this] { Start(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnStart_);

  QWidget* kinds = BuildKinds();
  QWidget* lengths = BuildLengths();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(name);
  layout->addWidget(kinds);
  layout->addWidget(lengths);
  layout->addWidget(stScoring_);
  layout->addStretch(1);
  layout->addLayout(buttons);

  setTabOrder(edtCandidate_, kinds_.front());
  for (size_t i = 1; i < kinds_.size(); ++i) setTabOrder(kinds_[i - 1], kinds_[i]);
  setTabOrder(kinds_.back(), lengths_.front());
  for (size_t i = 1; i < lengths_.size(); ++i) setTabOrder(lengths_[i - 1], lengths_[i]);
  setTabOrder(lengths_.back(), btnStart_);
}

QWidget* ExamSetupPage::BuildKinds() {
  auto* box = new QGroupBox(QStringLiteral("考核内容"), this);
  box->setObjectName(QStringLiteral("grpKind"));
  auto* grid = new QGridLayout(box);
  int row = 0;
  for (const ExamKindEntry& entry : kExamKinds) {
    auto* button = new QRadioButton(QString::fromUtf8(entry.name), box);
    button->setObjectName(QStringLiteral("rbKind%1").arg(entry.kind));
    button->setAccessibleDescription(QString::fromUtf8(entry.description));
    auto* description = new QLabel(QString::fromUtf8(entry.description), box);
    description->setObjectName(QStringLiteral("stKind%1").arg(entry.kind));
    description->setWordWrap(true);
    grid->addWidget(button, row, 0, Qt::AlignTop);
    grid->addWidget(description, row, 1);
    kinds_.push_back(button);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  kinds_.front()->setChecked(true);
  KeepOneTabStop(kinds_);
  return box;
}

QWidget* ExamSetupPage::BuildLengths() {
  auto* box = new QGroupBox(QStringLiteral("考核时长"), this);
  box->setObjectName(QStringLiteral("grpLength"));
  auto* row = new QHBoxLayout(box);
  for (uint32_t seconds : kExamLengths) {
    auto* button = new QRadioButton(ExamLengthText(seconds), box);
    button->setObjectName(QStringLiteral("rbLength%1").arg(seconds));
    button->setChecked(seconds == kDefaultExamLength);
    row->addWidget(button);
    lengths_.push_back(button);
  }
  row->addStretch(1);
  KeepOneTabStop(lengths_);
  return box;
}

void ExamSetupPage::SetCandidate(const QString& name) {
  edtCandidate_->setText(name);
}

QString ExamSetupPage::Candidate() const {
  return CleanCandidate(edtCandidate_->text());
}

int32_t ExamSetupPage::Kind() const {
  for (size_t i = 0; i < kinds_.size(); ++i) {
    if (kinds_[i]->isChecked()) return kExamKinds[i].kind;
  }
  return kExamKinds[0].kind;
}

uint32_t ExamSetupPage::LengthSeconds() const {
  for (size_t i = 0; i < lengths_.size(); ++i) {
    if (lengths_[i]->isChecked()) return kExamLengths[i];
  }
  return kDefaultExamLength;
}

void ExamSetupPage::FocusFirst() {
  edtCandidate_->setFocus(Qt::OtherFocusReason);
  edtCandidate_->selectAll();
}

void ExamSetupPage::keyPressEvent(QKeyEvent* event) {
  // What the controls leave: Enter in the name box or on a choice.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    Start();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ExamSetupPage::Start() {
  if (onStart) onStart();
}
