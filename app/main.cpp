#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/language.h"
#include "app/shutdown_signals.h"
#include "app/tform1.h"
#include "cli/command_line.h"

namespace {

// Xlib encodes the window's title for the older title property (WM_NAME) in the character set
// of the locale: under the C locale, as with LANG unset, a Russian title comes out as garbage
// there, for every tool that reads that property. Characters are taken as UTF-8 then; the
// language of the texts stays the user's.
void UseUtf8Characters() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
  if (const char* all = std::getenv("LC_ALL"); all && all[0]) {
    ::setenv("LANG", all, 1);
    ::unsetenv("LC_ALL");
  }
  ::setenv("LC_CTYPE", "C.UTF-8", 1);
  std::setlocale(LC_ALL, "");
}

// Whether Qt can open a window: a platform named outright, or an X or Wayland display.
bool HasDisplay() {
  for (const char* var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(var);
    if (v && v[0]) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  UseUtf8Characters();
  // The commands, help and version need no display: they are answered before Qt starts.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Qt's own options (-platform xcb and the like) are Qt's.
    if ((a == "-platform" || a == "-display" || a == "-style") && i + 1 < argc) {
      ++i;
      continue;
    }
    args.push_back(a);
  }
  // The command line speaks the window's language: the one asked for, chosen in the menu, or the
  // environment's.
  const tw::Language language = tw::app::StartLanguage(tw::cli::LanguageOption(args));
  tw::app::ApplyLanguage(language);
  const tw::cli::Decision decision = tw::cli::Run(args, HasDisplay(), std::cout, std::cerr);
  if (decision.exitCode) return *decision.exitCode;

  // Qt's own dialogs everywhere: they carry the program's translations and the filters as set,
  // where a desktop's dialog would follow its own language.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Taliwen"));
  QApplication::setApplicationName(QStringLiteral("Taliwen"));
  QApplication::setApplicationVersion(QString::fromLatin1(tw::cli::kVersion));
  // Matches the window to its menu entry and icon on the desktop.
  QGuiApplication::setDesktopFileName(QStringLiteral("example.taliwen.Taliwen"));
  tw::app::ApplyLanguage(language);  // now for the window's texts and Qt's dialogs too
  QIcon icon;
  for (int size : {16, 24, 32, 48}) icon.addFile(QStringLiteral(":/pictures/taliwen-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);

  tw::app::TForm1 form;
  tw::app::CloseOnTerminationSignals(&form);
  // The desktop session ending closes the window the normal way too.
  QObject::connect(&app, &QApplication::aboutToQuit, &form, [&form] { form.FormClose(); });
  if (!decision.project.empty()) form.OpenProjectFile(decision.project);
  form.show();
  return app.exec();
}
