#include "ExamResultPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ExamKinds.h"
#include "ExamScore.h"
#include "ExamTexts.h"
#include "Fonts.h"

namespace {

QLabel* Label(QWidget* parent, const QString& name, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

ExamResultPage::ExamResultPage(QWidget* parent) : QWidget(parent) {
  auto* title = Label(this, QStringLiteral("stResultTitle"), QStringLiteral("考核结果"));
  title->setFont(SansFont(20, true));
  stResultInfo_ = Label(this, QStringLiteral("stResultInfo"));
  stResultSummary_ = Label(this, QStringLiteral("stResultSummary"));
  stResultSummary_->setFont(SansFont(14, true));
  stResultSummary_->setWordWrap(true);

  lblWrong_ = Label(this, QStringLiteral("lblWrong"));
  lstWrong_ = new QTreeWidget(this);
  lstWrong_->setObjectName(QStringLiteral("lstWrong"));
  lstWrong_->setRootIsDecorated(false);
  lstWrong_->setColumnCount(3);
  lstWrong_->setHeaderLabels(
      {QStringLiteral("位置"), QStringLiteral("应为"), QStringLiteral("录入")});
  lstWrong_->setAccessibleName(QStringLiteral("录错的条目"));
  lstWrong_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  lblWrong_->setBuddy(lstWrong_);
  auto* wrong = new QVBoxLayout;
  wrong->addWidget(lblWrong_);
  wrong->addWidget(lstWrong_, 1);

  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildFigures(), 3);
  middle->addLayout(wrong, 2);

  stPenalty_ = Label(this, QStringLiteral("stPenalty"));
  stPenalty_->setWordWrap(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddButton("btnSavePdf", QStringLiteral("保存为 PDF…"), &onSavePdf));
  buttons->addWidget(AddButton("btnPrint", QStringLiteral("打印…"), &onPrint));
  buttons->addStretch(1);
  buttons->addWidget(AddButton("btnAgain", QStringLiteral("再考一次"), &onAgain));
  buttons->addWidget(AddButton("btnClose", QStringLiteral("关闭"), &onClose));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(stResultInfo_);
  layout->addWidget(stResultSummary_);
  layout->addLayout(middle, 1);
  layout->addWidget(stPenalty_);
  layout->addLayout(buttons);

  setTabOrder(stResultSummary_, lstWrong_);
  setTabOrder(lstWrong_, buttons_.front());
  for (size_t i = 1; i < buttons_.size(); ++i) setTabOrder(buttons_[i - 1], buttons_[i]);
}

QWidget* ExamResultPage::BuildFigures() {
  auto* box = new QGroupBox(QStringLiteral("成绩与计算方法"), this);
  box->setObjectName(QStringLiteral("grpFigures"));
  auto* figures = new QVBoxLayout(box);
  figures->setSpacing(10);
  for (const ExamFigure& figure : kExamFigures) {
    const QString column = QString::fromLatin1(figure.column);
    auto* name = Label(box, QStringLiteral("lblFigure_") + column, QString::fromUtf8(figure.name));
    name->setFont(SansFont(14, true));
    auto* value = Label(box, QStringLiteral("stFigure_") + column);
    value->setFont(SansFont(14, true));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* rule =
        Label(box, QStringLiteral("stRule_") + column, QString::fromUtf8(figure.definition));
    rule->setWordWrap(true);
    rule->setForegroundRole(QPalette::PlaceholderText);
    auto* line = new QHBoxLayout;
    line->addWidget(name);
    line->addStretch(1);
    line->addWidget(value);
    auto* block = new QVBoxLayout;
    block->setSpacing(2);
    block->addLayout(line);
    block->addWidget(rule);
    figures->addLayout(block);
    values_.push_back(value);
  }
  figures->addStretch(1);
  return box;
}

QPushButton* ExamResultPage::AddButton(const char* name, const QString& text,
                                       std::function<void()>* action) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(true);
  connect(button, &QPushButton::clicked, this, [action] {
    if (*action) (*action)();
  });
  buttons_.push_back(button);
  return button;
}

void ExamResultPage::Show(const ExamRecord& record, const QString& candidate) {
  const ExamScore score = ScoreOf(record);
  QStringList info;
  if (!candidate.isEmpty()) info << QStringLiteral("考生：") + candidate;
  info << ExamKindName(record.kind) << ExamLengthText(record.lengthSeconds)
       << ExamEndText(record.end);
  stResultInfo_->setText(info.join(QStringLiteral(" · ")));
  stResultSummary_->setText(ResultSentence(record, score));
  // A text the keyboard reaches, once it has one: a screen reader reads it
  // as the focus comes to it.
  stResultSummary_->setTextInteractionFlags(Qt::TextSelectableByKeyboard |
                                            Qt::TextSelectableByMouse);
  stResultSummary_->setFocusPolicy(Qt::StrongFocus);
  for (size_t i = 0; i < values_.size(); ++i) {
    values_[i]->setText(FigureValue(record, score, kExamFigures[i]));
  }
  stPenalty_->setText(PenaltyText(score));

  const std::vector<WrongRow> rows = WrongRows(record);
  lstWrong_->clear();
  for (const WrongRow& row : rows) {
    auto* item = new QTreeWidgetItem(lstWrong_, {row.where, row.expected, row.typed});
    item->setData(0, Qt::AccessibleTextRole,
                  QStringLiteral("%1，应为 %2，录入 %3").arg(row.where, row.expected, row.typed));
  }
  if (!rows.empty()) lstWrong_->setCurrentItem(lstWrong_->topLevelItem(0));
  const QString what =
      record.kind == ExamAdding ? QStringLiteral("录错的列") : QStringLiteral("录错的条目");
  lblWrong_->setText(rows.empty() ? QStringLiteral("%1：没有").arg(what)
                                  : QStringLiteral("%1（%2 处）：").arg(what).arg(rows.size()));
  lstWrong_->setAccessibleName(lblWrong_->text());
}

void ExamResultPage::FocusFirst() {
  stResultSummary_->setFocus(Qt::OtherFocusReason);
}
