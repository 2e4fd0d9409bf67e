#include "export/package_build.h"
#include "platform/i18n.h"

#include <functional>

#include "export/description.h"
#include "export/package_check.h"
#include "export/text_lines.h"
#include "export/skin_export.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace tw {

std::vector<std::string> PackageScriptLines(const std::string& playerDir) {
  std::vector<std::string> lines{"&EN",
                                 "",
                                 "#{\"MP3Player_Taliwen\"},(0x101F75EC),1,03,0",
                                 "",
                                 "(0x101F6F88), 0, 0, 0, {\"Series60ProductID\"}",
                                 ""};
  const std::string app = "e:\\system\\apps\\Mp3Player\\";
  for (const char* f : {"siemens_iw.png", "siemens_iw.txt"}) {
    lines.push_back("\"" + playerDir + f + "\"-\"" + app + "skins\\" + f + "\",FF");
  }
  for (const std::string_view name : kPlayerFileNames) {
    const std::string f(name);
    lines.push_back("\"" + playerDir + f + "\"-\"" + app + f + "\",FF");
  }
  return lines;
}

std::vector<std::string> MissingPlayerFiles(const std::string& folder) {
  std::vector<std::string> missing;
  for (const std::string_view f : kPlayerFileNames) {
    if (!fs::IsFile(fs::ResolvePath(folder, std::string(f)))) missing.emplace_back(f);
  }
  return missing;
}

namespace {

// The working folder goes at close: a package that could not be copied to its name is kept where
// the skins are, under a name of its own (an earlier file there stays), or nowhere is promised.
std::string KeepPackage(const WorkFolders& folders, const std::string& package, const std::string& target) {
  const std::string files = folders.ExeDir + "Files/";
  fs::CreateDir(files);
  const auto slash = target.rfind('/');
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty() || name == ".SIS") name = "MP3_SX1.SIS";
  const auto dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string extension = name.substr(stem.size());
  for (int n = 1; n <= 100; ++n) {
    const std::string path = files + (n == 1 ? name : stem + " (" + std::to_string(n) + ")" + extension);
    if (path == target || fs::KindOf(path) != fs::Kind::Missing) continue;
    try {
      fs::CopyFileReplacing(package, path, fs::Durability::Synced);
      return path;
    } catch (const Error&) {
      return {};
    }
  }
  return {};
}

