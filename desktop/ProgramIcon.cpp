#include "ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <cstdint>

// The gear at 16, 32, 48 and 53 pixels square, premultiplied ARGB, rendered
// from icons/tallowpad.svg when the program is built (icons/render_icons.cpp):
// every window shows the icon as it comes up, and parsing and rendering the
// drawing then cost more than the rest of building a window.
extern const uint32_t kGear16[];
extern const uint32_t kGear32[];
extern const uint32_t kGear48[];
extern const uint32_t kGear53[];

namespace {

// Reads the pixels where they are; a copy is made only to change them.
QImage Gear(const uint32_t* pixels, int size) {
  return QImage(reinterpret_cast<const uchar*>(pixels), size, size,
                QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(Gear(kGear16, 16)));
  icon.addPixmap(QPixmap::fromImage(Gear(kGear32, 32)));
  icon.addPixmap(QPixmap::fromImage(Gear(kGear48, 48)));
  return icon;
}

QImage ProgramPicture(const QColor& background) {
  constexpr int kWidth = 61;
  constexpr int kHeight = 53;
  QImage image(kWidth, kHeight, QImage::Format_RGB888);
  image.fill(background);
  QPainter painter(&image);
  painter.drawImage(QPoint((kWidth - kHeight) / 2, 0), Gear(kGear53, kHeight));
  return image;
}
