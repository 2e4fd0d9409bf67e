#include "app/tform1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <utility>

#include "app/dialog_places.h"
#include "app/frame_pictures.h"
#include "app/phone_view.h"
#include "app/player_view_window.h"
#include "app/qt_ports.h"
#include "app/window_font.h"
#include "app/window_view.h"
#include "export/commands.h"
#include "platform/fs.h"
#include "raster/bmp.h"
#include "raster/draw.h"
#include "raster/picture_file.h"
#include "skin/button_column.h"
#include "skin/cmd_button_set.h"
#include "skin/cmd_colors.h"
#include "skin/cmd_import_picture.h"
#include "skin/cmd_lighten.h"
#include "skin/compose.h"
#include "skin/previews.h"

namespace tw::app {

const char kPortalDomain[] = "taliwen.example";
const char kPortalUrl[] = "http://taliwen.example/";
const char kCaption[] = QT_TRANSLATE_NOOP("tw::app::TForm1", "Taliwen версия 1.39");

namespace {

// Work shorter than this ends before the progress bar would show.
constexpr int kProgressDelayMs = 150;

// Three frames at 60 Hz: a window manager activates a window it maps well within that.
constexpr int kActivationWaitMs = 50;

const char kLabel1Text[] = QT_TRANSLATE_NOOP("tw::app::TForm1", "                Автор программы Vantro специально для пользователей портала");

QString ShownText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

Rgb FromQColor(const QColor& c) { return Rgb{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())}; }

}  // namespace

TForm1::TForm1(FormPorts ports, std::string exeDir, QWidget* parent)
    : QWidget(parent), exeDir_(std::move(exeDir)), ports_(ports) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(tr(kCaption));

  // System colours resolve through the desktop's palette.
  const QPalette pal = QApplication::palette();
  SystemPalette().btnFace = FromQColor(pal.color(QPalette::Button));
  SystemPalette().windowText = FromQColor(pal.color(QPalette::WindowText));
  SystemPalette().hotLight = FromQColor(pal.color(QPalette::Link));
  QPalette own = palette();
  own.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(own);
  setAutoFillBackground(true);

  // The controls are laid out for an 11-pixel Windows font.
  const WindowFonts fonts = ClassicWindowFonts(this->font(), QStringLiteral("/usr/share/wine/fonts/"), devicePixelRatioF());
  setFont(fonts.regular);

  if (!ports_.openPicture1) {
    ports_.openPicture1 = (ownOpen1_ = std::make_unique<QtOpenPictureDialog>(this, QStringLiteral("background"))).get();
  }
  if (!ports_.openPicture2) {
    ports_.openPicture2 = (ownOpen2_ = std::make_unique<QtOpenPictureDialog>(this, QStringLiteral("button"))).get();
  }
  if (!ports_.save) ports_.save = (ownSave_ = std::make_unique<QtSaveDialog>(this)).get();
  if (!ports_.color) ports_.color = (ownColor_ = std::make_unique<QtColorDialog>(this)).get();
  if (!ports_.errors) ports_.errors = (ownErrors_ = std::make_unique<QtErrorBox>(this)).get();
  if (!ports_.shell) ports_.shell = (ownShell_ = std::make_unique<ProcessShell>()).get();
  if (!ports_.waiter) ports_.waiter = (ownWaiter_ = std::make_unique<QtWaiter>(this)).get();
  // The real readers take no notice of the token where they cannot stop half-way: called off,
  // they are let go and what they read is dropped.
  if (!ports_.readPicture) {
    ports_.readPicture = [](const std::string& path, int w, int h, const CancelToken& cancel) {
      return LoadPictureScaled(path, w, h, &cancel);
    };
  }
  if (!ports_.readSkin) ports_.readSkin = [](const std::string& path, const CancelToken&) { return ReadSkin(path); };
  if (!ports_.readPlayerFiles) {
    ports_.readPlayerFiles = [](const std::string& path, const CancelToken&) { return ReadPlayerFiles(path); };
  }

  BuildControls();
  resize(473, 563);
  move(205, 108);
  BuildMenu();
  SetInputEnabled(false);
}

