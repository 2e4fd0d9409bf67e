#include <QApplication>
#include <QIcon>

#include "app/shutdown_signals.h"
#include "app/tform1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Taliwen"));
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
