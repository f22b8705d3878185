#include "ExamCandidate.h"

#include <sys/stat.h>

#include <cerrno>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "Reglib.h"

namespace {

const QString kNameKey = QStringLiteral("candidate");

// The drill's settings folder, made private to the user as the store makes
// it when it is missing.
bool MakeFolder(const QString& folder) {
  QByteArray path = QFile::encodeName(folder);
  for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
    const QByteArray part = slash < 0 ? path : path.left(slash);
    if (mkdir(part.constData(), 0700) != 0 && errno != EEXIST) return false;
    if (slash < 0) break;
  }
  return QFileInfo(folder).isDir();
}

}  // namespace

QString ExamSettingsPath() {
  const QString store = QString::fromStdString(RegistryStorePath());
  if (store.isEmpty()) return QString();
  return QFileInfo(store).absolutePath() + QStringLiteral("/exam.ini");
}

QString CleanCandidate(const QString& name) {
  QString clean;
  for (const QChar c : name) {
    clean += c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                     c == QChar::ParagraphSeparator
                 ? QChar(QLatin1Char(' '))
                 : c;
  }
  return clean.simplified().left(kCandidateLength).trimmed();
}

QString LoadCandidate() {
  QFile file(ExamSettingsPath());
  if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return QString();
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals > 0 && line.left(equals).trimmed() == kNameKey) {
      return CleanCandidate(line.mid(equals + 1));
    }
  }
  return QString();
}

bool SaveCandidate(const QString& name) {
  const QString path = ExamSettingsPath();
  if (path.isEmpty() || !MakeFolder(QFileInfo(path).absolutePath())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString text = QStringLiteral("# Tallowpad: the keypad exam's own settings\n%1=%2\n")
                           .arg(kNameKey, CleanCandidate(name));
  file.write(text.toUtf8());
  return file.commit();
}
