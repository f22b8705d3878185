#include "JournalApplication.h"

#include <QApplication>

#include "Fonts.h"
#include "ProgramIcon.h"
#include "QtTranslations.h"

void SetUpJournalApplication() {
  SetUpFonts();
  // The window's text is Chinese, digits and a few Latin words, none of
  // which needs OpenType shaping: laid out from the fonts' character maps
  // (and their kerning tables), its first lines take a fraction of the time
  // HarfBuzz takes to plan each font's substitution and positioning tables
  // and to run them. The glyphs drawn are the same. Text of a script that
  // needs shaping is still shaped. The chart and the dialogs take the
  // application's font, and with it this.
  QFont font = QApplication::font();
  font.setStyleStrategy(QFont::PreferNoShaping);
  QApplication::setFont(font);
  QApplication::setWindowIcon(ProgramIcon());
  LoadQtTranslations();
}
