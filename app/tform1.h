#pragma once
// The main window Form1: the phone with the skin previewed in its screen, the commands to the
// right. One handler per user action; the commands themselves live in the core.
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/background_task.h"
#include "app/focus_overlay.h"
#include "app/image_control.h"
#include "platform/i18n.h"
#include "import/player_files.h"
#include "platform/cancel.h"
#include "skin/drag.h"
#include "skin/document.h"
#include "skin/history.h"
#include "skin/ports.h"
#include "skin/session.h"
#include "skin/skin_import.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tw::app {

class PhoneView;
class PlayerViewWindow;

// The dialogs, the error box and the shell the commands use; null entries get the Qt ones.
struct FormPorts {
  OpenDialog* openPicture1 = nullptr;  // OpenPictureDialog1
  OpenDialog* openPicture2 = nullptr;  // OpenPictureDialog2
  SaveDialog* save = nullptr;          // SaveDialog1
  ColorDialog* color = nullptr;        // ColorDialog1
  ErrorBox* errors = nullptr;
  Shell* shell = nullptr;
  Waiter* waiter = nullptr;
  OpenDialog* openProject = nullptr;
  SavePathDialog* saveProject = nullptr;
  Question* question = nullptr;
  OpenDialog* openSkin = nullptr;     // "Открыть скин..."
  OpenDialog* openPackage = nullptr;  // "Взять файлы плеера из пакета..."
  // The readers that can take long, run on a thread of their own; empty ones are the real ones
  // (LoadPictureScaled, ReadSkin, ReadPlayerFiles).
  std::function<Bitmap(const std::string& path, int w, int h, const CancelToken& cancel)> readPicture = {};
  std::function<ImportedSkin(const std::string& path, const CancelToken& cancel)> readSkin = {};
  std::function<PackagePlayerFiles(const std::string& path, const CancelToken& cancel)> readPlayerFiles = {};
};

// The maker's portal: Label3 shows the domain, both credit labels open the page.
extern const char kPortalDomain[];
extern const char kPortalUrl[];
extern const char kCaption[];

class TForm1 : public QWidget, private InfoPanel, private TextLabel {
  Q_OBJECT
 public:
  explicit TForm1(FormPorts ports = {}, std::string exeDir = "", QWidget* parent = nullptr);
  ~TForm1() override;

  Document& document() { return document_; }
  bool startedUp() const { return started_; }
  // What set the start-up off: the first activation, where a window manager gives one; the first
  // exposure, when no activation follows it within a few frames (no window manager); the
  // fallback after the window was shown, when it is never even exposed.
  enum class StartCause { None, Activation, Exposure, Fallback };
  StartCause startCause() const { return startCause_; }
  ImageControl* objectControl(int object) const { return objectImages_[object]; }
  // Whether a reader runs on its thread, the window waiting for it.
  bool busy() const { return busy_ != nullptr; }
  // Calls off the reader under way (Escape and "Отмена" do): the command then changes nothing.
  void CancelBackground();
  // Label2's text as set, with its carriage return.
  const std::string& label2Text() const { return label2Text_; }

  // Handlers.
  void FormActivate();
  void FormClose();
  void Label1Click();
  void Button1Click();
  void Button8Click();
  void Button4Click();
  void ImageDblClick(int object);  // Image8DblClick to Image11DblClick
  void Button2Click();
  void Button3Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void RadioButtonClick(int n);  // RadioButton1Click to RadioButton4Click
  void CheckBox1Click();
  void Image4MouseDown(ImageControl* sender, Qt::MouseButton button, int x, int y);
  void Image4MouseMove(ImageControl* sender, int x, int y);
  void Image4MouseUp(ImageControl* sender, Qt::MouseButton button, int x, int y);
  FocusOverlay* overlay() const { return overlay_; }
  const ObjectDrag& drag() const { return *drag_; }