TForm1::~TForm1() { FormClose(); }

void TForm1::BuildControls() {
  // The phone's pictures go into the zoomed view; the others stay in the window at 1:1.
  phoneView_ = new PhoneView(this);
  QWidget* phone = phoneView_->phone();
  auto image = [this](const char* name, const Surface* surface, QPoint place, QWidget* parent) {
    ImageControl::Place at = [place] { return std::optional<QPoint>(place); };
    if (parent == this) at = [this, place] { return std::optional<QPoint>(place + CommandsShift(place)); };
    auto* control = new ImageControl(QString::fromLatin1(name), surface, at, -1, parent);
    images_.push_back(control);
    return control;
  };
  // Painted in this order: later ones over earlier ones.
  image("Image1001", &buttonStaging_, kButtonStagingPlace, this);
  image("Image1000", &pictureStaging_, kPictureStagingPlace, this)->hide();
  image("Image100", &image100_, kSheetPlace, phone);
  image("Image2", &document_.sheet, kSheetPlace, phone);
  static const char* kObjectNames[kObjectCount] = {"Image4", "Image5",  "Image6",  "Image7",  "Image8",  "Image9",
                                                   "Image10", "Image11", "Image12", "Image13", "Image14", "Image15"};
  // An object's control is shown once a composition has placed it over the sheet: never at home
  // beside the phone.
  auto object = [&](int tag) {
    auto place = [this, tag]() -> std::optional<QPoint> {
      if (!document_.previews[std::size_t(tag)].place) return std::nullopt;
      return ObjectControlPlace(document_, tag);
    };
    auto* control =
        new ImageControl(QString::fromLatin1(kObjectNames[tag]), &document_.previews[tag].picture, place, tag, phone);
    images_.push_back(control);
    objectImages_[tag] = control;
  };
  object(3);
  object(0);
  object(1);
  object(2);
  label1_ = new QLabel(this);
  Translated([this] { label1_->setText(tr(kLabel1Text)); });
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->move(0, 550);
  if (devicePixelRatioF() != 1.0) {
    // Tahoma, the face of scaled screens, runs a little wider than the bitmap face: at its own
    // 11 pixels the credit line would touch the domain name beside it.
    QFont narrower = font();
    narrower.setPixelSize(10);
    label1_->setFont(narrower);
  }
  image("Image1", &document_.column, kColumnPlace, this);
  image("Image3", &document_.pictureTop, kPictureTopPlace, phone);
  for (int tag = 4; tag < kObjectCount; ++tag) object(tag);
  for (int i = 0; i < 4; ++i) {
    const FramePicture& f = kFramePictures[i];
    frames_[i] = Surface(f.width, f.height);
    frames_[i].SetPicture(LoadFramePicture(f));
    image(f.name, &frames_[i], QPoint(f.left, f.top), phone);
  }
  label2_ = new QLabel(QStringLiteral("Label2"), this);
  label2_->setObjectName(QStringLiteral("Label2"));
  label2_->move(320, 378);
  Translated([this] { label2_->setToolTip(tr("Координаты расположения объектов")); });
  label3_ = new QLabel(QString::fromLatin1(kPortalDomain), this);
  label3_->setObjectName(QStringLiteral("Label3"));
  label3_->setFont(ClassicWindowFonts(font(), QStringLiteral("/usr/share/wine/fonts/"), devicePixelRatioF()).bold);
  QPalette link = label3_->palette();
  link.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Link));
  label3_->setPalette(link);
  label3_->setCursor(Qt::PointingHandCursor);
  label3_->move(384, 550);
  for (QLabel* l : {label1_, label2_, label3_}) l->adjustSize();
  label1_->installEventFilter(this);
  label3_->installEventFilter(this);

  // Windowed controls, above all the images, in tab order.
  auto button = [this](const char* name, const char* text, QRect r, const char* hint) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    Translated([b, text, hint] {
      b->setText(tr(text));
      if (hint) b->setToolTip(tr(hint));
    });
    return b;
  };
  checkBox1_ = new QCheckBox(this);
  checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
  checkBox1_->setGeometry(307, 266, 150, 11);
  Translated([this] {
    checkBox1_->setText(tr("Одинаковый вид кнопок"));
    checkBox1_->setToolTip(tr("Выбор вида для кнопок"));
  });
  button1_ = button("Button1", QT_TR_NOOP("Создать"), QRect(473, 0, 0, 0), nullptr);
  button1_->hide();
  connect(button1_, &QPushButton::clicked, this, [this] { Run([this] { Button1Click(); }); });
  static const char* kRadioText[4] = {"Stop", "Play", "Back", "forward"};
  for (int i = 0; i < 4; ++i) {
    radio_[i] = new QRadioButton(QString::fromLatin1(kRadioText[i]), this);
    radio_[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    radio_[i]->setGeometry(307, 125 + 35 * i, 61, 17);
  }
  radio_[0]->setChecked(true);
  QPushButton* b2 = button("Button2", QT_TR_NOOP("Загрузить картинку"), QRect(307, 32, 111, 25), QT_TR_NOOP("Загрузить картинку для скина"));
  QPushButton* b3 = button("Button3", QT_TR_NOOP("Загрузить кнопку"), QRect(307, 72, 97, 25), QT_TR_NOOP("Загрузить новую кнопку"));
  QPushButton* b4 = button("Button4", QT_TR_NOOP("Сохранить sis"), QRect(376, 328, 81, 25), QT_TR_NOOP("Сохранить созданный МП3"));
  infopanel_ = new QPlainTextEdit(QStringLiteral("infopanel"), this);
  infopanel_->setObjectName(QStringLiteral("infopanel"));
  infopanel_->setGeometry(kInfoPanelRect);
  Translated([this] { infopanel_->setToolTip(tr("Панель информации")); });
  infopanel_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The program's notes to the user: read, selected and copied, never typed into; the lines that
  // do not fit scroll.
  infopanel_->setReadOnly(true);
  infopanel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  infopanel_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  infopanel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPushButton* b6 = button("Button6", QT_TR_NOOP("Цвет текста"), QRect(300, 297, 69, 25), QT_TR_NOOP("Изменение цвета информации"));
  QPushButton* b7 = button("Button7", QT_TR_NOOP("Цвет таймера"), QRect(379, 297, 75, 25), QT_TR_NOOP("Изменение цвета таймера"));
  QPushButton* b5 = button("Button5", QT_TR_NOOP(" Све\nт\nлее"), QRect(423, 120, 19, 132), QT_TR_NOOP("Изменение яркости значков действия кнопок"));
  // The caption reads downwards in a button 19 pixels wide: no room for the usual padding.
  b5->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
  // A styled widget loses the inherited face when it moves into the client area: keep it its own.
  b5->setFont(font());
  QPushButton* b8 = button("Button8", QT_TR_NOOP("Сохранить"), QRect(300, 328, 69, 25), nullptr);
  // The status area under the information panel, shown while a reader runs.
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setGeometry(283, 517, 112, 20);
  progress_->setRange(0, 0);  // it runs as long as it runs
  progress_->hide();
  cancelButton_ = button("CancelButton", QT_TR_NOOP("Отмена"), QRect(399, 515, 66, 24), nullptr);
  cancelButton_->hide();
  connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelBackground(); });
  connect(b8, &QPushButton::clicked, this, [this] { Run([this] { Button8Click(); }); });
  connect(b4, &QPushButton::clicked, this, [this] { Run([this] { Button4Click(); }); });
  for (int tag = ShuffleMark; tag <= ListDownArrow; ++tag) {
    connect(objectImages_[tag], &ImageControl::doubleClicked, this, [this, tag] { Run([this, tag] { ImageDblClick(tag); }); });
  }
  connect(b2, &QPushButton::clicked, this, [this] { Run([this] { Button2Click(); }); });
  connect(b3, &QPushButton::clicked, this, [this] { Run([this] { Button3Click(); }); });
  connect(b5, &QPushButton::clicked, this, [this] { Run([this] { Button5Click(); }); });
  connect(b6, &QPushButton::clicked, this, [this] { Run([this] { Button6Click(); }); });
  connect(b7, &QPushButton::clicked, this, [this] { Run([this] { Button7Click(); }); });
  // A refused command leaves the controls showing the state as it is.
  for (int i = 0; i < 4; ++i) {
    connect(radio_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on && !Run([this, i] { RadioButtonClick(i + 1); })) {
        for (QRadioButton* r : radio_) r->blockSignals(true);
        radio_[document_.state.SelectedButton - 1]->setChecked(true);
        for (QRadioButton* r : radio_) r->blockSignals(false);
      }
    });
  }
  connect(checkBox1_, &QCheckBox::toggled, this, [this](bool on) {
    if (!Run([this] { CheckBox1Click(); })) {
      const QSignalBlocker quiet(checkBox1_);
      checkBox1_->setChecked(!on);
    }
  });
  for (int tag = 0; tag < kObjectCount; ++tag) {
    if (!IsDraggable(tag)) continue;
    ImageControl* c = objectImages_[tag];
    connect(c, &ImageControl::pressed, this, [this](ImageControl* s, Qt::MouseButton b, int x, int y) {
      Run([=, this] { Image4MouseDown(s, b, x, y); });
    });
    connect(c, &ImageControl::moved, this, [this](ImageControl* s, int x, int y) { Image4MouseMove(s, x, y); });
    connect(c, &ImageControl::released, this, [this](ImageControl* s, Qt::MouseButton b, int x, int y) {
      Run([=, this] { Image4MouseUp(s, b, x, y); });
    });
  }

  QWidget* order[] = {checkBox1_, button1_, radio_[0], radio_[1], radio_[2], radio_[3], b2, b3,
                      b4,         infopanel_, b6,     b7,       b5,       b8};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  overlay_ = new FocusOverlay(phone);
  drag_ = std::make_unique<ObjectDrag>(document_, *overlay_, *static_cast<TextLabel*>(this), Panel());

  inputs_ = {label1_, label3_, checkBox1_, radio_[0], radio_[1], radio_[2], radio_[3], b2, b3, b4, b5, b6, b7, b8};
  for (ImageControl* c : objectImages_) inputs_.push_back(c);
}

