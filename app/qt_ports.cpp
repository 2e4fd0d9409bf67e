/*
 * Shows the file, colour and error dialogs as modal Qt windows and turns their results into plain
 * values for the commands. Each dialog object outlives its single showing and keeps the last
 * accepted choice, so the next Execute() starts from it, while a cancelled one returns nothing and
 * leaves that choice alone. WaitUntil() instead runs a nested event loop that polls a condition,
 * so the window goes on painting and Cancel() can be called while the caller is held.
 */
#include "app/qt_ports.h"

#include <QApplication>
#include <QCoreApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

#include <memory>

#include "app/dialog_places.h"
#include "app/error_box.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace tw::app {

// In UTF-8. The last choice lists every file: a picture is read by its content, whatever its name.
const char kPictureFilter[] = QT_TRANSLATE_NOOP("tw::app::Dialogs",
    "Все картинки (*.jpg;*.jpeg;*.png;*.webp;*.heic;*.heif;*.gif;*.tif;*.tiff;*.bmp)|"
    "*.jpg;*.jpeg;*.png;*.webp;*.heic;*.heif;*.gif;*.tif;*.tiff;*.bmp|"
    "Картинка JPEG (*.jpg)|*.jpg|Картинка JPEG (*.jpeg)|*.jpeg|Картинка PNG (*.png)|*.png|"
    "Картинка WebP (*.webp)|*.webp|Картинка HEIC (*.heic;*.heif)|*.heic;*.heif|Картинка GIF (*.gif)|*.gif|"
    "Картинка TIFF (*.tif;*.tiff)|*.tif;*.tiff|Картинка BMP (*.bmp)|*.bmp|Все файлы (*)|*");

// Takes the parts in pairs, so a last caption without patterns is dropped. "Картинка HEIC
// (*.heic;*.heif)|*.heic;*.heif" becomes "Картинка HEIC (*.heic *.heif)".
QStringList QtNameFilters(const QString& windowsFilter) {
  const QStringList parts = windowsFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString caption = parts[i];
    // Qt reads the patterns from the last brackets of a filter, separated by spaces.
    const int bracket = caption.lastIndexOf(QLatin1Char('('));
    // Removes the caption's own bracketed list, or it would appear twice. A caption that starts
    // with its last bracket is kept, since nothing would be left of it.
    if (bracket > 0 && caption.endsWith(QLatin1Char(')'))) caption = caption.left(bracket).trimmed();
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << caption + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

std::optional<std::string> QtOpenPictureDialog::Execute() {
  const DialogCursor pointer;
  QFileDialog dialog(parent_);
  // The preview is put into the dialog's grid layout below, which Qt's own dialog has and a native
  // one does not offer.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QStringList filters = QtNameFilters(QCoreApplication::translate("tw::app::Dialogs", kPictureFilter));
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.front());
  if (lastFile_.isEmpty()) lastFile_ = RememberedDialogFile(key_);
  dialog.setDirectory(PictureDialogStart(key_));
  // A remembered file that has since gone is not selected.
  if (!lastFile_.isEmpty() && QFileInfo(lastFile_).isFile()) dialog.selectFile(lastFile_);
  // The picture preview beside the list.
  auto* preview = new QLabel(&dialog);
  preview->setFixedSize(180, 180);
  preview->setAlignment(Qt::AlignCenter);
  preview->setFrameShape(QFrame::StyledPanel);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    // Adds a new column at the right, as tall as all the rows.
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  }
  // The preview follows the file under the cursor, and also a name chosen by typing or by code,
  // which the dialog does not announce: so it also looks at the selection now and then.
  auto* loader = new PreviewLoader(preview);
  auto show = [loader](const QString& path) { loader->Show(path); };
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, show);
  auto* poll = new QTimer(&dialog);
  // With nothing selected, value(0) gives an empty path instead of reading past the list.
  QObject::connect(poll, &QTimer::timeout, preview, [&dialog, show] { show(dialog.selectedFiles().value(0)); });
  poll->start(150);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  lastFile_ = dialog.selectedFiles().front();
  RememberDialogFile(key_, lastFile_);
  return lastFile_.toStdString();
}

bool QtSaveDialog::Execute() {
  const DialogCursor pointer;
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // One choice that lists every file ("*": "*.*" would leave out names without a dot).
  dialog.setNameFilter(QCoreApplication::translate("QtSaveDialog", "Все файлы (*)"));
  dialog.setDefaultSuffix(QString());
  const QFileInfo last(fileName_);
  // The initial name has no folder, so the first showing keeps the dialog's default one; later
  // ones return to the folder of the last choice.
  if (last.isAbsolute()) dialog.setDirectory(last.absolutePath());
  dialog.selectFile(last.fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName_ = dialog.selectedFiles().front();
  return true;
}

std::optional<Color> QtColorDialog::Execute() {
  const DialogCursor pointer;
  const QColor chosen = QColorDialog::getColor(last_, parent_);
  if (!chosen.isValid()) return std::nullopt;
  last_ = chosen;
  return MakeColor(std::uint8_t(chosen.red()), std::uint8_t(chosen.green()), std::uint8_t(chosen.blue()));
}

void QtErrorBox::Show(const std::string& text) {
  const DialogCursor pointer;
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Taliwen"), ErrorBoxText(text), QMessageBox::Ok, parent_);
  box.exec();
}

WaitResult QtWaiter::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  // A condition already met returns before the window is locked or the cursor changed.
  if (done()) return WaitResult::Done;
  // Clears a Cancel() left from before, which would otherwise end this wait at its first tick.
  cancelled_ = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The earlier state is put back afterwards, so a window that was already disabled stays
  // disabled.
  const bool wasEnabled = window_->isEnabled();
  window_->setEnabled(false);
  QElapsedTimer clock;
  clock.start();
  WaitResult result = WaitResult::TimedOut;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    // The order decides ties: a cancel wins over a met condition, and a condition met at the
    // deadline still counts as Done.
    if (cancelled_) {
      result = WaitResult::Cancelled;
      loop.quit();
    } else if (done()) {
      result = WaitResult::Done;
      loop.quit();
    } else if (clock.elapsed() >= timeoutMs) {
      loop.quit();
    }
  });
  // The checks run every 50 ms, so a limit of 120 ms is noticed at about 150.
  poll.start(50);
  loop.exec();
  window_->setEnabled(wasEnabled);
  QApplication::restoreOverrideCursor();
  return result;
}

}  // namespace tw::app