  // The project menu ("Файл", "Правка"), undo and the keyboard (app/project_menu.cpp).
  void NewProjectClick();
  void OpenProjectClick();
  bool SaveProjectClick();
  bool SaveProjectAsClick();
  void OpenSkinClick();
  void TakePlayerFilesClick();
  // "Открыть папку скина": the folder "Сохранить" writes into, in the file manager.
  void OpenSkinFolderClick();
  // Where "Сохранить" writes the skin: ExeDir + "Files/".
  std::string SkinFolder() const;
  void UndoClick();
  void RedoClick();
  // "Вид" → "Как на телефоне" (app/player_view_window.cpp): the player's view, following the skin.
  void PlayerViewClick();
  PlayerViewWindow* playerView() const { return playerView_; }
  // "Вид" → "Крупнее", "Мельче", "Как есть": the phone view's zoom in whole steps, 1 to 4, kept
  // for the next run. The window grows with it up to the screen's room; past that the view
  // scrolls. Not while a drag is on: the drag counts in the pixels it started with.
  void ZoomInClick();
  void ZoomOutClick();
  void ZoomResetClick();
  void SetZoom(int zoom);
  int zoom() const;
  PhoneView* phoneView() const { return phoneView_; }
  const History& history() const { return session_->history(); }
  Session& session() { return *session_; }
  QMenuBar* menuBar() const { return menuBar_; }
  QWidget* clientArea() const { return client_; }
  // The object selected by a left click for the arrow keys; -1 when none.
  int selectedObject() const { return selected_; }
  bool unsaved() const { return session_->Unsaved(); }
  const std::string& projectPath() const { return session_->ProjectPath(); }
  // A project named on the command line or by the file manager: opened once start-up has run,
  // after the same question as "Открыть проект...".
  void OpenProjectFile(const std::string& path);

 public slots:
  bool close() { return QWidget::close(); }
  // A termination signal: closes at once without asking, ending a package build's wait if one is
  // under way; unsaved changes stay in the autosave.
  void closeOnSignal();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // A language change: every caption set through Translated is set again.
  void changeEvent(QEvent* e) override;

 private:
  // The information panel, as the commands report to it.
  InfoPanel& Panel() { return *this; }
  void AppendLine(const std::string& line) override;
  void Clear() override;
  void SetText(const std::string& text) override;

  void BuildControls();
  // Sets a caption now and again at every change of language.
  void Translated(std::function<void()> set);
  std::vector<std::function<void()>> captions_;
  // Runs a handler; an error it does not handle becomes the error box and ends it there.
  // False when it ended in an error.
  bool Run(const std::function<void()>& handler);
  void StartUp();
  // Start-up runs once, after the event that set it off has been handled.
  void BeginStartUp(StartCause cause);
  // The controls take no input until start-up has run.
  void SetInputEnabled(bool on);
  // Shows what the commands changed: object places and every surface.
  void Refresh();

  // Runs work on a thread of its own and waits for it in an event loop, the window painting and
  // answering meanwhile: the controls and menu items that change the skin are locked, and after a
  // moment the status area shows a progress bar and "Отмена". True when the work ended; false when
  // it was called off, whatever it had done; the work's error is thrown here.
  bool RunInBackground(const std::string& what, const std::function<void(const CancelToken&)>& work);
  template <class T>
  std::optional<T> InBackground(const std::string& what, std::function<T(const CancelToken&)> work) {
    auto result = std::make_shared<std::optional<T>>();
    if (!RunInBackground(what, [result, work](const CancelToken& cancel) { result->emplace(work(cancel)); })) {
      return std::nullopt;
    }
    return std::move(*result);
  }
  // The picture the dialog chooses, scaled on a thread of its own; nothing when the dialog or the
  // reading is cancelled.
  std::optional<Bitmap> ReadChosenPicture(OpenDialog& dialog, int w, int h);