void TForm1::Translated(std::function<void()> set) {
  set();
  captions_.push_back(std::move(set));
}

void TForm1::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) {
    for (const auto& set : captions_) set();
    if (label2AtRest_) SetText(Tr("tw", kCoordinatesAtRest.data()));
    for (QLabel* l : {label1_, label2_, label3_}) l->adjustSize();
    SyncSession();  // the title and the undo items
    // The text objects' previews carry their captions, drawn in the language they were drawn in.
    if (started_ && !busy_) Run([this] { DrawObjectPreviews(document_); });
  }
  QWidget::changeEvent(e);
}

void TForm1::SetInputEnabled(bool on) {
  for (QWidget* w : inputs_) w->setEnabled(on);
  // The menu's keys too; undo and redo follow the history once start-up has run.
  if (menuBar_) menuBar_->setEnabled(on);
  for (QAction* a : actions()) {
    if (a != undoAction_ && a != redoAction_) a->setEnabled(on);
  }
}

bool TForm1::Run(const std::function<void()>& handler) {
  bool ok = false;
  const BusyCursor busy;
  try {
    handler();
    ok = true;
  } catch (const std::bad_alloc&) {
    ports_.errors->Show("Out of memory");
  } catch (const std::exception& e) {
    ports_.errors->Show(e.what());
  }
  Refresh();
  if (busy_) return ok;  // a handler run from the wait for a reader: the close waits for the reader
  if (signalClose_ || std::exchange(closeAfterWork_, false)) QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
  return ok;
}

