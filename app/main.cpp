#include <QApplication>
#include <QIcon>
#include <QLocale>

#include "app/qt_translations.h"
#include "app/shutdown_signals.h"
#include "app/tform1.h"

int main(int argc, char** argv) {
  // Qt's own dialogs everywhere: they carry the program's translations and the filters as set,
  // where a desktop's dialog would follow its own language.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Taliwen"));
  // Matches the window to its menu entry and icon on the desktop.
  QGuiApplication::setDesktopFileName(QStringLiteral("example.taliwen.Taliwen"));
  tw::app::InstallQtTranslations(&app, QLocale::system());
  QIcon icon;
  for (int size : {16, 24, 32, 48}) icon.addFile(QStringLiteral(":/pictures/taliwen-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);

  tw::app::TForm1 form;
  tw::app::CloseOnTerminationSignals(&form);
  // The desktop session ending closes the window the normal way too.
  QObject::connect(&app, &QApplication::aboutToQuit, &form, [&form] { form.FormClose(); });
  form.show();
  return app.exec();
}
