// The window's project menu, undo and redo, the selection that the arrow keys move, and the
// autosave. Members of TForm1, kept apart from the controls of the original window.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTimer>

#include "app/project_dialogs.h"
#include "app/tform1.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "skin/nudge.h"
#include "skin/project_file.h"

namespace tw::app {

namespace {

constexpr int kAutosaveDelayMs = 1000;
const char kRecoverQuestion[] =
    "Прошлый запуск программы закончился, не сохранив изменения. Восстановить их?";
const char kSaveQuestion[] = "Сохранить изменения в проекте?";
const char kNoWorkFolders[] = "Рабочие папки ещё не подготовлены";

}  // namespace

void TForm1::BuildMenu() {
  if (!ports_.openProject) ports_.openProject = (ownOpenProject_ = std::make_unique<QtOpenProjectDialog>(this)).get();
  if (!ports_.saveProject) ports_.saveProject = (ownSaveProject_ = std::make_unique<QtSaveProjectDialog>(this)).get();
  if (!ports_.question) ports_.question = (ownQuestion_ = std::make_unique<QtQuestion>(this)).get();

  // Every control built so far moves, unchanged, into the client area; the menu bar goes above it
  // and the window grows by the bar's height.
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("ClientArea"));
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w == client_) continue;
    const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
    w->setParent(client_);
    if (!hidden) w->show();
  }
  overlay_->raise();

  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName(QStringLiteral("MainMenu"));
  auto add = [this](QMenu* menu, const char* text, QList<QKeySequence> keys, std::function<void()> handler) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);  // the keys work wherever the focus is in the window
    connect(a, &QAction::triggered, this, [this, handler] { Run(handler); });
    return a;
  };
  QMenu* file = menuBar_->addMenu(QStringLiteral("Файл"));
  add(file, "Новый проект", {QKeySequence(Qt::CTRL | Qt::Key_N)}, [this] { NewProjectClick(); });
  add(file, "Открыть проект...", {QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { OpenProjectClick(); });
  add(file, "Сохранить проект", {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { SaveProjectClick(); });
  add(file, "Сохранить проект как...", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { SaveProjectAsClick(); });
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("Выход"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  addAction(quit);
  connect(quit, &QAction::triggered, this, [this] { close(); }, Qt::QueuedConnection);
  QMenu* edit = menuBar_->addMenu(QStringLiteral("Правка"));
  undoAction_ = add(edit, "Отменить", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { UndoClick(); });
  redoAction_ = add(edit, "Повторить", {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                    [this] { RedoClick(); });

  const int h = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), h);
  client_->setGeometry(0, h, width(), height());
  resize(width(), height() + h);

  autosaveTimer_ = new QTimer(this);
  autosaveTimer_->setSingleShot(true);
  autosaveTimer_->setInterval(kAutosaveDelayMs);
  connect(autosaveTimer_, &QTimer::timeout, this, [this] { Autosave(); });
  qApp->installEventFilter(this);
  SyncSession();
}

void TForm1::Step(std::string_view name, const std::function<void()>& command, std::string_view run) {
  RunAsStep(editor_, history_, name, command, run);
}

void TForm1::SyncSession() {
  if (!menuBar_) return;
  overlay_->SetSelection(selected_ >= 0 ? objectImages_[selected_]->geometry().adjusted(-1, -1, 1, 1) : QRect());
  if (history_.Revision() != shownRevision_) {
    shownRevision_ = history_.Revision();
    SyncControls();
    if (unsaved()) autosaveTimer_->start();
  }
  if (!unsaved() && !autosavePath_.empty()) {
    autosaveTimer_->stop();
    fs::RemoveFile(autosavePath_);
  }

  QString caption = QString::fromUtf8(kCaption);
  if (!projectPath_.empty()) {
    caption += QStringLiteral(" - ") + QFileInfo(QString::fromStdString(projectPath_)).fileName();
  } else if (unsaved()) {
    caption += QStringLiteral(" - без имени");
  }
  if (unsaved()) caption += QLatin1Char('*');
  setWindowTitle(caption);

  undoAction_->setEnabled(history_.CanUndo());
  undoAction_->setText(QStringLiteral("Отменить") +
                       (history_.CanUndo() ? QLatin1Char(' ') + QString::fromStdString(history_.UndoName()) : QString()));
  redoAction_->setEnabled(history_.CanRedo());
  redoAction_->setText(QStringLiteral("Повторить") +
                       (history_.CanRedo() ? QLatin1Char(' ') + QString::fromStdString(history_.RedoName()) : QString()));
}

void TForm1::SyncControls() {
  // The controls show the state that undo or a project brought back, without running their
  // handlers again.
  const QSignalBlocker box(checkBox1_);
  checkBox1_->setChecked(editor_.state.DistinctButtons == 0);
  const int n = editor_.state.SelectedButton;
  if (n >= 1 && n <= 4 && !radio_[n - 1]->isChecked()) {
    std::array<std::unique_ptr<QSignalBlocker>, 4> blocked;
    for (int i = 0; i < 4; ++i) blocked[i] = std::make_unique<QSignalBlocker>(radio_[i]);
    radio_[n - 1]->setChecked(true);
  }
}

void TForm1::Select(int object) {
  if (object == selected_) return;
  selected_ = object;
  history_.EndRun();  // nudges of the next selection are a step of their own
  if (label2Text_ != kCoordinatesAtRest) SetText(std::string(kCoordinatesAtRest));
  SyncSession();
}

void TForm1::Nudge(int dx, int dy) {
  const int object = selected_;
  Run([&] {
    RequireWorkFolders();
    Step(step::Move, [&] { NudgeObject(editor_, static_cast<TextLabel&>(*this), object, dx, dy); },
         "nudge " + std::to_string(object));
  });
}

bool TForm1::FilterInput(QObject* watched, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != this || !menuBar_) return false;
  switch (e->type()) {
    case QEvent::ShortcutOverride: {
      // The information panel would take Ctrl+Z and the like for its own text: the menu's keys
      // are the window's.
      const QKeySequence pressed(static_cast<QKeyEvent*>(e)->keyCombination());
      for (const QAction* a : actions()) {
        for (const QKeySequence& s : a->shortcuts()) {
          if (s == pressed) return true;
        }
      }
      return false;
    }
    case QEvent::KeyPress: {
      if (selected_ < 0) return false;
      if (drag_->Dragging) return true;  // the drop decides where the object goes
      auto* k = static_cast<QKeyEvent*>(e);
      const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
      if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return false;
      const int step = mods == Qt::ShiftModifier ? 10 : 1;
      switch (k->key()) {
        case Qt::Key_Left: Nudge(-step, 0); return true;
        case Qt::Key_Right: Nudge(step, 0); return true;
        case Qt::Key_Up: Nudge(0, -step); return true;
        case Qt::Key_Down: Nudge(0, step); return true;
        case Qt::Key_Escape:
          if (mods != Qt::NoModifier) return false;
          Select(-1);
          return true;
        default: return false;
      }
    }
    case QEvent::MouseButtonPress:
      // A click anywhere but on the selected object ends the selection (a press on another object
      // then selects that one).
      if (selected_ >= 0 && w != objectImages_[selected_]) Select(-1);
      return false;
    default: return false;
  }
}

