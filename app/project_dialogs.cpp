/*
 * Runs the modal Qt dialogs that pick a file or ask the user a question, and turns each outcome
 * into a plain value. Every file dialog hands an accepted path to the remembered-places store, and
 * opening and saving a project use the same key there, so one continues from the other. An empty
 * optional means that nothing was chosen. Each message box names its own escape button, so closing
 * it without a choice still gives a definite answer.
 */
#include "app/project_dialogs.h"

#include "app/dialog_places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace tw::app {

namespace {
// The macro only marks the literal for the translation tools. The lookup is made in Filter() at
// each call, so a dialog opened after a change of language gets the new text.
const char kFilter[] = QT_TRANSLATE_NOOP("tw::app::Dialogs", "Проект Taliwen (*.taliwen)");
QString Filter() { return QCoreApplication::translate("tw::app::Dialogs", kFilter); }
}

std::optional<std::string> QtOpenProjectDialog::Execute() {
  const DialogCursor pointer;
  QFileDialog dialog(parent_, QCoreApplication::translate("tw::app::Dialogs", "Открыть проект"), ProjectDialogStart(), Filter());
  // Qt's own widget dialog, not the platform's: the tests find it as the active modal widget and
  // work it directly.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // front() on an empty list is undefined, so an accepted dialog with no file counts as a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString file = dialog.selectedFiles().front();
  // Reached only after an accepted choice; a cancel leaves the remembered place as it was.
  RememberDialogFile(kProjectDialogKey, file);
  return file.toStdString();
}

std::optional<std::string> QtOpenFileDialog::Execute() {
  const DialogCursor pointer;
  // Title and filter are looked up in the window's context because that is where they are marked;
  // in another context the lookup would miss and show the source text.
  QFileDialog dialog(parent_, QCoreApplication::translate("tw::app::TForm1", title_), FileDialogStart(key_),
                     QCoreApplication::translate("tw::app::TForm1", filter_));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString file = dialog.selectedFiles().front();
  RememberDialogFile(key_, file);
  return file.toStdString();
}

std::optional<std::string> QtSaveProjectDialog::Execute() { return Show(ProjectDialogStart(), {}); }

std::optional<std::string> QtSaveProjectDialog::ExecuteIn(const std::string& folder) {
  const QString dir = QDir(QString::fromStdString(folder)).exists() ? QString::fromStdString(folder) : QDir::homePath();
  // Must be read before the store is overwritten below. Only the file name is kept: with
  // "/a/state/mine.taliwen" remembered and "/a/docs" given, the store becomes
  // "/a/docs/mine.taliwen".
  const QString name = QFileInfo(RememberedDialogFile(kProjectDialogKey)).fileName();
  // The refused place is not where the dialog opens next time, even after a cancel.
  RememberDialogFile(kProjectDialogKey, QDir(dir).filePath(name.isEmpty() ? QStringLiteral("project.taliwen") : name));
  // With no name remembered, this one is empty and the dialog suggests none; "project.taliwen"
  // goes only into the store.
  return Show(dir, name);
}

std::optional<std::string> QtSaveProjectDialog::Show(const QString& folder, const QString& name) {
  const DialogCursor pointer;
  QFileDialog dialog(parent_, QCoreApplication::translate("tw::app::Dialogs", "Сохранить проект"), folder, Filter());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("taliwen"));
  if (!name.isEmpty()) dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString file = dialog.selectedFiles().front();
  RememberDialogFile(kProjectDialogKey, file);
  return file.toStdString();
}

Answer QtQuestion::Ask(const std::string& text, bool withCancel) {
  const DialogCursor pointer;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Taliwen"), QString::fromStdString(text), QMessageBox::NoButton,
                  parent_);
  QPushButton* yes = box.addButton(QCoreApplication::translate("tw::app::Dialogs", "Да"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QCoreApplication::translate("tw::app::Dialogs", "Нет"), QMessageBox::NoRole);
  QPushButton* cancel = withCancel ? box.addButton(QCoreApplication::translate("tw::app::Dialogs", "Отмена"), QMessageBox::RejectRole) : nullptr;
  box.setDefaultButton(yes);
  // Escape and the close button act as this button: Cancel where it is offered, otherwise No.
  box.setEscapeButton(cancel ? cancel : no);
  box.exec();
  if (box.clickedButton() == yes) return Answer::Yes;
  // cancel is null when it was not offered, and clickedButton() can be null too; without the first
  // test two nulls would match as Cancel.
  if (cancel && box.clickedButton() == cancel) return Answer::Cancel;
  return no == box.clickedButton() || !withCancel ? Answer::No : Answer::Cancel;
}

namespace {

// One button of AskOneOfThree. Its place in the array is the index returned, while the role guides
// where the platform's layout puts it.
struct Choice {
  QString caption;
  QMessageBox::ButtonRole role;
};

// A question with three answers; the index of the one clicked (Escape and the close button
// give `escape`).
int AskOneOfThree(QWidget* parent, QMessageBox::Icon icon, const std::string& text, const Choice (&choices)[3],
                  int defaultChoice, int escape) {
  const DialogCursor pointer;
  QMessageBox box(icon, QStringLiteral("Taliwen"), QString::fromStdString(text), QMessageBox::NoButton, parent);
  QPushButton* buttons[3];
  for (int i = 0; i < 3; ++i) buttons[i] = box.addButton(choices[i].caption, choices[i].role);
  box.setDefaultButton(buttons[defaultChoice]);
  box.setEscapeButton(buttons[escape]);
  box.exec();
  for (int i = 0; i < 3; ++i) {
    if (box.clickedButton() == buttons[i]) return i;
  }
  // No button was recorded as clicked, so the answer is the same as for Escape.
  return escape;
}

}  // namespace

RecoveryAnswer QtQuestion::AskRecovery(const std::string& text) {
  // Escape and the window's close button keep the autosave for the next start.
  const int answer = AskOneOfThree(
      parent_, QMessageBox::Question, text,
      {{QCoreApplication::translate("tw::app::Dialogs", "Восстановить"), QMessageBox::AcceptRole},
       {QCoreApplication::translate("tw::app::Dialogs", "Удалить"), QMessageBox::DestructiveRole},
       {QCoreApplication::translate("tw::app::Dialogs", "Позже"), QMessageBox::RejectRole}},
      0, 2);
  // The indexes follow the order of the choices above; reordering those means changing this
  // mapping too.
  return answer == 0 ? RecoveryAnswer::Restore : answer == 1 ? RecoveryAnswer::Delete : RecoveryAnswer::Later;
}

ReplaceFileAnswer QtQuestion::AskReplaceFile(const std::string& text) {
  // Enter does not throw away the other program's work: only a click on "Заменить" does.
  const int answer = AskOneOfThree(
      parent_, QMessageBox::Warning, text,
      {{QCoreApplication::translate("tw::app::Dialogs", "Заменить"), QMessageBox::DestructiveRole},
       {QCoreApplication::translate("tw::app::Dialogs", "Сохранить как..."), QMessageBox::AcceptRole},
       {QCoreApplication::translate("tw::app::Dialogs", "Отмена"), QMessageBox::RejectRole}},
      2, 2);
  return answer == 0 ? ReplaceFileAnswer::Replace : answer == 1 ? ReplaceFileAnswer::SaveAs : ReplaceFileAnswer::Cancel;
}

}  // namespace tw::app
