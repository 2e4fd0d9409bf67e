#include "platform/error.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace tw {

std::string ErrnoText(int err) {
  switch (err) {
    case ENOENT: return "нет такого файла";
    case EACCES:
    case EPERM: return "нет доступа";
    case ENOSPC: return "нет места на диске";
    case EDQUOT: return "исчерпана дисковая квота";
    case EROFS: return "файловая система только для чтения";
    case EISDIR: return "это папка, а не файл";
    case ENOTDIR: return "часть пути не является папкой";
    case EEXIST: return "такой файл уже есть";
    case ENAMETOOLONG: return "слишком длинное имя";
    case ELOOP: return "слишком много символических ссылок в пути";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case EIO: return "ошибка ввода-вывода на диске";
    case EFBIG: return "файл слишком велик";
    case ETXTBSY:
    case EBUSY: return "файл занят";
    case ENOMEM: return "не хватает памяти";
    case EXDEV: return "файлы лежат на разных дисках";
    case ENXIO:
    case ENODEV: return "нет такого устройства";
    case ENOEXEC: return "файл не является программой";
    case E2BIG: return "слишком длинная командная строка";
    case EAGAIN: return "система временно не может выполнить запрос";
    case EINVAL: return "недопустимый запрос";
    default: return "системная ошибка " + std::to_string(err);
  }
}

namespace {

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
  const std::string what = WhatIsThere(Unslashed(path));
  if (what.empty()) return "";
  return Unslashed(path) + (what == "файл" ? " — это файл, а не папка" : " — это не папка");
}

std::string MissingFolderText(const std::string& path) {
  // Walk up to the deepest folder that is there; the one below it is what is missing, or what
  // stands in its place.
  std::string missing;
  for (std::string dir = Parent(path); !dir.empty() && !IsFolder(dir); dir = Parent(dir)) missing = dir;
  if (missing.empty()) return "";
  if (const std::string there = NotAFolderText(missing); !there.empty()) return there;
  const std::string above = Parent(missing);
  std::string text = "папки " + missing + " нет";
  struct statvfs vfs {};
  if (!above.empty() && ::statvfs(above.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) {
    text += ", и её нельзя создать: " + ErrnoText(EROFS);
  } else if (!above.empty() && ::access(above.c_str(), W_OK | X_OK) != 0) {
    text += ", и её нельзя создать: нет доступа к папке " + above;
  }
  return text;
}

std::string CauseText(const std::string& path, int err) {
  if (err == ENOENT || err == ENOTDIR) {
    const std::string folder = MissingFolderText(path);
    if (!folder.empty()) return folder;
  }
  return ErrnoText(err);
}

Error OpenError(const std::string& path, int err) {
  return Error("Не удалось открыть файл \"" + path + "\": " + CauseText(path, err));
}

Error CreateError(const std::string& path, int err) {
  return Error("Не удалось записать файл \"" + path + "\": " + CauseText(path, err));
}

Error NotRegularFileError(const std::string& path) {
  return Error("Не удалось открыть файл \"" + path + "\": не обычный файл");
}

}  // namespace tw
