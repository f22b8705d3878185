#include "Links.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

QString FeedbackMailAddress() {
  return QStringLiteral(TALLOWPAD_FEEDBACK_MAIL);
}

QString HomePageAddress() {
  return QStringLiteral(TALLOWPAD_HOME_PAGE);
}

QString FeedbackMailLink() {
  return QStringLiteral("mailto:") + FeedbackMailAddress() +
         QStringLiteral("?subject=谢谢你的回复&body=请在这儿写下你的建议或意见！");
}

QString HomePageLink() {
  return HomePageAddress() + QStringLiteral("/");
}

// The opener gets the link as one argument, never through a shell; Qt
// percent-encodes what is not ASCII as UTF-8, the form every mail program and
// browser on the desktop reads. Its result says nothing useful (it does not
// wait for the opener), and a missing opener is not the user's concern here.
void OpenLink(const QString& link) {
  QDesktopServices::openUrl(QUrl(link));
}

TStaticText::TStaticText(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setMouseTracking(true);
}

void TStaticText::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void TStaticText::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit clicked();
}

void TStaticText::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  emit mouseMoved();
}

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  setMouseTracking(true);
}

// Children that track the mouse (radio buttons do, for their hover look)
// pass on the moves they do not use; those are not over the free area.
void TPanel::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (childAt(event->position().toPoint()) == nullptr) emit mouseMoved();
}
