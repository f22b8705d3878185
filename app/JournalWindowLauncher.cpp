#include "JournalWindowLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFileInfo>
#include <QProcess>
#include <vector>

namespace {

const QString kProgramName = QStringLiteral("tallowpad-journal");
constexpr int kCannotStart = 1;

QString ThisProgramFolder() {
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

}  // namespace

QString JournalWindowProgram() {
  const QString folder = ThisProgramFolder();
  for (const QString& candidate :
       {folder + QLatin1Char('/') + kProgramName,
        folder + QStringLiteral("/" TALLOWPAD_LIBEXEC_FROM_BIN "/") + kProgramName}) {
    const QFileInfo file(candidate);
    if (file.isFile() && file.isExecutable()) return file.canonicalFilePath();
  }
  return {};
}

int ExecJournalWindow(const QStringList& arguments, QTextStream& err) {
  const QString program = JournalWindowProgram();
  if (program.isEmpty()) {
    err << "tallowpad: the journal window's program (" << kProgramName
        << ") is not installed beside tallowpad\n";
    err.flush();
    return kCannotStart;
  }
  std::vector<QByteArray> texts{program.toLocal8Bit()};
  for (const QString& argument : arguments.mid(1)) {
    if (argument != QStringLiteral("--journal") && argument != QStringLiteral("-journal")) {
      texts.push_back(argument.toLocal8Bit());
    }
  }
  std::vector<char*> argv;
  for (QByteArray& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  err.flush();
  execv(argv[0], argv.data());
  err << "tallowpad: cannot start " << program << ": " << strerror(errno) << '\n';
  err.flush();
  return kCannotStart;
}

bool StartJournalWindow() {
  const QString program = JournalWindowProgram();
  return !program.isEmpty() && QProcess::startDetached(program, {});
}
