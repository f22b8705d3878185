#include "JournalApplication.h"

#include <QApplication>

#include "Fonts.h"
#include "ProgramIcon.h"
#include "QtTranslations.h"

void SetUpJournalApplication() {
  SetUpFonts();
  QApplication::setWindowIcon(ProgramIcon());
  LoadQtTranslations();
}
