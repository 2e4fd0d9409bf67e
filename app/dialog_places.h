#pragma once
// Where the file dialogs open and what they remember between runs (Qt's settings, under
// $XDG_CONFIG_HOME), and the pointer while a command runs.
#include <QApplication>
#include <QString>

namespace tw::app {

// The picture dialogs start in the user's pictures folder (XDG_PICTURES_DIR, else home), the
// project dialogs in <documents>/Taliwen/ (else the documents folder, else home); each then
// reopens where it was last confirmed, also in a later run. `key` names the dialog.
QString PictureDialogStart(const QString& key);
QString ProjectDialogStart();
// Any other file dialog: where it was last confirmed, else the documents folder, else home.
QString FileDialogStart(const QString& key);
void RememberDialogFile(const QString& key, const QString& file);
QString RememberedDialogFile(const QString& key);
inline const QString kProjectDialogKey = QStringLiteral("project");

// While a handler runs the pointer says the program is busy.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// A dialog a handler opens gets the ordinary pointer back for as long as it is open.
class DialogCursor {
 public:
  DialogCursor() {
    while (QApplication::overrideCursor()) {
      QApplication::restoreOverrideCursor();
      ++depth_;
    }
  }
  ~DialogCursor() {
    for (int i = 0; i < depth_; ++i) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  DialogCursor(const DialogCursor&) = delete;
  DialogCursor& operator=(const DialogCursor&) = delete;

 private:
  int depth_ = 0;
};

}  // namespace tw::app
