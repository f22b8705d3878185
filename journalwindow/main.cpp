#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <future>
#include <string>

#include "CommandLine.h"
#include "Fonts.h"
#include "Journal.h"
#include "JournalApplication.h"
#include "JournalReading.h"
#include "PlatformChoice.h"
#include "journalForm.h"

// The practice journal's window as a program of its own, so that the drill
// never loads the chart library: `tallowpad --journal` and the drill's
// context menu start it.
int main(int argc, char* argv[]) {
  SetApplicationIdentity();
  ChooseDisplayPlatform();
  // The journal is read while Qt starts, loads its fonts and builds the
  // window, which then shows what was read.
  const std::string path = journal::JournalPath();
  std::future<JournalReading> reading =
      std::async(std::launch::async, [path] { return ReadJournal(path); });
  // Fontconfig reads some fifty files of configuration and its caches
  // the first time it is asked for a font: asked here, on a thread, it is
  // done by the time the window is.
  std::future<void> fonts = std::async(std::launch::async, LoadFontConfiguration);
  // Qt's first long step is loading its platform plugin and the score of
  // libraries it needs, on this thread, where nothing else can go on
  // meanwhile: they are loaded on a thread of their own from here. (The
  // arguments are read here: the application object takes its own out of
  // argv as it is made.)
  std::future<void> display =
      std::async(std::launch::async,
                 [plugin = DisplayPluginToPreload(ProgramArguments(argc, argv),
                                                  QProcessEnvironment::systemEnvironment())] {
                   PreloadLibrary(plugin);
                 });
  QApplication app(argc, argv);
  // The style draws its group boxes from an image whose reader first loads
  // every image format plugin, milliseconds in the middle of the first
  // paint: the plugins are loaded here, on a thread, while the window is
  // built.
  std::future<void> plugins = std::async(std::launch::async, [] {
    QByteArray png;
    QBuffer written(&png);
    written.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&written, "PNG");
    QBuffer read(&png);
    QImageReader(&read).read();
  });
  SetUpJournalApplication();
  TfrmJournal window(path, std::move(reading));
  window.show();
  return QApplication::exec();
}