void TForm1::RequireWorkFolders() const {
  // Before start-up the working folders have no paths yet; after one that failed they may not
  // exist. Nothing here may write asset files elsewhere.
  RequireReady(editor_.folders);
  if (!sessionReady_) throw Error(kNoWorkFolders);
}

void TForm1::NewProjectClick() {
  RequireWorkFolders();
  Step(step::NewProject, [this] { NewProject(editor_); });
  projectPath_.clear();
}

void TForm1::OpenProjectClick() {
  RequireWorkFolders();
  const std::optional<std::string> path = ports_.openProject->Execute();
  if (!path) return;
  Step(step::OpenProject, [&] { OpenProject(editor_, *path); });
  projectPath_ = *path;
  savedRevision_ = history_.Revision();
}

bool TForm1::SaveProjectClick() {
  RequireWorkFolders();
  if (projectPath_.empty()) return SaveProjectAsClick();
  SaveProjectFile(projectPath_, TakeSkin(editor_));
  savedRevision_ = history_.Revision();
  return true;
}

bool TForm1::SaveProjectAsClick() {
  RequireWorkFolders();
  std::optional<std::string> path = ports_.saveProject->Execute();
  if (!path) return false;
  if (!QFileInfo(QString::fromStdString(*path)).fileName().contains(QLatin1Char('.'))) *path += kProjectExtension;
  SaveProjectFile(*path, TakeSkin(editor_));
  projectPath_ = *path;
  savedRevision_ = history_.Revision();
  return true;
}

void TForm1::UndoClick() {
  RequireWorkFolders();
  if (drag_->Dragging) return;
  history_.Undo(editor_);
}
void TForm1::RedoClick() {
  RequireWorkFolders();
  if (drag_->Dragging) return;
  history_.Redo(editor_);
}

bool TForm1::ConfirmClose() {
  if (signalClose_) return true;
  if (started_ && unsaved()) {
    const Answer a = ports_.question->Ask(kSaveQuestion, true);
    if (a == Answer::Cancel) return false;
    if (a == Answer::Yes) {
      bool saved = false;
      Run([&] { saved = SaveProjectClick(); });
      if (!saved) return false;
    }
  }
  normalClose_ = true;
  return true;
}

void TForm1::OfferRecovery() {
  sessionReady_ = true;  // start-up has come to its end
  // One autosave for one running copy: a second copy neither offers nor writes it.
  const std::string path = AutosavePath();
  const std::string folder = AutosaveFolder();
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    if (!fs::IsDirectory(folder.substr(0, slash))) fs::CreateDir(folder.substr(0, slash), 0700);
  }
  const int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  autosaveLock_ = fd;
  autosavePath_ = path;
  if (!fs::IsFile(path)) return;
  if (ports_.question->Ask(kRecoverQuestion, false) != Answer::Yes) {
    fs::RemoveFile(path);
    return;
  }
  try {
    Step(step::Recover, [&] { OpenProject(editor_, path); });
  } catch (...) {
    fs::RemoveFile(path);  // a damaged autosave would be offered at every start
    throw;
  }
}

void TForm1::Autosave() {
  if (autosavePath_.empty() || !unsaved()) return;
  try {
    WriteAutosave(autosavePath_, TakeSkin(editor_));
  } catch (const std::exception&) {
    // A full disk must not put up an error box every second; the next change tries again.
  }
}

void TForm1::FinishAutosave() {
  if (autosaveTimer_) autosaveTimer_->stop();
  if (autosavePath_.empty()) return;
  // Closed by the user: the choice about unsaved changes is made. Closed by a signal or the
  // session's end: they stay for the next start to offer.
  if (normalClose_ || !unsaved()) {
    fs::RemoveFile(autosavePath_);
  } else {
    Autosave();
  }
  ::close(autosaveLock_);
  autosaveLock_ = -1;
  autosavePath_.clear();
}

}  // namespace tw::app
