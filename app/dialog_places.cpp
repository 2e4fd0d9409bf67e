/*
 * Chooses the folder a file dialog opens in. Each start function looks up the file remembered
 * under the dialog's key and takes its folder; without one it goes through Existing to the
 * standard folders and at last to the home folder. The remembered paths live in QSettings, so they
 * outlast the run.
 */
#include "app/dialog_places.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tw::app {

namespace {

// The list's order is the order of preference; empty entries, which writableLocation can return,
// are passed over.
QString Existing(const QStringList& folders) {
  for (const QString& f : folders) {
    if (!f.isEmpty() && QFileInfo(f).isDir()) return f;
  }
  return QDir::homePath();
}

QString SettingsKey(const QString& key) { return QStringLiteral("dialogs/") + key; }

}  // namespace

QString RememberedDialogFile(const QString& key) { return QSettings().value(SettingsKey(key)).toString(); }

void RememberDialogFile(const QString& key, const QString& file) { QSettings().setValue(SettingsKey(key), file); }

QString PictureDialogStart(const QString& key) {
  const QString last = RememberedDialogFile(key);
  // Tests the folder, not the file: after /a/b/pic.bmp is deleted, the dialog still opens in /a/b.
  if (!last.isEmpty() && QFileInfo(last).absoluteDir().exists()) return QFileInfo(last).absolutePath();
  return Existing({QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)});
}

QString ProjectDialogStart() {
  const QString last = RememberedDialogFile(kProjectDialogKey);
  if (!last.isEmpty() && QFileInfo(last).absoluteDir().exists()) return QFileInfo(last).absolutePath();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return Existing({documents + QStringLiteral("/Taliwen"), documents});
}

QString FileDialogStart(const QString& key) {
  const QString last = RememberedDialogFile(key);
  if (!last.isEmpty() && QFileInfo(last).absoluteDir().exists()) return QFileInfo(last).absolutePath();
  return Existing({QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)});
}

}  // namespace tw::app
