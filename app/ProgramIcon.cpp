#include "ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSvgRenderer>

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

void Draw(QImage& image, const QRectF& box) {
  LoadIconResources();
  QSvgRenderer renderer(kDrawing);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, box);
}

QImage Render(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  Draw(image, QRectF(0, 0, size, size));
  return image;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(QPixmap::fromImage(Render(size)));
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
