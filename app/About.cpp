#include "About.h"

#include <QApplication>

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "AccessibleNames.h"
#include "Application.h"
#include "Fonts.h"
#include "FramePlace.h"
#include "Links.h"
#include "MakerLinks.h"
#include "ProgramIcon.h"
#include "ScreenCursor.h"

namespace {

const QColor kBackground(238, 238, 238);
const QString kAuthor = QStringLiteral("Tallowpad 开发组");

void FillBackground(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, kBackground);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Static texts size themselves to their text. Qt does that as the box is
// first shown, for a child that was never resized: measuring the texts here
// would load their fonts while the program starts, for a box that may never
// be opened.
QLabel* Detail(const QString& text, const char* name, int left, int top, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->move(left, top);
  return label;
}

// Where a window's frame stands when centred on its screen, for frame
// margins `margins`.
QRect CentredFrame(const QWidget& window, const QScreen& display, const QMargins& margins) {
  QRect frame(QPoint(0, 0), window.size().grownBy(margins));
  frame.moveCenter(display.geometry().center());
  return frame;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("关于"));
  setWindowIcon(::ProgramIcon());
  setFont(SansFont(11));
  FillBackground(this);
  setFixedSize(298, 193);

  Panel1 = new TPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(8, 8, 281, 153);
  // A lowered outer edge with a raised inner edge inside it.
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(0);
  FillBackground(Panel1);
  // Each handler of the box runs through RunHandler, so that an error is
  // shown where Qt calls it and never unwinds through Qt's signal delivery.
  connect(Panel1, &TPanel::mouseMoved, this, [this] { RunHandler([this] { Panel1MouseMove(); }); });

  BuildDetails();
  BuildLinks();

  OKButton = new QPushButton(QStringLiteral("确定"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(111, 164, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this,
          [this] { RunHandler([this] { OKButtonClick(); }); });
  OKButton->setFocus();
  NameControls(*this);
}

void TAboutBox::BuildDetails() {
  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(8, 8, 65, 57);
  ProgramIcon->setPixmap(QPixmap::fromImage(ProgramPicture(kBackground)));
  ProgramIcon->setScaledContents(true);

  StaticText4 = Detail(QStringLiteral("软件名称：Tallowpad"), "StaticText4", 96, 16, Panel1);
  StaticText5 = Detail(QStringLiteral("软件版本：") + QStringLiteral(TALLOWPAD_VERSION),
                       "StaticText5", 96, 48, Panel1);
  StaticText1 = Detail(QStringLiteral("作者: ") + kAuthor, "StaticText1", 8, 80, Panel1);
}

void TAboutBox::BuildLinks() {
  // The links take the box's own font: Panel1 hands it down.
  BuildMakerLinks(*this, Panel1, Panel1->font(), 8, 104, 128);
  FillBackground(StaticText3);
}

void TAboutBox::StaticText2Click() {
  OpenLink(FeedbackMailLink());
}

void TAboutBox::StaticText3Click() {
  OpenLink(HomePageLink());
}

void TAboutBox::StaticText2MouseMove() {
  SetScreenCursorHand();
}

void TAboutBox::StaticText3MouseMove() {
  SetScreenCursorHand();
}

void TAboutBox::Panel1MouseMove() {
  SetScreenCursorDefault();
}

void TAboutBox::OKButtonClick() {
  accept();
}

// Without a cancel button Esc does nothing; the base class would close.
void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Centred on the screen at every showing, frame and all, wherever the main
// window stands.
void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || screen() == nullptr) return;
  PlaceFrame(*this, [this](const QMargins& margins) {
    const QScreen* display = screen();
    return display != nullptr ? CentredFrame(*this, *display, margins).topLeft() : pos();
  });
}
