#include "Programs.h"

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

// The first of `candidates` that is a program.
QString FirstProgram(const QStringList& candidates) {
  for (const QString& candidate : candidates) {
    const QFileInfo file(candidate);
    if (file.isFile() && file.isExecutable()) return file.canonicalFilePath();
  }
  return {};
}

}  // namespace

QString JournalWindowProgram() {
  const QString folder = ThisProgramFolder();
  return FirstProgram({folder + QLatin1Char('/') + kProgramName,
                       folder + QStringLiteral("/" TALLOWPAD_LIBEXEC_FROM_BIN "/") + kProgramName});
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

QString DrillProgram(const QString& folder) {
  const QString from = folder.isEmpty() ? ThisProgramFolder() : folder;
  const QString name = QStringLiteral("tallowpad");
  return FirstProgram({from + QLatin1Char('/') + name,
                       from + QStringLiteral("/" TALLOWPAD_BIN_FROM_LIBEXEC "/") + name});
}

bool StartTargetedPractice(const QString& program) {
  return !program.isEmpty() && QProcess::startDetached(program, {QStringLiteral("--targeted")});
}

bool StartExam(const QString& program) {
  return !program.isEmpty() && QProcess::startDetached(program, {QStringLiteral("--exam")});
}
