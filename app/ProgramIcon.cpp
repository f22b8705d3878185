#include "ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSvgRenderer>
#include <array>

// The resources live in a static library: naming the initialiser here makes
// the linker keep them in every program that draws the icon. The macro must
// stand outside any namespace.
static void LoadIconResources() {
  static bool loaded = false;
  if (loaded) return;
  Q_INIT_RESOURCE(icons);
  loaded = true;
}

namespace {

const QString kDrawing = QStringLiteral(":/icons/tallowpad.svg");

// Parsed once: every window of the program draws the gear at start-up.
QSvgRenderer& Drawing() {
  LoadIconResources();
  static QSvgRenderer renderer(kDrawing);
  return renderer;
}

void Draw(QImage& image, const QRectF& box) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  Drawing().render(&painter, box);
}

QImage Render(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  Draw(image, QRectF(0, 0, size, size));
  return image;
}

// Kept as images, not pixmaps: they outlive the application object.
const std::array<QImage, 3>& IconImages() {
  static const std::array<QImage, 3> images{Render(16), Render(32), Render(48)};
  return images;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (const QImage& image : IconImages()) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

QImage ProgramPicture(const QColor& background) {
  constexpr int kWidth = 61;
  constexpr int kHeight = 53;
  QImage image(kWidth, kHeight, QImage::Format_RGB888);
  image.fill(background);
  Draw(image, QRectF((kWidth - kHeight) / 2.0, 0, kHeight, kHeight));
  return image;
}
