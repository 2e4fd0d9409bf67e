#pragma once
// The Qt faces of the project commands' dialogs: open and save a ".taliwen" file, and the yes/no
// questions (unsaved changes at close, an autosave left by a run that did not close).
#include <QString>
#include <QWidget>

#include "skin/ports.h"

namespace tw::app {

class QtOpenProjectDialog : public OpenDialog {
 public:
  explicit QtOpenProjectDialog(QWidget* parent) : parent_(parent) {}
  std::optional<std::string> Execute() override;

 private:
  QWidget* parent_;
};

// An open dialog for a kind of file other than a project: its title, its filter ("Caption (*.a
// *.b);;Caption (*)") and the name it remembers its folder under.
class QtOpenFileDialog : public OpenDialog {
 public:
  // title and filter are sources marked in the window's context (tw::app::TForm1), translated
  // each time the dialog opens.
  QtOpenFileDialog(QWidget* parent, const char* title, const char* filter, QString key)
      : parent_(parent), title_(title), filter_(filter), key_(std::move(key)) {}
  std::optional<std::string> Execute() override;

 private:
  QWidget* parent_;
  const char* title_;
  const char* filter_;
  QString key_;
};

// A name typed without an extension gets ".taliwen" (the window adds it to any name without one).
class QtSaveProjectDialog : public SavePathDialog {
 public:
  explicit QtSaveProjectDialog(QWidget* parent) : parent_(parent) {}
  std::optional<std::string> Execute() override;
  std::optional<std::string> ExecuteIn(const std::string& folder) override;

 private:
  std::optional<std::string> Show(const QString& folder, const QString& name);
  QWidget* parent_;
};

class QtQuestion : public Question {
 public:
  explicit QtQuestion(QWidget* parent) : parent_(parent) {}
  Answer Ask(const std::string& text, bool withCancel) override;
  RecoveryAnswer AskRecovery(const std::string& text) override;
  ReplaceFileAnswer AskReplaceFile(const std::string& text) override;

 private:
  QWidget* parent_;
};

}  // namespace tw::app
