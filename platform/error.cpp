/*
 * Turns an errno value and a path into a Russian sentence and wraps it in Error. OpenError and
 * CreateError take their cause from CauseText, which for a missing path looks along its folders on
 * the disk and otherwise uses the plain table of ErrnoText. The disk is asked anew at that time,
 * so the answer describes what stands there when the message is made. The error code comes in as a
 * parameter, since the system calls made here can overwrite errno.
 */
#include "platform/error.h"
#include "platform/i18n.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace tw {

std::string ErrnoText(int err) {
  switch (err) {
    case ENOENT: return Tr("tw", "нет такого файла");
    case EACCES:
    case EPERM: return Tr("tw", "нет доступа");
    case ENOSPC: return Tr("tw", "нет места на диске");
    case EDQUOT: return Tr("tw", "исчерпана дисковая квота");
    case EROFS: return Tr("tw", "файловая система только для чтения");
    case EISDIR: return Tr("tw", "это папка, а не файл");
    case ENOTDIR: return Tr("tw", "часть пути не является папкой");
    case EEXIST: return Tr("tw", "такой файл уже есть");
    case ENAMETOOLONG: return Tr("tw", "слишком длинное имя");
    case ELOOP: return Tr("tw", "слишком много символических ссылок в пути");
    case EMFILE:
    case ENFILE: return Tr("tw", "открыто слишком много файлов");
    case EIO: return Tr("tw", "ошибка ввода-вывода на диске");
    case EFBIG: return Tr("tw", "файл слишком велик");
    case ETXTBSY:
    case EBUSY: return Tr("tw", "файл занят");
    case ENOMEM: return Tr("tw", "не хватает памяти");
    case EXDEV: return Tr("tw", "файлы лежат на разных дисках");
    case ENXIO:
    case ENODEV: return Tr("tw", "нет такого устройства");
    case ENOEXEC: return Tr("tw", "файл не является программой");
    case E2BIG: return Tr("tw", "слишком длинная командная строка");
    case EAGAIN: return Tr("tw", "система временно не может выполнить запрос");
    case EINVAL: return Tr("tw", "недопустимый запрос");
    default: return Fill(Tr("tw", "системная ошибка %1"), {std::to_string(err)});
  }
}

namespace {

// Keeps the closing slash: "/a/b/" gives "/a/", and a bare name gives "". The root gives itself,
// so a loop over parents ends there only because "/" is a folder.
std::string Parent(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return "";
  return p.substr(0, slash + 1);
}

bool IsFolder(const std::string& dir) {
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What stands at path, which is there and is no folder: "файл" or a wider word.
std::string WhatIsThere(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";
  if (S_ISDIR(st.st_mode)) return "";
  return S_ISREG(st.st_mode) ? "файл" : "не папка";
}

std::string Unslashed(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

std::string NotAFolderText(const std::string& path) {
  // With a closing slash stat fails with ENOTDIR when a file stands there, so the slash goes first
  // or the file would not be seen.
  const std::string what = WhatIsThere(Unslashed(path));
  if (what.empty()) return "";
  // The word from WhatIsThere only picks the message, so the two literals must stay the same.
  return Fill(what == "файл" ? Tr("tw", "%1 — это файл, а не папка") : Tr("tw", "%1 — это не папка"), {Unslashed(path)});
}

std::string MissingFolderText(const std::string& path) {
  // Walk up to the deepest folder that is there; the one below it is what is missing, or what
  // stands in its place.
  std::string missing;
  // With only "/a" there, "/a/b/c/d.txt" tries "/a/b/c/", then "/a/b/", and stops at "/a/",
  // leaving "/a/b/" in missing.
  for (std::string dir = Parent(path); !dir.empty() && !IsFolder(dir); dir = Parent(dir)) missing = dir;
  if (missing.empty()) return "";
  if (const std::string there = NotAFolderText(missing); !there.empty()) return there;
  const std::string above = Parent(missing);
  std::string text = Fill(Tr("tw", "папки %1 нет"), {missing});
  struct statvfs vfs {};
  // Read-only is asked first: access would refuse W_OK there too, and the message would blame
  // permissions. A relative path whose first folder is missing has no folder above it and gets no
  // reason.
  if (!above.empty() && ::statvfs(above.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) {
    text += Fill(Tr("tw", ", и её нельзя создать: %1"), {ErrnoText(EROFS)});
  } else if (!above.empty() && ::access(above.c_str(), W_OK | X_OK) != 0) {
    text += Fill(Tr("tw", ", и её нельзя создать: нет доступа к папке %1"), {above});
  }
  return text;
}

std::string CauseText(const std::string& path, int err) {
  // Only these two codes can mean a gap in the folders on the way; the others skip the walk.
  if (err == ENOENT || err == ENOTDIR) {
    const std::string folder = MissingFolderText(path);
    if (!folder.empty()) return folder;
  }
  return ErrnoText(err);
}

Error OpenError(const std::string& path, int err) {
  return Error(Fill(Tr("tw", "Не удалось открыть файл \"%1\": %2"), {path, CauseText(path, err)}));
}

Error CreateError(const std::string& path, int err) {
  return Error(Fill(Tr("tw", "Не удалось записать файл \"%1\": %2"), {path, CauseText(path, err)}));
}

Error NotRegularFileError(const std::string& path) {
  return Error(Fill(Tr("tw", "Не удалось открыть файл \"%1\": не обычный файл"), {path}));
}

}  // namespace tw
