#include "export/package_build.h"

#include "export/description.h"
#include "export/package_check.h"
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
  RequireComposedSheet(e);
  const std::string& dir = e.folders.PlayerDir;
  const std::string package = dir + "MP3.SIS";
  // What an earlier build left must not pass for this one's result.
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
    const std::string said = batch::LogTail(tool.log);
    return Error("Пакет не создан: " + why + ". " +
                 (said.empty() ? "Программа makesis ничего не сообщила" : "Сообщения программы makesis:\n" + said));
  };

  // The package is the tool's only once the tool has ended: a file that has appeared may still
  // be in writing. Whatever the tool left running ends with it.
  const WaitResult waited = waiter.WaitUntil([&] { return !tool.child.Running(); }, waitMs);
  if (waited == WaitResult::Cancelled) {
    // The program is closing: no error box may hold it up.
    tool.child.Stop();
    e.AppendInfo("Пакет не создан!");
    return;
  }
  if (waited == WaitResult::TimedOut) {
    tool.child.Stop();
    e.AppendInfo("Пакет не создан!");
    throw Error("Пакет не создан: программа makesis не закончила работу за " + std::to_string(waitMs / 1000) +
                " с и остановлена");
  }
  if (tool.child.Signal() != 0) {
    throw notMade("программа makesis остановлена сигналом " + std::to_string(tool.child.Signal()));
  }
  if (tool.child.ExitCode() != 0) {
    throw notMade("программа makesis завершилась с кодом " + std::to_string(tool.child.ExitCode()));
  }
  if (!fs::IsFile(package)) throw notMade("программа makesis завершилась, не создав MP3.SIS");
  if (const std::string fault = PackageFault(package); !fault.empty()) {
    throw notMade("MP3.SIS, записанный программой makesis, не является целым пакетом (" + fault + ")");
  }

  // Through a temporary file and a rename: a package of that name stays as it was when the copy
  // fails, and a copy that failed once fails again, so it is not retried.
  try {
    fs::CopyFileReplacing(package, target);
  } catch (const Error& err) {
    throw Error("Пакет создан, но не скопирован. " + std::string(err.what()) + ". Он остался в " + package);
  }
  e.AppendInfo("Файл сохранен!");
}

}  // namespace tw