  Document document_;
  std::string exeDir_;
  FormPorts ports_;
  std::unique_ptr<OpenDialog> ownOpen1_, ownOpen2_;
  std::unique_ptr<SaveDialog> ownSave_;
  std::unique_ptr<ColorDialog> ownColor_;
  std::unique_ptr<ErrorBox> ownErrors_;
  std::unique_ptr<Shell> ownShell_;
  std::unique_ptr<Waiter> ownWaiter_;

  std::array<Surface, 4> frames_;
  Surface image100_{SheetWidth, PlayAreaHeight};
  // The pictures the imports last scaled, shown under the button column and hidden.
  Surface pictureStaging_{PictureWidth, PictureHeight};  // Image1000
  Surface buttonStaging_{ButtonSize, ButtonSize};        // Image1001
  std::vector<ImageControl*> images_;
  std::array<ImageControl*, kObjectCount> objectImages_{};  // ObjectImages
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  QPushButton* button1_ = nullptr;
  QCheckBox* checkBox1_ = nullptr;
  std::array<QRadioButton*, 4> radio_{};
  QPlainTextEdit* infopanel_ = nullptr;
  FocusOverlay* overlay_ = nullptr;
  std::unique_ptr<ObjectDrag> drag_;
  std::string label2Text_ = "Label2";
  bool label2AtRest_ = false;  // Label2 shows "Координаты объекта", in the language of the moment
  std::vector<QWidget*> inputs_;
  QObject* labelPressed_ = nullptr;
  bool started_ = false;
  StartCause startCause_ = StartCause::None;
  bool exposed_ = false;
  bool closed_ = false;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  std::shared_ptr<BackgroundJob> busy_;
  bool closeAfterWork_ = false;  // a close asked for while a reader ran: it comes once that has ended

  // Project, undo and keyboard (app/project_menu.cpp).
  void BuildMenu();
  // Runs a skin-changing command as one undo step.
  void Do(const Command& command);
  // After every handler: caption, menu, controls and autosave follow the skin's revision.
  void SyncSession();
  void SyncControls();
  void Select(int object);
  void Nudge(int dx, int dy);
  // Keys and clicks anywhere in the window, before the control under them.
  bool FilterInput(QObject* watched, QEvent* e);
  bool ConfirmClose();
  // The project just opened or saved goes first in "Недавние проекты".
  void NoteRecent();
  void FillRecentMenu();
  void RequireWorkFolders() const;
  // The window at the view's zoom: the view as large as the zoomed phone within the screen's
  // room, the commands to its right and the credit row under it moved by what it grew.
  void LayOut();
  // How far a control of the commands' side moves from its place at 1:1.
  QPoint CommandsShift(QPoint at) const;

  std::unique_ptr<OpenDialog> ownOpenProject_;
  std::unique_ptr<SavePathDialog> ownSaveProject_;
  std::unique_ptr<Question> ownQuestion_;
  std::unique_ptr<OpenDialog> ownOpenSkin_, ownOpenPackage_;
  std::unique_ptr<Timer> autosaveTimer_;
  std::unique_ptr<Session> session_;
  std::uint64_t shownRevision_ = 0;
  std::string pendingOpen_;  // a project to open once start-up has run
  int selected_ = -1;
  bool signalClose_ = false;  // a signal's close waits for the handler under way
  bool normalClose_ = false;
  QWidget* client_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  PlayerViewWindow* playerView_ = nullptr;
  PhoneView* phoneView_ = nullptr;
  std::vector<std::pair<QWidget*, QPoint>> layoutPlaces_;  // the client area's controls at 1:1
  QPoint grown_;  // what the phone view has grown by, in width and height
  int wheelTurn_ = 0;  // a wheel's part-steps with Ctrl, until they make a whole one
  // The "Язык / Language" menu's two choices (app/project_menu.cpp).
  void ChooseLanguageClick(Language language);
  QAction* russianAction_ = nullptr;
  QAction* englishAction_ = nullptr;
  // Last: destroyed first, it waits for the readers still running, which hold nothing of the window.
  Workers workers_;
};

}  // namespace tw::app
