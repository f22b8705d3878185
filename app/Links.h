#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>

class QMouseEvent;

// The two links of the start choice dialog and the About box.
QString FeedbackMailAddress();
QString HomePageAddress();
QString FeedbackMailLink();  // "mailto:" + address + subject and body
QString HomePageLink();      // address + "/"

// Hands a link to the desktop's opener; a failure is ignored.
void OpenLink(const QString& link);

// A static text that reports a click (press and release of the left button
// on it) and every mouse move over it, whether a button is down or not. The
// moves stop here: they never reach the panel beneath.
class TStaticText : public QLabel {
  Q_OBJECT
 public:
  explicit TStaticText(const QString& text, QWidget* parent = nullptr);

 signals:
  void clicked();
  void mouseMoved();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

// A panel that reports the mouse moves over its free area, never those over
// a child.
class TPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* parent = nullptr);

 signals:
  void mouseMoved();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};
