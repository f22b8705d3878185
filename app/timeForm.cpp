#include "timeForm.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <string>
#include <utility>

#include "AccessibleNames.h"
#include "Application.h"
#include "Convert.h"
#include "Fonts.h"
#include "FramePlace.h"

namespace {

// Where the frame stands on a screen with room for it.
constexpr QPoint kPlace(441, 291);

const QColor kDialogGrey(238, 238, 238);  // 15658734

bool IsEnter(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Sized to its text as the dialog is first shown (Qt sizes a child that was
// never resized then): measuring it while the program starts would only
// delay the first window.
QLabel* MakeText(const QString& caption, QWidget* parent, const char* name, QPoint at) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(at);
  return label;
}

}  // namespace

TimeComboBox::TimeComboBox(QWidget* parent, std::function<void(const QKeyEvent&)> keyDown)
    : QComboBox(parent), keyDown_(std::move(keyDown)) {}

void TimeComboBox::keyPressEvent(QKeyEvent* event) {
  if (IsEnter(*event)) {
    // Taken here: passed on, the dialog would click its button a second time.
    event->accept();
    RunHandler([&] { keyDown_(*event); });
    return;
  }
  QComboBox::keyPressEvent(event);
}

TfrmTime::TfrmTime(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmTime"));
  setWindowTitle(QStringLiteral("时间设置"));
  setFont(SansFont(11));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kDialogGrey);
  setPalette(palette);
  setAutoFillBackground(true);
  setFixedSize(177, 109);
  move(kPlace);

  // Built in tab order: the button first, so that it has the focus on the
  // first opening and Enter or Space confirms the text shown.
  btnConfirm = new QPushButton(QStringLiteral("确定"), this);
  btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
  btnConfirm->setGeometry(48, 72, 75, 25);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(1);
  Panel1->setGeometry(0, 0, 177, 65);

  cbxTime = new TimeComboBox(Panel1, [this](const QKeyEvent& event) { cbxTimeKeyDown(event); });
  cbxTime->setObjectName(QStringLiteral("cbxTime"));
  cbxTime->setGeometry(56, 20, 57, 21);
  cbxTime->setEditable(true);
  // What the user types stays as typed: no completion from the list, and
  // Enter adds nothing to it.
  cbxTime->setCompleter(nullptr);
  cbxTime->setInsertPolicy(QComboBox::NoInsert);
  cbxTime->setMaxVisibleItems(8);
  cbxTime->addItems({QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("150"),
                     QStringLiteral("200"), QStringLiteral("250"), QStringLiteral("300"),
                     QStringLiteral("350"), QStringLiteral("400"), QStringLiteral("500"),
                     QStringLiteral("600")});
  cbxTime->setEditText(QStringLiteral("300"));

  StaticText2 = MakeText(QStringLiteral("秒"), Panel1, "StaticText2", QPoint(127, 24));
  StaticText1 = MakeText(QStringLiteral("时间"), Panel1, "StaticText1", QPoint(16, 24));
  // The text names the box for a screen reader, which reads a combo box by
  // the text labelling it (its own name is its text).
  StaticText1->setBuddy(cbxTime);
  NameControls(*this);

  setTabOrder(btnConfirm, cbxTime);
  connect(btnConfirm, &QPushButton::clicked, this,
          [this] { RunHandler([this] { btnConfirmClick(); }); });
}

void TfrmTime::btnConfirmClick() {
  int32_t confirmed = 0;
  try {
    const std::string text = cbxTime->currentText().toStdString();
    const std::string separator = QLocale::system().decimalPoint().toStdString();
    confirmed = TruncateToSeconds(StrToFloat(text, separator));
  } catch (...) {
    // Whatever went wrong, the user is asked to check the entry; the dialog
    // stays open with the text as it is.
    ShowMessage(QStringLiteral("请确定你的输入是否合法!"));
    return;
  }
  seconds = confirmed;
  close();
}

void TfrmTime::cbxTimeKeyDown(const QKeyEvent& event) {
  if (IsEnter(event)) btnConfirmClick();
}

void TfrmTime::keyPressEvent(QKeyEvent* event) {
  // There is no cancel button, so Esc does nothing.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

// At its designed place, or moved onto a screen too small for it there.
void TfrmTime::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) KeepFrameOnScreen(*this, kPlace);
  QDialog::showEvent(event);
}
