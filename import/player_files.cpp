/*
 * Takes the MP3 player's files out of an installation package and puts them into a folder.
 * ReadPlayerFiles does the reading and checking in memory, and WritePlayerFiles compares the
 * result with the folder, asks once about files that differ, and writes. TakePlayerFiles joins the
 * two, so a package that is refused leaves the folder untouched. The overloads with WorkFolders
 * also carry the result on from PlayerSourceDir to PlayerDir.
 */
#include "import/player_files.h"
#include "platform/i18n.h"

#include <algorithm>
#include <optional>

#include "import/sis_package.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "tools/makesis/sis_format.h"

namespace tw {

namespace {

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// No value means no file at that path, which callers treat differently from a file whose content
// differs.
std::optional<std::vector<std::uint8_t>> ExistingFile(const std::string& path) {
  if (!fs::IsFile(path)) return std::nullopt;
  try {
    return fs::ReadFile(path);
  } catch (const Error&) {
    return std::vector<std::uint8_t>();  // there but unreadable: differs from anything
  }
}

bool HasPlayerFile(const Package& package) {
  return std::any_of(kPlayerFileNames.begin(), kPlayerFileNames.end(), [&](std::string_view name) {
    return FindPackageFile(package, "\\mp3player\\" + std::string(name)).has_value();
  });
}

// The name of the first of a package's embedded packages that holds a player's file, as its
// maker named it (the tail of the source name). Only the first few are inflated, so a package of
// many embedded ones costs no more than those.
std::optional<std::string> EmbeddedWithPlayerFiles(const Package& package) {
  constexpr int kLooked = 4;
  int looked = 0;
  for (std::size_t i = 0; i < package.records.size() && looked < kLooked; ++i) {
    const PackageRecord& r = package.records[i];
    if (r.type != sis::kFileComponent) continue;
    // Counted before the attempt, so embedded packages that fail to open use up the limit too.
    ++looked;
    try {
      // Only copy 0 of the record is looked into, and the search goes one level deep: packages
      // inside the inner one are not opened in turn.
      const std::vector<std::uint8_t> inner = PackageFileData(package, FileCopy(package, i, 0));
      const std::string name = SourceName(package, r);
      if (!HasPlayerFile(ReadPackage(inner, name))) continue;
      // "C:\build\inner.sis" gives "inner.sis". A name ending in a backslash gives an empty
      // string, for which ReadPlayerFiles has a message without the name.
      return name.substr(name.find_last_of('\\') == std::string::npos ? 0 : name.find_last_of('\\') + 1);
    } catch (const Error&) {
      // Not readable: it cannot be said to hold them.
    }
  }
  return std::nullopt;
}

}  // namespace

PackagePlayerFiles ReadPlayerFiles(const std::string& packagePath) {
  const std::vector<std::uint8_t> bytes =
      fs::ReadFileAtMost(packagePath, kMaxPackageSize, Fill(Tr("tw", "Пакет \"%1\" слишком велик для пакета плеера"), {packagePath}));
  const Package package = ReadPackage(bytes, packagePath);

  // Everything is taken out and checked before anything is written.
  PackagePlayerFiles r;
  // A file absent from the package is only listed in missing, but one that is there and cannot be
  // unpacked throws and ends the whole reading. found and files stay in the same order.
  for (std::string_view name : kPlayerFileNames) {
    const std::optional<PackageFile> f = FindPackageFile(package, "\\mp3player\\" + std::string(name));
    if (!f) {
      r.missing.emplace_back(name);
      continue;
    }
    r.found.emplace_back(name);
    r.files.emplace_back(std::string(name), PackageFileData(package, *f));
  }
  // One player file is enough to go on. The embedded packages are inflated only when there is
  // none, to give a more helpful message.
  if (r.files.empty()) {
    if (const std::optional<std::string> inner = EmbeddedWithPlayerFiles(package)) {
      throw Error(inner->empty() ? Fill(Tr("tw", "Файлы плеера MP3 лежат не в самом пакете \"%1\", а во вложенном в него "
                                             "пакете: возьмите их из того пакета"),
                                        {packagePath})
                                 : Fill(Tr("tw", "Файлы плеера MP3 лежат не в самом пакете \"%1\", а во вложенном в него "
                                             "пакете \"%2\": возьмите их из того пакета"),
                                        {packagePath, *inner}));
    }
    throw Error(Fill(Tr("tw", "В пакете \"%1\" нет файлов плеера MP3 (e:\\system\\apps\\Mp3Player\\...)"), {packagePath}));
  }
  return r;
}

PlayerFilesResult WritePlayerFiles(const PackagePlayerFiles& taken, const std::string& targetDir,
                                   const ReplaceQuestion& ask) {
  PlayerFilesResult r;
  r.found = taken.found;
  r.missing = taken.missing;
  const auto& files = taken.files;

  const std::string dir = fs::WithSlash(targetDir);
  // This first pass only gathers names for the question; absent and identical files need no
  // answer.
  std::vector<std::string> differing;
  for (const auto& [name, data] : files) {
    const auto there = ExistingFile(fs::ResolvePath(dir, name));
    if (there && *there != data) differing.push_back(name);
  }
  ReplaceAnswer answer = ReplaceAnswer::Replace;
  // Without a callback, differing files are kept. When nothing differs the answer stays Replace
  // and nobody is asked.
  if (!differing.empty()) answer = ask ? ask(differing) : ReplaceAnswer::Keep;
  // Leaves before CreateDir, so cancelling does not even create the folder; found and missing are
  // already filled in.
  if (answer == ReplaceAnswer::Cancel) {
    r.cancelled = true;
    return r;
  }
  fs::CreateDir(dir);
  for (const auto& [name, data] : files) {
    // The folder may hold the name in another letter case: that file is the one replaced.
    const std::string path = fs::ResolvePath(dir, name);
    // Read again rather than remembered from the first pass, so the comparison uses what is on the
    // disk after the question was answered.
    const auto there = ExistingFile(path);
    if (there && *there == data) {
      r.same.push_back(name);
      continue;
    }
    // Keep holds back only files that exist; with one file differing and another absent, the
    // absent one is still written.
    if (there && answer == ReplaceAnswer::Keep) {
      r.kept.push_back(name);
      continue;
    }
    fs::ReplaceFile(path, data, fs::Durability::Synced);
    r.written.push_back(name);
  }
  return r;
}

PlayerFilesResult TakePlayerFiles(const std::string& packagePath, const std::string& targetDir,
                                  const ReplaceQuestion& ask) {
  return WritePlayerFiles(ReadPlayerFiles(packagePath), targetDir, ask);
}

PlayerFilesResult TakePlayerFiles(WorkFolders& folders, const std::string& packagePath, const ReplaceQuestion& ask) {
  // Checked before the package is read, so folders that are not ready fail first. The overload
  // called next checks again because it can also be called directly.
  RequireReady(folders);
  return WritePlayerFiles(folders, ReadPlayerFiles(packagePath), ask);
}

PlayerFilesResult WritePlayerFiles(WorkFolders& folders, const PackagePlayerFiles& taken, const ReplaceQuestion& ask) {
  RequireReady(folders);
  PlayerFilesResult r = WritePlayerFiles(taken, folders.PlayerSourceDir, ask);
  // Runs even if every file was the same or kept, so PlayerDir is brought up from PlayerSourceDir
  // each time except after a cancel.
  if (!r.cancelled) CopyTree(folders.PlayerSourceDir, folders.PlayerDir);
  return r;
}

std::string ReplaceQuestionText(const std::vector<std::string>& names) {
  return Fill(Tr("tw", "В папке MP3_Player уже есть другие файлы плеера: %1. Заменить их файлами из пакета?"), {Join(names)});
}

// A cancelled run gives an empty string. Otherwise the found names come first and each further
// part appears only if its list has names; written files are not listed separately.
std::string PlayerFilesReport(const PlayerFilesResult& r) {
  if (r.cancelled) return {};
  std::string s = Fill(Tr("tw", "Файлы плеера из пакета: найдены %1"), {Join(r.found)});
  if (!r.missing.empty()) s += Fill(Tr("tw", "; нет в пакете: %1"), {Join(r.missing)});
  if (!r.same.empty()) s += Fill(Tr("tw", "; уже были в папке такими же: %1"), {Join(r.same)});
  if (!r.kept.empty()) s += Fill(Tr("tw", "; оставлены прежние: %1"), {Join(r.kept)});
  return s + ".";
}

}  // namespace tw
