#pragma once
// The Qt faces of what the commands ask of the window: file and colour dialogs, the error box,
// starting outside programs.
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/background_task.h"
#include "export/system_shell.h"
#include "platform/cancel.h"
#include "skin/ports.h"

class QLabel;

namespace tw::app {

// "Caption|patterns|Caption|patterns" (patterns joined by ';') as Qt's name filters.
QStringList QtNameFilters(const QString& windowsFilter);

extern const char kPictureFilter[];

// The preview of the file at path (app/picture_preview.cpp), read by the import's own reader:
// fitted into box keeping its proportions and turned by its EXIF orientation as the import turns
// it. Only a regular file is read, opened so that it never waits: a named pipe, a device or a
// folder, anything that is no picture, and any picture the import refuses give a null image.
// `cancel` is checked between rows: once set, the read gives up with Cancelled.
QImage PicturePreview(const QString& path, const QSize& box, const CancelToken* cancel = nullptr);

// The dialog's preview in `label`, read on a thread of its own so that a large photo never stalls
// the dialog: a newer file calls off the one still being read, the label stays empty meanwhile
// and gets a picture only for the file it was read for.
class PreviewLoader : public QObject {
 public:
  using Reader = std::function<QImage(const QString& path, const QSize& box, const CancelToken& cancel)>;
  // An empty reader is PicturePreview.
  explicit PreviewLoader(QLabel* label, Reader read = {});
  void Show(const QString& path);
  bool busy() const { return job_ != nullptr; }

 private:
  void Collect();

  QLabel* label_;
  Reader read_;
  QString path_;
  std::shared_ptr<BackgroundJob> job_;
  std::shared_ptr<QImage> image_;
  QTimer poll_;
  Workers workers_;  // last: waits for the read still running before the rest goes
};

// Qt's own file dialog (not the desktop's) with a picture preview beside the list. It reopens at
// its own last folder and file.
class QtOpenPictureDialog : public OpenDialog {
 public:
  // `key` names the dialog for what it remembers between runs.
  explicit QtOpenPictureDialog(QWidget* parent, QString key = QStringLiteral("picture"))
      : parent_(parent), key_(std::move(key)) {}
  std::optional<std::string> Execute() override;

 private:
  QWidget* parent_;
  QString key_;
  QString lastFile_;
};

class QtSaveDialog : public SaveDialog {
 public:
  explicit QtSaveDialog(QWidget* parent) : parent_(parent) {}
  bool Execute() override;
  std::string FileName() const override { return fileName_.toStdString(); }

 private:
  QWidget* parent_;
  QString fileName_ = QStringLiteral("MP3_SX1");
};

class QtColorDialog : public ColorDialog {
 public:
  explicit QtColorDialog(QWidget* parent) : parent_(parent) {}
  void SetCurrent(Color c) override { last_ = QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
  std::optional<Color> Execute() override;

 private:
  QWidget* parent_;
  QColor last_ = Qt::black;
};

class QtErrorBox : public ErrorBox {
 public:
  explicit QtErrorBox(QWidget* parent) : parent_(parent) {}
  void Show(const std::string& text) override;

 private:
  QWidget* parent_;
};

// Keeps the window painting while it waits, with a busy cursor and the controls locked so no other
// command starts meanwhile.
class QtWaiter : public Waiter {
 public:
  explicit QtWaiter(QWidget* window) : window_(window) {}
  WaitResult WaitUntil(const std::function<bool()>& done, int timeoutMs) override;
  // Ends a wait under way (Cancelled), for a close that must not wait for it.
  void Cancel() override { cancelled_ = true; }

 private:
  QWidget* window_;
  bool cancelled_ = false;
};

// xdg-open for addresses; programs started from their argument lists (the same as without a window).
using ProcessShell = SystemShell;

}  // namespace tw::app
