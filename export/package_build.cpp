#include "export/package_build.h"

#include <chrono>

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

void Button4Click(Editor& e, SaveDialog& saveDialog, Shell& shell, Waiter& waiter, int waitMs) {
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

  shell.RunBatch("Startmakesis.bat", dir);
  e.AppendInfo("Создаётся пакет...");

  const auto start = std::chrono::steady_clock::now();
  const std::string log = batch::LogPathFor(dir + "Startmakesis.bat");
  if (!waiter.WaitUntil([&] { return fs::IsFile(package); }, waitMs)) {
    throw Error("Пакет не создан: MP3.SIS не появился за " + std::to_string(waitMs / 1000) +
                " с. Сообщения программы makesis: " + log);
  }
  const int elapsed =
      int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  const int left = std::max(1000, waitMs - elapsed);
  if (!waiter.WaitUntil([&] { return fs::CopyFile(package, target) && fs::IsFile(target); }, left)) {
    throw Error("Пакет создан, но не скопирован в " + target + ". Он остался в " + package);
  }
  e.AppendInfo("Файл сохранен!");
}

}  // namespace tw