void TForm1::StartUp() {
  Run([this] { FormActivate(); });
  SetInputEnabled(true);
  if (!pendingOpen_.empty()) OpenProjectFile(std::exchange(pendingOpen_, std::string()));
}

void TForm1::closeOnSignal() {
  signalClose_ = true;
  // A reader's wait ends at once when called off, and its handler's Run() closes the window then.
  if (busy_) {
    CancelBackground();
    return;
  }
  // A package build's wait holds the window disabled; ending the wait lets its handler return,
  // and Run() closes the window then.
  if (!isEnabled()) {
    ports_.waiter->Cancel();
    return;
  }
  // A dialog's own loop would hold the close back until the user answers: the dialog goes as if
  // cancelled, its handler returns, and the close comes right after.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
    return;
  }
  close();
}

bool TForm1::RunInBackground(const std::string& what, const std::function<void(const CancelToken&)>& work) {
  const std::shared_ptr<BackgroundJob> job = workers_.Start(work);
  busy_ = job;
  SetInputEnabled(false);
  SyncSession();  // undo and redo too
  // The window answers meanwhile: the pointer shows work going on, not a window that hangs.
  const DialogCursor pointer;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  progress_->setAccessibleName(QString::fromStdString(what));
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, [&] {
    if (job->done.load() || job->token.IsCancelled()) {
      loop.quit();
    } else if (clock.elapsed() >= kProgressDelayMs && progress_->isHidden()) {
      progress_->show();
      cancelButton_->show();
    }
  });
  poll.start(10);
  loop.exec();
  progress_->hide();
  cancelButton_->hide();
  QApplication::restoreOverrideCursor();
  busy_.reset();
  SetInputEnabled(true);
  SyncSession();
  // The application quitting ends every event loop, this one too, before the work has ended.
  if (!job->done.load()) job->token.Cancel();
  // Called off is called off, even when the work ended in the meantime: nothing of it is applied.
  if (job->token.IsCancelled()) return false;
  if (job->error) std::rethrow_exception(job->error);
  return true;
}

