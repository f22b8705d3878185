#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>

#include "Application.h"
#include "Links.h"

// A link's text: `font` underlined, in blue, at `place` on `parent`.
TStaticText* MakerLinkText(const QString& text, const char* name, QFont font, QPoint place,
                           QWidget* parent);

// The start choice dialog and the About box carry the same two links to the
// program's maker, `StaticText2` (mail) above `StaticText3` (web page), and
// handle them alike. Each handler runs through RunHandler, so that an error
// is shown where Qt calls it and never unwinds through Qt's signal delivery.
template <class Window>
void BuildMakerLinks(Window& window, QWidget* panel, const QFont& font, int left, int mailTop,
                     int webTop) {
  window.StaticText2 = MakerLinkText(QStringLiteral("Email: ") + FeedbackMailAddress(),
                                     "StaticText2", font, QPoint(left, mailTop), panel);
  window.StaticText3 = MakerLinkText(QStringLiteral("网址: ") + HomePageAddress(), "StaticText3",
                                     font, QPoint(left, webTop), panel);
  Window* const w = &window;
  QObject::connect(w->StaticText2, &TStaticText::clicked, w,
                   [w] { RunHandler([w] { w->StaticText2Click(); }); });
  QObject::connect(w->StaticText3, &TStaticText::clicked, w,
                   [w] { RunHandler([w] { w->StaticText3Click(); }); });
  QObject::connect(w->StaticText2, &TStaticText::mouseMoved, w,
                   [w] { RunHandler([w] { w->StaticText2MouseMove(); }); });
  QObject::connect(w->StaticText3, &TStaticText::mouseMoved, w,
                   [w] { RunHandler([w] { w->StaticText3MouseMove(); }); });
}
