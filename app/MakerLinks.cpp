#include "MakerLinks.h"

#include <QColor>
#include <QPalette>

TStaticText* MakerLinkText(const QString& text, const char* name, QFont font, QPoint place,
                           QWidget* parent) {
  auto* link = new TStaticText(text, parent);
  link->setObjectName(QLatin1String(name));
  font.setUnderline(true);
  link->setFont(font);
  QPalette palette = link->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  link->setPalette(palette);
  link->move(place);
  return link;
}