std::string Build(Document& document, const std::function<std::string()>& chooseTarget, Shell& shell, Waiter& waiter,
                  InfoPanel& panel, int waitMs) {
  RequireComposedSheet(document);
  const std::string& dir = document.folders.PlayerDir;
  // Without the player's own files no package can be built: said before a name is asked for.
  // Files put into the player folder since start-up are taken as start-up takes them.
  std::vector<std::string> copyFailures = document.folders.copyFailures;
  if (!MissingPlayerFiles(dir).empty()) {
    copyFailures.clear();
    CopyTree(document.folders.PlayerSourceDir, dir, &copyFailures);
  }
  if (const std::vector<std::string> missing = MissingPlayerFiles(dir); !missing.empty()) {
    std::string list;
    for (const std::string& f : missing) list += (list.empty() ? "" : ", ") + f;
    std::string why;
    for (const std::string& f : copyFailures) why += "\n" + f;
    throw Error(Fill(Tr("tw", "Пакет не собрать: нет файлов плеера (%1). Скопируйте их с телефона (папка "
                              "e:\\system\\apps\\Mp3Player\\) в папку \"%2\""),
                     {list, document.folders.PlayerSourceDir}) +
                (why.empty() ? "" : "\n" + Tr("tw", "Не удалось скопировать:") + why));
  }
  const std::string package = dir + "MP3.SIS";
  // What an earlier build left must not pass for this one's result.
  fs::RemoveFile(fs::ResolvePath(dir, "MP3.SIS"));
  SaveSheetAsPng(document, dir + "siemens_iw.png");
  WriteSkinDescription(document.state, dir + "siemens_iw.txt");

  std::string target = chooseTarget();
  // A name without a folder (a dialog cancelled before any name was given) is the player
  // folder's, as it always was; the program's current folder is never moved there.
  if (target[0] != '/' && fs::IsDirectory(document.folders.PlayerSourceDir)) target = document.folders.PlayerSourceDir + target;

  WriteLines(dir + "MP3.pkg", PackageScriptLines(dir));
  WriteLines(dir + "Startmakesis.bat", {"makesis.exe MP3.pkg"});

  // The batch file stays beside the script as it always was; the tool itself is started from its
  // argument list, so no character of a path can change what runs.
  const std::string program = process::FindTool("makesis.exe", dir);
  if (program.empty()) throw Error(Fill(Tr("tw", "Пакет не создан. %1"), {process::ToolNotFoundText("makesis.exe", dir)}));
  const std::string log = dir + "Startmakesis.log";
  int startError = 0;
  process::Child tool = shell.StartWatched({program, "MP3.pkg"}, dir, log, &startError);
  if (!tool.Started()) {
    throw Error(Fill(Tr("tw", "Пакет не создан. Программа %1 не запустилась: %2"), {program, ErrnoText(startError)}));
  }
  panel.AppendLine(Tr("tw", "Создаётся пакет..."));
  auto notMade = [&](const std::string& why) {
    panel.AppendLine(Tr("tw", "Пакет не создан!"));
    const std::string said = process::LogTail(log);
    return Error(Fill(Tr("tw", "Пакет не создан: %1. %2"),
                      {why, said.empty() ? Tr("tw", "Программа makesis ничего не сообщила")
                                         : Tr("tw", "Сообщения программы makesis:") + "\n" + said}));
  };

  // The package is the tool's only once the tool has ended: a file that has appeared may still
  // be in writing. Whatever the tool left running ends with it.
  const WaitResult waited = waiter.WaitUntil([&] { return !tool.Running(); }, waitMs);
  if (waited == WaitResult::Cancelled) {
    // The program is closing: no error box may hold it up.
    tool.Stop();
    panel.AppendLine(Tr("tw", "Пакет не создан!"));
    return {};
  }
  if (waited == WaitResult::TimedOut) {
    tool.Stop();
    panel.AppendLine(Tr("tw", "Пакет не создан!"));
    throw Error(Fill(Tr("tw", "Пакет не создан: программа makesis не закончила работу за %1 с и остановлена"),
                     {std::to_string(waitMs / 1000)}));
  }
  if (tool.Signal() != 0) {
    throw notMade(Fill(Tr("tw", "программа makesis остановлена сигналом %1"), {std::to_string(tool.Signal())}));
  }
  if (tool.ExitCode() != 0) {
    throw notMade(Fill(Tr("tw", "программа makesis завершилась с кодом %1"), {std::to_string(tool.ExitCode())}));
  }
  if (!fs::IsFile(package)) throw notMade(Tr("tw", "программа makesis завершилась, не создав MP3.SIS"));
  if (const std::string fault = PackageFault(package); !fault.empty()) {
    throw notMade(Fill(Tr("tw", "MP3.SIS, записанный программой makesis, не является целым пакетом (%1)"), {fault}));
  }

  // Through a temporary file and a rename: a package of that name stays as it was when the copy
  // fails, and a copy that failed once fails again, so it is not retried.
  try {
    fs::CopyFileReplacing(package, target, fs::Durability::Synced);
  } catch (const Error& err) {
    const std::string kept = KeepPackage(document.folders, package, target);
    throw Error(kept.empty() ? Fill(Tr("tw", "Пакет создан, но не скопирован. %1"), {err.what()})
                             : Fill(Tr("tw", "Пакет создан, но не скопирован. %1. Он сохранён в %2"), {err.what(), kept}));
  }
  panel.AppendLine(Tr("tw", "Файл сохранен!"));
  return target;
}

}  // namespace

std::string BuildSkinPackage(Document& document, SaveDialog& saveDialog, Shell& shell, Waiter& waiter, InfoPanel& panel,
                             int waitMs) {
  return Build(
      document,
      [&] {
        // A cancel goes on with the last name confirmed in this run.
        saveDialog.Execute();
        return saveDialog.FileName() + ".SIS";
      },
      shell, waiter, panel, waitMs);
}

void BuildSkinPackageAt(Document& document, const std::string& target, Shell& shell, Waiter& waiter, InfoPanel& panel,
                        int waitMs) {
  Build(document, [&] { return target; }, shell, waiter, panel, waitMs);
}

}  // namespace tw
