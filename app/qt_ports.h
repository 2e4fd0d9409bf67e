#pragma once
// The Qt faces of what the commands ask of the window: file and colour dialogs, the error box,
// starting outside programs.
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "export/system_shell.h"
#include "skin/ports.h"

namespace tw::app {

// "Caption|patterns|Caption|patterns" (patterns joined by ';') as Qt's name filters.
QStringList QtNameFilters(const QString& windowsFilter);

extern const char kPictureFilter[];

// The preview of the file at path (app/picture_preview.cpp), read by the import's own reader:
// fitted into box keeping its proportions and turned by its EXIF orientation as the import turns
// it. Only a regular file is read, opened so that it never waits: a named pipe, a device or a
// folder, anything that is no picture, and any picture the import refuses give a null image.
QImage PicturePreview(const QString& path, const QSize& box);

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