void TForm1::CancelBackground() {
  if (busy_) busy_->token.Cancel();
}

std::optional<Bitmap> TForm1::ReadChosenPicture(OpenDialog& dialog, int w, int h) {
  const std::optional<std::string> path = dialog.Execute();
  if (!path) return std::nullopt;
  std::optional<Bitmap> picture = InBackground<Bitmap>(
      tw::Fill(tr("Читается картинка %1").toStdString(), {*path}),
      [read = ports_.readPicture, file = *path, w, h](const CancelToken& cancel) { return read(file, w, h, cancel); });
  if (picture) picture->transparent = false;
  return picture;
}

void TForm1::Refresh() {
  for (ImageControl* c : images_) c->Sync();
  if (playerView_ && playerView_->isVisible()) playerView_->Follow(document_);
  SyncSession();
}

void TForm1::AppendLine(const std::string& line) {
  infopanel_->appendPlainText(QString::fromStdString(line));
  // The newest line is the one to read, wherever the panel was scrolled to: now, and once more
  // after the layout the line sets off (a scroll bar coming in narrows the panel, and lines
  // wrapped anew lengthen it).
  auto toEnd = [panel = infopanel_] { panel->verticalScrollBar()->setValue(panel->verticalScrollBar()->maximum()); };
  toEnd();
  QTimer::singleShot(0, infopanel_, toEnd);
}

void TForm1::Clear() { infopanel_->clear(); }

void TForm1::SetText(const std::string& text) {
  label2Text_ = text;
  label2AtRest_ = text == Tr("tw", kCoordinatesAtRest.data());
  label2_->setText(ShownText(text));
  label2_->adjustSize();
}

