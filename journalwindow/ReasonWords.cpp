#include "ReasonWords.h"

#include <iterator>

namespace {

using Reason = journal::JournalError::Reason;

struct Words {
  Reason reason;
  const char* words;  // UTF-8
};

// Every reason but Other, which the journal's own line says.
constexpr Words kWords[] = {
    {Reason::NoHome, "找不到用户的主文件夹，无处存放练习记录"},
    {Reason::NoFolder, "无法建立存放练习记录的文件夹"},
    {Reason::NoJournal, "还没有练习记录"},
    {Reason::FolderInPlace, "记录文件的位置上是一个文件夹，不是练习记录"},
    {Reason::NotAFile, "记录文件的位置上不是普通文件，不是练习记录"},
    {Reason::NotAJournal, "这不是本程序的练习记录文件"},
    {Reason::Damaged, "文件已损坏"},
    {Reason::Locked, "文件正被另一个程序占用"},
    {Reason::ReadOnly, "文件是只读的，无法写入"},
    {Reason::NoAccess, "没有打开这个文件的权限"},
    {Reason::DiskFull, "磁盘已满"},
    {Reason::OlderVersion, "文件由旧版本写成，而且无法更新它"},
    {Reason::LaterVersion, "练习记录由更新版本的程序写成，这里不会改动它"},
    {Reason::Moved, "记录文件在打开之后被移走、删除或替换了"},
    {Reason::PathTooLong, "记录文件的路径太长，SQLite 打不开这么长路径的文件"},
};
static_assert(std::size(kWords) == static_cast<size_t>(Reason::Other));

}  // namespace

QString ReasonInWords(Reason reason, const std::string& what) {
  for (const Words& w : kWords) {
    if (w.reason == reason) return QString::fromUtf8(w.words);
  }
  return QString::fromStdString(what);
}

QString ReasonInWords(const std::exception& e) {
  const auto* failed = dynamic_cast<const journal::JournalError*>(&e);
  return ReasonInWords(failed != nullptr ? failed->reason() : Reason::Other, e.what());
}
