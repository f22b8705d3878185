// Build-time tool: renders the gear drawing at the sizes the program shows
// and writes them as C++ arrays of premultiplied ARGB pixels, so that the
// program neither parses nor renders SVG (nor loads Qt SVG) at start-up.
//
//   render_icons DRAWING.svg OUTPUT.cpp
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>
#include <cstdio>
#include <fstream>

namespace {

QImage Render(QSvgRenderer& drawing, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  drawing.render(&painter, QRectF(0, 0, size, size));
  return image;
}

void Write(std::ofstream& out, const char* name, const QImage& image) {
  out << "extern const uint32_t " << name << "[] = {";
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      char pixel[16];
      std::snprintf(pixel, sizeof pixel, "0x%08x,", line[x]);
      out << ((x % 8) == 0 ? "\n    " : " ") << pixel;
    }
  }
  out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_icons DRAWING.svg OUTPUT.cpp\n");
    return 2;
  }
  QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
  if (!drawing.isValid()) {
    std::fprintf(stderr, "render_icons: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "// Rendered from the gear drawing by render_icons at build time.\n"
         "#include <cstdint>\n\n";
  Write(out, "kGear16", Render(drawing, 16));
  Write(out, "kGear32", Render(drawing, 32));
  Write(out, "kGear48", Render(drawing, 48));
  Write(out, "kGear53", Render(drawing, 53));
  out.close();
  return out ? 0 : 1;
}