bool TForm1::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !started_) {
    // After the activation has been handled, so that an error box can take the focus.
    BeginStartUp(StartCause::Activation);
  } else if (e->type() == QEvent::WindowActivate && session_ && session_->Ready() && !document_.handedOut.empty()) {
    // Back from the paint program, perhaps: the pictures handed to it are read again.
    // Not while a command waits with the window held (a package build) or a dialog is open.
    QTimer::singleShot(0, this, [this] {
      if (isEnabled() && !QApplication::activeModalWidget()) Run([this] { Do(TakeBackEditedPicturesCommand(document_)); });
    });
  } else if (e->type() == QEvent::Show && !started_) {
    // Once the frame round the window is known, a zoomed window takes the room it leaves.
    if (zoom() > 1) QTimer::singleShot(0, this, [this] { LayOut(); });
    // A window that is shown but never exposed (started minimised, say) still starts up.
    QTimer::singleShot(1500, this, [this] {
      if (!started_) BeginStartUp(StartCause::Fallback);
    });
  }
  return QWidget::event(e);
}

void TForm1::BeginStartUp(StartCause cause) {
  started_ = true;
  startCause_ = cause;
  QTimer::singleShot(0, this, [this] { StartUp(); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  // The application's filter sees the window's own exposure. Without a window manager no
  // activation ever comes: start-up then runs a few frames after the window is first on screen,
  // which leaves a window manager's activation, coming right after the map, its turn.
  if (e->type() == QEvent::Expose && !started_ && !exposed_ && watched == windowHandle() && windowHandle()->isExposed()) {
    exposed_ = true;
    QTimer::singleShot(kActivationWaitMs, this, [this] {
      if (!started_) BeginStartUp(StartCause::Exposure);
    });
  }
  if (FilterInput(watched, e)) return true;
  if (watched == label1_ || watched == label3_) {
    // A click: the left button pressed and released on the same label.
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(e);
      if (mouse->button() != Qt::LeftButton) return false;
      if (e->type() == QEvent::MouseButtonPress) {
        labelPressed_ = watched;
        return true;
      }
      const bool click = labelPressed_ == watched &&
                         static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
      labelPressed_ = nullptr;
      if (click) Run([this] { Label1Click(); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void TForm1::closeEvent(QCloseEvent* e) {
  // Not while a reader runs: it is called off, and the close comes back once its handler is done.
  if (busy_) {
    CancelBackground();
    closeAfterWork_ = true;
    e->ignore();
    return;
  }
  // Not while a package is being built: the build still needs the working folders. A signal's
  // close comes back once the build has ended its wait.
  if (!isEnabled()) {
    e->ignore();
    return;
  }
  // A signal during the question ends the run all the same.
  if (!ConfirmClose() && !signalClose_) {
    e->ignore();
    return;
  }
  FormClose();
  e->accept();
}

void TForm1::FormActivate() {
  // The white surround of the phone takes the window's face colour.
  static const int kFillOrder[4] = {3, 1, 0, 2};  // Image200, Image201, Image202, Image203
  for (int i : kFillOrder) FillFrameSurround(frames_[i], kFramePictures[i]);
  Refresh();
  // The button settings, the working folders and the pictures, the background, the panel, the
  // column, Label2 and the first sheet.
  session_->StartUp(exeDir_.empty() ? fs::ExeDir() : exeDir_,
                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
                    *static_cast<TextLabel*>(this));
  // The question comes over the composed skin, its objects in their places.
  Refresh();
  session_->OfferRecovery();
}

void TForm1::FormClose() {
  if (closed_) return;
  closed_ = true;
  // Closed by the user: the choice about unsaved changes is made. Closed by a signal or the
  // session's end: they stay in the autosave for the next start to offer.
  if (session_) session_->End(normalClose_ && !signalClose_);
  RemoveWorkFolders(document_.folders);
}

void TForm1::Label1Click() {
  if (!ports_.shell->OpenUrl(kPortalUrl)) {
    // The address stays in the panel, to be copied into a browser by hand.
    AppendLine(tr("Браузер не открылся: нет программы xdg-open (пакет xdg-utils). Адрес страницы: %1")
                   .arg(QString::fromLatin1(kPortalUrl))
                   .toStdString());
  }
}

// Each command declares whether it is an undo step; the window only runs it.
void TForm1::Button1Click() { Do(ComposeCommand(document_)); }

void TForm1::Button8Click() {
  Do(ExportCommand(document_));
  AppendLine(tr("Сохранено: %1siemens_iw.png и siemens_iw.txt").arg(QString::fromStdString(SkinFolder())).toStdString());
}

void TForm1::Button4Click() {
  Do(BuildPackageCommand(document_, *ports_.save, *ports_.shell, *ports_.waiter, Panel(), [this](const std::string& package) {
    AppendLine(tr("Сохранено: %1").arg(QString::fromStdString(package)).toStdString());
  }));
}

std::string TForm1::SkinFolder() const { return document_.folders.ExeDir + "Files/"; }

void TForm1::OpenSkinFolderClick() {
  RequireWorkFolders();
  const std::string folder = SkinFolder();
  if (!fs::IsDirectory(folder)) {
    AppendLine(tr("Папки скина ещё нет: её создаёт «Сохранить» (%1)").arg(QString::fromStdString(folder)).toStdString());
    return;
  }
  if (!ports_.shell->OpenUrl(QUrl::fromLocalFile(QString::fromStdString(folder)).toString(QUrl::FullyEncoded).toStdString())) {
    AppendLine(tr("Папка %1 не открылась: нет программы xdg-open (пакет xdg-utils)").arg(QString::fromStdString(folder)).toStdString());
  }
}

// The picture is read before the command runs, on a thread of its own; the command only places it.
void TForm1::Button2Click() {
  RequireReady(document_.folders);
  const std::optional<Bitmap> staged = ReadChosenPicture(*ports_.openPicture1, PictureWidth, PictureHeight);
  if (!staged) return;
  Do(PlaceBackgroundCommand(document_, *staged, Panel(), [this](const Bitmap& b) { pictureStaging_.SetPicture(b); }));
}
void TForm1::Button3Click() {
  RequireReady(document_.folders);
  const std::optional<Bitmap> staged = ReadChosenPicture(*ports_.openPicture2, ButtonSize, ButtonSize);
  if (!staged) return;
  Do(PlaceButtonCommand(document_, *staged, Panel(), [this](const Bitmap& b) { buttonStaging_.SetPicture(b); }));
}
void TForm1::Button5Click() { Do(LightenCommand(document_, Panel())); }
void TForm1::Button6Click() { Do(TextColourCommand(document_, *ports_.color, Panel())); }
void TForm1::Button7Click() { Do(TimerColourCommand(document_, *ports_.color, Panel())); }
void TForm1::RadioButtonClick(int n) { Do(ChooseButtonCommand(document_, n)); }
void TForm1::CheckBox1Click() { Do(SameButtonLookCommand(document_, checkBox1_->isChecked())); }

namespace {
MouseButton ToButton(Qt::MouseButton b) {
  return b == Qt::LeftButton ? MouseButton::Left : b == Qt::RightButton ? MouseButton::Right : MouseButton::Middle;
}
}  // namespace

void TForm1::Image4MouseDown(ImageControl* sender, Qt::MouseButton button, int x, int y) {
  if (button == Qt::LeftButton && IsDraggable(sender->tag())) Select(sender->tag());
  drag_->MouseDown(sender->tag(), ToButton(button), x, y);
}

void TForm1::Image4MouseMove(ImageControl* sender, int x, int y) { drag_->MouseMove(sender->tag(), x, y); }

void TForm1::Image4MouseUp(ImageControl* sender, Qt::MouseButton button, int x, int y) {
  const bool wasDragging = drag_->Dragging;
  Do(DropCommand(*drag_, sender->tag(), ToButton(button), x, y));
  // The repaint after the release wipes out the guides of the press.
  if (wasDragging || button != Qt::LeftButton) overlay_->Clear();
}

void TForm1::ImageDblClick(int object) {
  Do(EditInPaintCommand(document_, *ports_.shell, Panel(), MarkFile(object)));
}

}  // namespace tw::app
