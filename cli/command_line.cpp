#include "cli/command_line.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <set>

#include "assets/data_folder.h"
#include "assets/work_folders.h"
#include "export/package_build.h"
#include "import/player_files.h"
#include "export/skin_export.h"
#include "export/system_shell.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "skin/cmd_button_set.h"
#include "skin/cmd_import_picture.h"
#include "skin/compose.h"
#include "skin/project_file.h"
#include "skin/skin_import.h"

namespace tw::cli {

const char kVersion[] = "1.39";

namespace {

const char kUsage[] =
    "Использование:\n"
    "  taliwen [ПРОЕКТ.taliwen]\n"
    "      открыть окно редактора (и в нём проект)\n"
    "  taliwen export ПРОЕКТ.taliwen [-o ПАПКА]\n"
    "      записать siemens_iw.png и siemens_iw.txt проекта, как «Сохранить»\n"
    "      (без -o: в папку Files программы)\n"
    "  taliwen package ПРОЕКТ.taliwen --player ПАПКА -o ФАЙЛ.SIS\n"
    "      собрать пакет, как «Сохранить sis»; ПАПКА хранит файлы плеера\n"
    "  taliwen new [--background КАРТИНКА] [--button stop|play|back|forward=КАРТИНКА]...\n"
    "              -o ПРОЕКТ.taliwen\n"
    "      создать проект из картинок (JPEG или BMP), как кнопки окна\n"
    "  taliwen new --from-skin ФАЙЛ -o ПРОЕКТ.taliwen\n"
    "      создать проект из готового скина: siemens_iw.txt или siemens_iw.png\n"
    "      (с парным файлом рядом) или пакета .SIS с ними\n"
    "  taliwen player-files ПАКЕТ.SIS [--replace]\n"
    "      взять из пакета файлы плеера в папку MP3_Player программы;\n"
    "      другие файлы с теми же именами заменяются только с --replace\n"
    "  taliwen -h, --help  эта справка\n"
    "  taliwen --version   версия программы\n"
    "\n"
    "-o, --output ПУТЬ: куда команда пишет.\n"
    "\n"
    "Ошибки выводятся в стандартный поток ошибок, код завершения при ошибке 1;\n"
    "недописанных файлов не остаётся.\n";

// The information panel of a run without a window: its lines go to the output.
struct PrintedPanel : InfoPanel {
  std::ostream& out;
  explicit PrintedPanel(std::ostream& o) : out(o) {}
  void AppendLine(const std::string& line) override { out << line << "\n"; }
  void Clear() override {}
};

// A file dialog answered from the command line.
struct GivenFile : OpenDialog {
  std::string path;
  explicit GivenFile(std::string p) : path(std::move(p)) {}
  std::optional<std::string> Execute() override { return path; }
};
struct GivenName : SaveDialog {
  std::string name;
  explicit GivenName(std::string n) : name(std::move(n)) {}
  bool Execute() override { return true; }
  std::string FileName() const override { return name; }
};

// Working folders of their own for one command, the stock skin composed; removed at the end.
struct Workspace {
  Document document;
  PrintedPanel panel;
  Workspace(const std::string& exeDir, std::ostream& out) : panel(out) {
    PrepareWorkFolders(document.folders, exeDir, UserDocumentsFolder());
    ComposeSkin(document);
  }
  ~Workspace() {
    RemoveWorkFolders(document.folders);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
};

std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return fs::CurrentDir() + path;
}

PollingWaiter* g_waiter = nullptr;
void OnSignal(int) {
  if (g_waiter) g_waiter->Cancel();
}

[[noreturn]] void Usage(const std::string& why) { throw Error(why + " (taliwen --help: как пользоваться)"); }

}  // namespace

void ExportProject(const std::string& project, const std::string& outDir, const std::string& exeDir,
                   std::ostream& out) {
  const std::string source = Absolute(project);
  const std::string target = outDir.empty() ? std::string() : fs::WithSlash(Absolute(outDir));
  struct stat st {};
  if (!target.empty() && (::stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    const std::string there = NotAFolderText(target);
    throw Error(there.empty() ? "Папки \"" + outDir + "\" нет" : "Папка не подходит: " + there);
  }
  Workspace w(exeDir, out);
  OpenProject(w.document, source);
  if (target.empty()) {
    ExportSkin(w.document);
  } else {
    ExportSkinTo(w.document, target);
  }
}

void PackageProject(const std::string& project, const std::string& playerDir, const std::string& target,
                    const std::string& exeDir, std::ostream& out) {
  const std::string source = Absolute(project);
  const std::string player = fs::WithSlash(Absolute(playerDir));
  std::string name = Absolute(target);
  // The window adds ".SIS" to the name it is given; here the name is the file's own.
  if (name.size() > 4 && (name.substr(name.size() - 4) == ".SIS" || name.substr(name.size() - 4) == ".sis")) {
    name.resize(name.size() - 4);
  }
  struct stat st {};
  if (::stat(player.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const std::string there = NotAFolderText(player);
    throw Error(there.empty() ? "Папки с файлами плеера \"" + playerDir + "\" нет"
                              : "Папка с файлами плеера не подходит: " + there);
  }
  Workspace w(exeDir, out);
  OpenProject(w.document, source);
  // The player's files of that folder only, as start-up copies them.
  DeleteTree(w.document.folders.PlayerDir);
  fs::CreateDir(w.document.folders.PlayerDir, 0700);
  if (!CopyTree(player, w.document.folders.PlayerDir)) throw Error("В папку \"" + playerDir + "\" нельзя войти");
  GivenName save(name);
  SystemShell shell;
  PollingWaiter waiter;
  g_waiter = &waiter;
  struct sigaction sa {}, oldInt {}, oldTerm {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, &oldInt);
  ::sigaction(SIGTERM, &sa, &oldTerm);
  struct Restore {
    struct sigaction *i, *t;
    ~Restore() {
      ::sigaction(SIGINT, i, nullptr);
      ::sigaction(SIGTERM, t, nullptr);
      g_waiter = nullptr;
    }
  } restore{&oldInt, &oldTerm};
  BuildSkinPackage(w.document, save, shell, waiter, w.panel);
  if (!fs::IsFile(name + ".SIS")) throw Error("Пакет не создан: сборка прервана");
}

void NewProject(const NewPictures& pictures, const std::string& project, const std::string& exeDir,
                std::ostream& out) {
  const std::string target = Absolute(project);
  std::vector<std::pair<int, std::string>> buttons;
  for (const auto& [n, path] : pictures.buttons) buttons.emplace_back(n, Absolute(path));
  const std::string background = Absolute(pictures.background);
  Workspace w(exeDir, out);
  if (!background.empty()) {
    GivenFile file(background);
    ImportBackground(w.document, file, w.panel);
  }
  for (const auto& [n, path] : buttons) {
    ChooseButton(w.document, n);
    GivenFile file(path);
    ImportButton(w.document, file, w.panel);
  }
  SaveProjectFile(target, TakeSkin(w.document));
}

void NewProjectFromSkin(const std::string& skin, const std::string& project, std::ostream& out) {
  const ImportedSkin imported = ReadSkin(Absolute(skin));
  SaveProjectFile(Absolute(project), imported.value);
  for (const std::string& note : imported.notes) out << note << "\n";
}

void TakePlayerFilesInto(const std::string& package, const std::string& exeDir, bool replace, std::ostream& out) {
  // The folder start-up copies the player's files from: beside the program, or in the documents
  // folder for an installed one.
  const std::string data = PrepareDataFolder(exeDir, InstallBindir(), UserDocumentsFolder());
  const std::string target = data + "MP3_Player/";
  fs::CreateDir(target);
  const PlayerFilesResult r = TakePlayerFiles(Absolute(package), target, [&](const std::vector<std::string>&) {
    return replace ? ReplaceAnswer::Replace : ReplaceAnswer::Keep;
  });
  out << PlayerFilesReport(r) << "\n";
  if (!r.kept.empty()) out << "Чтобы заменить их, добавьте --replace.\n";
}

Decision Run(const std::vector<std::string>& args, bool hasDisplay, std::ostream& out, std::ostream& err) {
  Decision d;
  const std::string exeDir = fs::ExeDir();
  try {
    static const std::set<std::string> kCommands = {"export", "package", "new", "player-files"};
    if (args.empty() || (args[0].rfind("-", 0) != 0 && !kCommands.count(args[0]))) {
      if (args.size() > 1) Usage("Лишние аргументы");
      if (!hasDisplay) {
        err << "taliwen: нет дисплея для окна (не заданы DISPLAY и WAYLAND_DISPLAY); команды без окна: taliwen --help\n";
        d.exitCode = 1;
        return d;
      }
      if (!args.empty()) d.project = Absolute(args[0]);
      return d;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
      out << kUsage;
      d.exitCode = 0;
      return d;
    }
    if (command == "--version") {
      out << "taliwen " << kVersion << "\n";
      d.exitCode = 0;
      return d;
    }
    // Options after the command: "-o VALUE", "--player VALUE", "--button NAME=FILE" and the rest.
    std::vector<std::string> plain;
    std::string output, player, background, fromSkin;
    bool replace = false;
    std::vector<std::pair<int, std::string>> buttons;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string& a = args[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= args.size()) Usage("После " + a + " нужно значение");
        return args[++i];
      };
      if (a == "-o" || a == "--output") {
        output = value();
      } else if (a == "--player" && command == "package") {
        player = value();
      } else if (a == "--background" && command == "new") {
        background = value();
      } else if (a == "--from-skin" && command == "new") {
        fromSkin = value();
      } else if (a == "--replace" && command == "player-files") {
        replace = true;
      } else if (a == "--button" && command == "new") {
        const std::string v = value();
        const auto eq = v.find('=');
        static const char* kNames[4] = {"stop", "play", "back", "forward"};
        int n = 0;
        for (int k = 0; k < 4 && eq != std::string::npos; ++k) {
          if (v.compare(0, eq, kNames[k]) == 0) n = k + 1;
        }
        if (n == 0 || eq + 1 >= v.size()) Usage("--button ждёт stop, play, back или forward, знак = и картинку");
        buttons.emplace_back(n, v.substr(eq + 1));
      } else if (a.rfind("-", 0) == 0 && a != "-") {
        Usage("Неизвестный параметр " + a);
      } else {
        plain.push_back(a);
      }
    }
    if (command == "export") {
      if (plain.size() != 1) Usage("export ждёт один проект");
      ExportProject(plain[0], output, exeDir, out);
    } else if (command == "package") {
      if (plain.size() != 1) Usage("package ждёт один проект");
      if (player.empty()) Usage("package ждёт --player ПАПКА");
      if (output.empty()) Usage("package ждёт -o ФАЙЛ.SIS");
      PackageProject(plain[0], player, output, exeDir, out);
    } else if (command == "new") {
      if (!plain.empty()) Usage("new не ждёт других аргументов");
      if (output.empty()) Usage("new ждёт -o ПРОЕКТ.taliwen");
      if (!fromSkin.empty() && (!background.empty() || !buttons.empty())) {
        Usage("--from-skin не сочетается с --background и --button");
      }
      if (fromSkin.empty()) {
        NewProject({background, buttons}, output, exeDir, out);
      } else {
        NewProjectFromSkin(fromSkin, output, out);
      }
    } else if (command == "player-files") {
      if (plain.size() != 1) Usage("player-files ждёт один пакет");
      if (!output.empty()) Usage("player-files пишет в папку MP3_Player программы, -o не нужен");
      TakePlayerFilesInto(plain[0], exeDir, replace, out);
    } else {
      Usage("Неизвестный параметр " + command);
    }
    d.exitCode = 0;
  } catch (const std::bad_alloc&) {
    err << "taliwen: не хватает памяти\n";
    d.exitCode = 1;
  } catch (const std::exception& e) {
    err << "taliwen: " << e.what() << "\n";
    d.exitCode = 1;
  }
  return d;
}

}  // namespace tw::cli
