#include "Fonts.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QByteArray>
#include <QFontDatabase>
#include <QStringList>

namespace {

const QString kSansFamily = QStringLiteral("MS Sans Serif");
const QString kLishuFamily = QStringLiteral("隶书");
// Named outright: under a C locale the fallback for Han glyphs would be the
// Japanese cut of the same face.
const QString kHanFamily = QStringLiteral("Noto Sans CJK SC");
const QString kBrushFamily = QStringLiteral("LXGW WenKai");

QFont MakeFont(const QString& family, int pixelHeight, bool bold) {
  QFont font(family);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

// The real family that fontconfig gives for a family name or an alias such
// as "Sans Serif", as Qt's own lookup resolves it. Asked of fontconfig
// directly: through Qt this meant a font engine of its own, built and
// measured before anything else at start-up.
QString RealFamily(const QString& family) {
  const QByteArray name = family.toUtf8();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  QString real = family;
  FcChar8* matched = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch) {
    real = QString::fromUtf8(reinterpret_cast<const char*>(matched));
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return real;
}

}  // namespace

void SetUpFonts() {
  // The system face is a fontconfig alias such as "Sans Serif"; a substitute
  // must be a real family, or the lookup skips it.
  const QString systemSans =
      RealFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  QFont::insertSubstitutions(kSansFamily, QStringList{systemSans, kHanFamily});
  QFont::insertSubstitutions(kLishuFamily, QStringList{kBrushFamily, kHanFamily});
  QApplication::setFont(SansFont(11));
}

QFont SansFont(int pixelHeight, bool bold) {
  return MakeFont(kSansFamily, pixelHeight, bold);
}

QFont LishuFont(int pixelHeight, bool bold) {
  QFont font = MakeFont(kLishuFamily, pixelHeight, bold);
  // The brush face carries no hinting of its own. Light hinting would run
  // FreeType's auto-hinter on it, which first reads and measures a hundred
  // and more reference glyphs spread over the whole file (milliseconds at
  // start-up and 3 MiB of the file kept in memory) to move outlines by a
  // fraction of a pixel; its advances are the unhinted ones either way.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}
