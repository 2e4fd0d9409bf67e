// The window's project menu, undo and redo, the selection that the arrow keys move, and the
// autosave's timer: the menu and the keys of the document session. Members of TForm1, kept apart
// from the window's controls.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

#include "app/help.h"
#include "app/language.h"
#include "app/phone_view.h"
#include "app/window_view.h"
#include "app/project_dialogs.h"
#include "app/recent_projects.h"
#include "app/tform1.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "skin/nudge.h"
#include "import/player_files.h"
#include "skin/autosave.h"
#include "skin/project_file.h"

namespace tw::app {

namespace {

// The autosave's wake-up on the window's event loop.
class QtTimer : public Timer {
 public:
  // The handler is connected with the parent as its context, so it is not called once the parent
  // is gone. Being single-shot, the timer fires once for each Start, and a Start while it is
  // waiting begins the wait anew.
  QtTimer(QObject* parent, std::function<void()> fired) : timer_(parent) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, parent, std::move(fired));
  }
  // The delay is held to 0..60000 ms, which also makes the cast to int fit: -5 fires on the next
  // turn of the loop, and 90000 wakes after 60000, earlier than asked.
  void Start(std::int64_t delayMs) override { timer_.start(int(std::clamp<std::int64_t>(delayMs, 0, 60000))); }
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace

void TForm1::BuildMenu() {
  if (!ports_.openProject) ports_.openProject = (ownOpenProject_ = std::make_unique<QtOpenProjectDialog>(this)).get();
  if (!ports_.saveProject) ports_.saveProject = (ownSaveProject_ = std::make_unique<QtSaveProjectDialog>(this)).get();
  if (!ports_.question) ports_.question = (ownQuestion_ = std::make_unique<QtQuestion>(this)).get();
  if (!ports_.openSkin) {
    ownOpenSkin_ = std::make_unique<QtOpenFileDialog>(
        this, QT_TR_NOOP("Открыть скин"),
        QT_TR_NOOP("Скин (siemens_iw.txt siemens_iw.png *.sis *.SIS);;Все файлы (*)"), QStringLiteral("skin"));
    ports_.openSkin = ownOpenSkin_.get();
  }
  if (!ports_.openPackage) {
    ownOpenPackage_ = std::make_unique<QtOpenFileDialog>(this, QT_TR_NOOP("Взять файлы плеера из пакета"),
                                                         QT_TR_NOOP("Пакет (*.sis *.SIS);;Все файлы (*)"),
                                                         QStringLiteral("package"));
    ports_.openPackage = ownOpenPackage_.get();
  }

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
    QAction* a = menu->addAction(QString());
    Translated([a, text] { a->setText(tr(text)); });
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);  // the keys work wherever the focus is in the window
    connect(a, &QAction::triggered, this, [this, handler] { Run(handler); });
    return a;
  };
  QMenu* file = menuBar_->addMenu(QString());
  Translated([file] { file->setTitle(tr("&Файл")); });
  add(file, QT_TR_NOOP("Новый проект"), {QKeySequence(Qt::CTRL | Qt::Key_N)}, [this] { NewProjectClick(); });
  add(file, QT_TR_NOOP("Открыть проект..."), {QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { OpenProjectClick(); });
  recentMenu_ = file->addMenu(QString());
  Translated([this] { recentMenu_->setTitle(tr("Недавние проекты")); });
  recentMenu_->setObjectName(QStringLiteral("RecentProjects"));
  // Read afresh each time it opens: another copy of the program, or another program, may have
  // added to the lists, and a file may have gone.
  connect(file, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  add(file, QT_TR_NOOP("Сохранить проект"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { SaveProjectClick(); });
  add(file, QT_TR_NOOP("Сохранить проект как..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { SaveProjectAsClick(); });
  file->addSeparator();
  // The two outputs, as the buttons "Сохранить" and "Сохранить sis" make them.
  add(file, QT_TR_NOOP("Сохранить скин"), {QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] { Button8Click(); });
  add(file, QT_TR_NOOP("Сохранить пакет sis..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}, [this] { Button4Click(); });
  add(file, QT_TR_NOOP("Открыть папку скина"), {}, [this] { OpenSkinFolderClick(); });
  file->addSeparator();
  add(file, QT_TR_NOOP("Открыть скин..."), {}, [this] { OpenSkinClick(); });
  add(file, QT_TR_NOOP("Взять файлы плеера из пакета..."), {}, [this] { TakePlayerFilesClick(); });
  file->addSeparator();
  QAction* quit = file->addAction(QString());
  Translated([quit] { quit->setText(tr("Выход")); });
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  addAction(quit);
  connect(quit, &QAction::triggered, this, [this] { close(); }, Qt::QueuedConnection);
  QMenu* edit = menuBar_->addMenu(QString());
  Translated([edit] { edit->setTitle(tr("&Правка")); });
  undoAction_ = add(edit, QT_TR_NOOP("Отменить"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { UndoClick(); });
  redoAction_ = add(edit, QT_TR_NOOP("Повторить"), {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                    [this] { RedoClick(); });
  QMenu* view = menuBar_->addMenu(QString());
  Translated([view] { view->setTitle(tr("&Вид")); });
  add(view, QT_TR_NOOP("Как на телефоне"), {QKeySequence(Qt::Key_F5)}, [this] { PlayerViewClick(); });
  view->addSeparator();
  // Ctrl+= too: the plus sits on that key, with Shift, on most keyboards.
  add(view, QT_TR_NOOP("Крупнее"), {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
      [this] { ZoomInClick(); });
  add(view, QT_TR_NOOP("Мельче"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { ZoomOutClick(); });
  add(view, QT_TR_NOOP("Как есть"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { ZoomResetClick(); });
  // The choice of language reads in both: whoever cannot read the one finds it by the other.
  QMenu* language = menuBar_->addMenu(QString());
  language->setObjectName(QStringLiteral("LanguageMenu"));
  Translated([language] { language->setTitle(tr("&Язык / Language")); });
  // Each language by its own name, as every program lists them: one the user reads is there.
  russianAction_ = language->addAction(QStringLiteral("Русский"));
  russianAction_->setObjectName(QStringLiteral("Russian"));
  englishAction_ = language->addAction(QStringLiteral("English"));
  englishAction_->setObjectName(QStringLiteral("English"));
  for (QAction* a : {russianAction_, englishAction_}) a->setCheckable(true);
  connect(russianAction_, &QAction::triggered, this, [this] { ChooseLanguageClick(Language::Russian); });
  connect(englishAction_, &QAction::triggered, this, [this] { ChooseLanguageClick(Language::English); });
  QMenu* help = menuBar_->addMenu(QString());
  Translated([help] { help->setTitle(tr("&Справка")); });
  auto page = [this, help](const char* text, QList<QKeySequence> keys, std::function<QString()> body) {
    QAction* a = help->addAction(QString());
    Translated([a, text] { a->setText(tr(text)); });
    a->setShortcuts(keys);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, a, body] { ShowHelpPage(this, a->text(), body()); });
  };
  page(QT_TR_NOOP("Как установить скин на телефон"), {QKeySequence(Qt::Key_F1)}, [] { return InstallHelpText(); });
  page(QT_TR_NOOP("Сочетания клавиш"), {}, [this] { return KeysHelpText(actions()); });
  page(QT_TR_NOOP("О программе"), {}, [] { return AboutText(); });
  // F10 opens the first menu, as in every desktop program; Alt with a menu's underlined letter
  // opens that one.
  QAction* toMenu = new QAction(this);
  Translated([toMenu] { toMenu->setText(tr("Открыть меню")); });
  toMenu->setShortcut(QKeySequence(Qt::Key_F10));
  toMenu->setShortcutContext(Qt::WindowShortcut);
  addAction(toMenu);
  connect(toMenu, &QAction::triggered, this, [this] {
    if (!menuBar_->actions().isEmpty()) menuBar_->setActiveAction(menuBar_->actions().front());
  });
  // The pop-ups are windows of their own: they take the window's face, as the bar does.
  for (QMenu* m : {file, recentMenu_, edit, view, language, help}) m->setFont(font());
  FillRecentMenu();

  const int h = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), h);
  client_->setGeometry(0, h, width(), height());
  resize(width(), height() + h);
  // The image controls take their places themselves, at each Sync().
  for (QObject* o : client_->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w != phoneView_ && !qobject_cast<ImageControl*>(w)) layoutPlaces_.emplace_back(w, w->pos());
  }
  phoneView_->SetZoom(std::clamp(QSettings().value(QStringLiteral("view/zoom"), 1).toInt(), kMinZoom, kMaxZoom));
  LayOut();

  autosaveTimer_ = std::make_unique<QtTimer>(this, [this] {
    session_->AutosaveDue();
    SyncSession();
  });
  SessionPorts sp;
  sp.question = ports_.question;
  sp.openProject = ports_.openProject;
  sp.saveProject = ports_.saveProject;
  sp.errors = ports_.errors;
  sp.clock = &SystemClock();
  sp.timer = autosaveTimer_.get();
  sp.panel = this;
  session_ = std::make_unique<Session>(document_, sp, AutosaveFolder());
  qApp->installEventFilter(this);
  SyncSession();
}

void TForm1::ChooseLanguageClick(Language language) {
  // Every caption changes before the click returns; the next start keeps the choice.
  ApplyLanguage(language);
  RememberLanguage(language);
  SyncSession();
}

void TForm1::Do(const Command& command) { session_->Do(command); }

void TForm1::SyncSession() {
  if (!menuBar_) return;
  overlay_->SetSelection(selected_ >= 0 ? objectImages_[selected_]->layoutGeometry().adjusted(-1, -1, 1, 1) : QRect());
  const History& history = session_->history();
  if (history.Revision() != shownRevision_) {
    shownRevision_ = history.Revision();
    SyncControls();
  }
  setWindowTitle(QString::fromStdString(session_->Title(tr(kCaption).toStdString(), "Taliwen")));
  if (russianAction_) {
    russianAction_->setChecked(CurrentLanguage() == Language::Russian);
    englishAction_->setChecked(CurrentLanguage() == Language::English);
  }

  undoAction_->setEnabled(!busy_ && history.CanUndo());
  undoAction_->setText(tr("Отменить") + (history.CanUndo() ? QLatin1Char(' ') + QString::fromStdString(Tr("tw", history.UndoName().c_str())) : QString()));
  redoAction_->setEnabled(!busy_ && history.CanRedo());
  redoAction_->setText(tr("Повторить") + (history.CanRedo() ? QLatin1Char(' ') + QString::fromStdString(Tr("tw", history.RedoName().c_str())) : QString()));
}

void TForm1::SyncControls() {
  // The controls show the state that undo or a project brought back, without running their
  // handlers again.
  const QSignalBlocker box(checkBox1_);
  // The box is the reverse of the field: 0 ticks it, any other value clears it.
  checkBox1_->setChecked(document_.state.DistinctButtons == 0);
  const int n = document_.state.SelectedButton;
  // SelectedButton counts from 1 and radio_ from 0, so 3 checks radio_[2]. A value outside 1..4
  // leaves the buttons as they are.
  if (n >= 1 && n <= 4 && !radio_[n - 1]->isChecked()) {
    // All four are silenced, because checking one unchecks another, and that one would signal too.
    std::array<std::unique_ptr<QSignalBlocker>, 4> blocked;
    for (int i = 0; i < 4; ++i) blocked[i] = std::make_unique<QSignalBlocker>(radio_[i]);
    radio_[n - 1]->setChecked(true);
  }
}

void TForm1::Select(int object) {
  if (object == selected_) return;
  selected_ = object;
  session_->EndRun();  // nudges of the next selection are a step of their own
  if (!label2AtRest_) SetText(Tr("tw", kCoordinatesAtRest.data()));
  SyncSession();
}

void TForm1::Nudge(int dx, int dy) {
  const int object = selected_;
  Run([&] { Do(NudgeCommand(document_, static_cast<TextLabel&>(*this), Panel(), object, dx, dy)); });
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
      if (busy_) {
        // The window waits for a reader: Escape calls it off, the other keys are its controls'.
        if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
        CancelBackground();
        return true;
      }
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
    case QEvent::Wheel: {
      // The wheel with Ctrl zooms the phone wherever the mouse is in the window.
      auto* wheel = static_cast<QWheelEvent*>(e);
      if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
      if (busy_ || !menuBar_->isEnabled()) return true;
      wheelTurn_ += wheel->angleDelta().y();
      for (; wheelTurn_ >= QWheelEvent::DefaultDeltasPerStep; wheelTurn_ -= QWheelEvent::DefaultDeltasPerStep) ZoomInClick();
      for (; wheelTurn_ <= -QWheelEvent::DefaultDeltasPerStep; wheelTurn_ += QWheelEvent::DefaultDeltasPerStep) ZoomOutClick();
      return true;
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
  session_->RequireReady();
}

int TForm1::zoom() const { return phoneView_->zoom(); }
void TForm1::ZoomInClick() { SetZoom(zoom() + 1); }
void TForm1::ZoomOutClick() { SetZoom(zoom() - 1); }
void TForm1::ZoomResetClick() { SetZoom(1); }

void TForm1::SetZoom(int zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (zoom == this->zoom() || drag_->Dragging) return;
  phoneView_->SetZoom(zoom);
  QSettings().setValue(QStringLiteral("view/zoom"), zoom);
  LayOut();
}

void TForm1::LayOut() {
  const int bar = menuBar_->height();
  // The room the screen leaves the view: what it has less the window's frame, the menu bar and
  // the commands round the phone. Never less than at 1:1, which is the window as it always was.
  QSize room = kPhoneRect.size();
  if (const QScreen* s = screen()) {
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    room = s->availableGeometry().size() - frame - QSize(0, bar) - (kClientSize - kPhoneRect.size());
  }
  const QSize view = phoneView_->SizeWithin(room);
  grown_ = QPoint(view.width() - kPhoneRect.width(), view.height() - kPhoneRect.height());
  phoneView_->setGeometry(QRect(kPhoneRect.topLeft(), view));
  for (const auto& [w, at] : layoutPlaces_) w->move(at + CommandsShift(at));
  for (ImageControl* c : images_) {
    if (c->parentWidget() == client_) c->Sync();
  }
  infopanel_->resize(kInfoPanelRect.width(), kInfoPanelRect.height() + grown_.y());
  const QSize client = kClientSize + QSize(grown_.x(), grown_.y());
  client_->setGeometry(0, bar, client.width(), client.height());
  menuBar_->setGeometry(0, 0, client.width(), bar);
  const QSize before = size();
  // The layout is drawn for one size at each zoom: a larger window would only add an empty grey
  // area.
  setFixedSize(client.width(), client.height() + bar);
  // A window that grew past the screen's edge comes back inside it, as far as it can.
  if (const QScreen* s = screen(); s && (width() > before.width() || height() > before.height())) {
    const QRect avail = s->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    QPoint at = pos();
    at.setX(std::max(avail.left(), std::min(at.x(), avail.right() + 1 - width() - frame.width())));
    at.setY(std::max(avail.top(), std::min(at.y(), avail.bottom() + 1 - height() - frame.height())));
    if (at != pos()) move(at);
  }
}

QPoint TForm1::CommandsShift(QPoint at) const {
  // Right of the phone: by its growth in width. The information panel takes the height it
  // gains, so what stands under the panel moves down.
  return QPoint(at.x() > kPhoneRect.right() ? grown_.x() : 0, at.y() > kInfoPanelRect.bottom() ? grown_.y() : 0);
}

void TForm1::NewProjectClick() { session_->NewProject(); }
void TForm1::OpenProjectClick() {
  if (session_->OpenProject()) NoteRecent();
}
bool TForm1::SaveProjectClick() {
  const bool saved = session_->Save();
  if (saved) NoteRecent();
  return saved;
}
bool TForm1::SaveProjectAsClick() {
  const bool saved = session_->SaveAs();
  if (saved) NoteRecent();
  return saved;
}

void TForm1::NoteRecent() {
  // A file of the autosave folder comes in with no project name: nothing to remember.
  if (session_->ProjectPath().empty()) return;
  NoteRecentProject(QString::fromStdString(session_->ProjectPath()));
  FillRecentMenu();
}

void TForm1::FillRecentMenu() {
  recentMenu_->clear();
  const QStringList paths = RecentProjects();
  const QString home = QDir::homePath() + QLatin1Char('/');
  for (int i = 0; i < paths.size(); ++i) {
    QString shown = paths[i].startsWith(home) ? QStringLiteral("~/") + paths[i].mid(home.size()) : paths[i];
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // 1 to 9, then 0, as the keys run.
    QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(shown));
    a->setData(paths[i]);
    a->setToolTip(paths[i]);
    const std::string path = paths[i].toStdString();
    connect(a, &QAction::triggered, this, [this, path] {
      Run([this, path] {
        if (session_->OpenProjectFile(path)) NoteRecent();
      });
    });
  }
  // Set on the menu itself: its item follows it, and the bar turning enabled leaves it as set.
  recentMenu_->setEnabled(!paths.isEmpty());
}

void TForm1::OpenSkinClick() {
  session_->OpenSkin(*ports_.openSkin, [this](const std::string& path) {
    return InBackground<ImportedSkin>(tw::Fill(tr("Читается скин %1").toStdString(), {path}), [read = ports_.readSkin, path](const CancelToken& cancel) {
      return read(path, cancel);
    });
  });
}

void TForm1::TakePlayerFilesClick() {
  RequireWorkFolders();
  const std::optional<std::string> path = ports_.openPackage->Execute();
  if (!path) return;
  std::optional<PackagePlayerFiles> taken = InBackground<PackagePlayerFiles>(
      tw::Fill(tr("Читается пакет %1").toStdString(), {*path}),
      [read = ports_.readPlayerFiles, file = *path](const CancelToken& cancel) { return read(file, cancel); });
  if (!taken) return;
  Do(WritePlayerFilesCommand(document_, std::move(*taken), *ports_.question, Panel()));
}

void TForm1::OpenProjectFile(const std::string& path) {
  if (!session_->Ready() && !started_) {
    pendingOpen_ = path;
    return;
  }
  Run([&] {
    if (session_->OpenProjectFile(path)) NoteRecent();
  });
}

void TForm1::UndoClick() {
  RequireWorkFolders();
  // Undo in the middle of a drag would move the object under the mouse, so it is ignored until the
  // drop; redo does the same.
  if (drag_->Dragging) return;
  session_->Undo();
}
void TForm1::RedoClick() {
  RequireWorkFolders();
  if (drag_->Dragging) return;
  session_->Redo();
}

// A close caused by a signal asks nothing and leaves normalClose_ unset. Otherwise the session may
// ask about unsaved changes, and normalClose_ is set only when the close goes ahead.
bool TForm1::ConfirmClose() {
  if (signalClose_) return true;
  if (!session_->ConfirmDiscard()) return false;
  normalClose_ = true;
  return true;
}

}  // namespace tw::app
