#include "export/package_build.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "export/description.h"
#include "export/skin_export.h"
#include "platform/batch.h"
#include "platform/error.h"
#include "platform/fs.h"

namespace tw {

std::vector<std::string> PackageScriptLines(const std::string& playerDir) {
  static constexpr const char* kFiles[10][2] = {
      {"siemens_iw.png", "e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png"},
      {"siemens_iw.txt", "e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.txt"},
      {"Mp3Player.aif", "e:\\system\\apps\\Mp3Player\\Mp3Player.aif"},
      {"Mp3Player.app", "e:\\system\\apps\\Mp3Player\\Mp3Player.app"},
      {"Mp3Player.r01", "e:\\system\\apps\\Mp3Player\\Mp3Player.r01"},
      {"Mp3Player.r03", "e:\\system\\apps\\Mp3Player\\Mp3Player.r03"},
      {"Mp3Player_caption.r01", "e:\\system\\apps\\Mp3Player\\Mp3Player_caption.r01"},
      {"Mp3Player_caption.r03", "e:\\system\\apps\\Mp3Player\\Mp3Player_caption.r03"},
      {"mp3Player_data.mbm", "e:\\system\\apps\\Mp3Player\\mp3Player_data.mbm"},
      {"SIEMENSMP3DLL.dll", "e:\\system\\apps\\Mp3Player\\SIEMENSMP3DLL.dll"},
  };
  std::vector<std::string> lines{"&EN",
                                 "",
                                 "#{\"MP3Player_Taliwen\"},(0x101F75EC),1,03,0",
                                 "",
                                 "(0x101F6F88), 0, 0, 0, {\"Series60ProductID\"}",
                                 ""};
  for (const auto& f : kFiles) lines.push_back("\"" + playerDir + f[0] + "\"-\"" + f[1] + "\",FF");
  return lines;
}

namespace {

// A copy that fails is tried again while the wait lasts, unless the target's folder is missing or
// cannot be written, where trying again cannot help. False when the program is closing.
bool CopyPackage(const std::string& package, const std::string& target, Waiter& waiter, int waitMs) {
  auto copied = [&] { return fs::CopyFile(package, target) && fs::IsFile(target); };
  if (copied()) return true;
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
  std::string why;
  if (!fs::IsDirectory(folder)) {
    why = "папки " + folder + " нет";
  } else if (::access(folder.c_str(), W_OK) != 0) {
    why = std::strerror(errno);
  } else if (const WaitResult r = waiter.WaitUntil(copied, waitMs); r != WaitResult::TimedOut) {
    return r == WaitResult::Done;
  }
  throw Error("Пакет создан, но не скопирован в " + target + (why.empty() ? "" : " (" + why + ")") +
              ". Он остался в " + package);
}

}  // namespace

void Button4Click(Editor& e, SaveDialog& saveDialog, Shell& shell, Waiter& waiter, int waitMs) {
  RequireComposedSheet(e);
  const std::string& dir = e.folders.PlayerDir;
  const std::string package = dir + "MP3.SIS";
  // An old package would end the wait at once.
  fs::RemoveFile(fs::ResolvePath(dir, "MP3.SIS"));
  SaveSheetAsPng(e, dir + "siemens_iw.png");
  WriteSkinDescription(e, dir + "siemens_iw.txt");

  // A cancel goes on with the last name confirmed in this run.
  saveDialog.Execute();
  const std::string target = saveDialog.FileName() + ".SIS";

  e.mmDst.Clear();
  for (std::string& line : PackageScriptLines(dir)) e.mmDst.Add(std::move(line));
  e.mmDst.SaveToFile(dir + "MP3.pkg");
  e.mmDst.Clear();
  e.mmDst.Add("makesis.exe MP3.pkg");
  e.mmDst.SaveToFile(dir + "Startmakesis.bat");

  batch::Started tool = shell.StartBatch("Startmakesis.bat", dir);
  if (!tool.child.Started()) throw Error("Пакет не создан. " + tool.error);
  e.AppendInfo("Создаётся пакет...");
  auto notMade = [&](const std::string& why) {
    e.AppendInfo("Пакет не создан!");
    return Error("Пакет не создан: " + why);
  };

  // The wait ends when the package is there or the tool has ended without it.
  const auto start = std::chrono::steady_clock::now();
  const WaitResult waited = waiter.WaitUntil([&] { return fs::IsFile(package) || !tool.child.Running(); }, waitMs);
  if (waited == WaitResult::Cancelled) {
    // The program is closing: no error box may hold it up.
    tool.child.Stop();
    e.AppendInfo("Пакет не создан!");
    return;
  }
  if (!fs::IsFile(package)) {
    if (waited == WaitResult::TimedOut) {
      tool.child.Stop();
      throw notMade("MP3.SIS не появился за " + std::to_string(waitMs / 1000) + " с, программа makesis остановлена");
    }
    const std::string said = batch::LogTail(tool.log);
    throw notMade("программа makesis завершилась с кодом " + std::to_string(tool.child.ExitCode()) +
                  ", не создав MP3.SIS. " + (said.empty() ? "Она ничего не сообщила" : "Её сообщения:\n" + said));
  }

  const int elapsed =
      int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  const int left = std::max(1000, waitMs - elapsed);
  if (!CopyPackage(package, target, waiter, left)) return;
  e.AppendInfo("Файл сохранен!");
}

}  // namespace tw
