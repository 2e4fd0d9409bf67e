// The project menu, undo and redo, the arrow keys and the autosave, driven through the window with
// real key and mouse events and scripted dialogs.
#define QTEST_QPA_MOUSE_HANDLING
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/help.h"
#include "app/tform1.h"
#include "app/test_ports.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "import/player_files.h"
#include "import/test_packages.h"
#include "skin/autosave.h"
#include "skin/project_file.h"
#include "skin/test_autosave.h"

using namespace tw;
using namespace tw::app;

// Drives a real TForm1 inside a temporary folder and checks the document, the window and the files
// it leaves. Qt Test runs init() before and cleanup() after each test function and each data row,
// so no test sees another's folder, ports or window. The tests script dialog answers into ports_,
// send events to the controls, then read back E(), the recorded questions and errors, and the
// disk. Destroying form_ and calling Start() again over the same tmp_ and ports_ plays the next
// run of the program, which is how the saved project and the autosave are followed across runs.
class ProjectTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  // Declared before form_, so it is destroyed after the window that was built from its Ports(). A
  // new set is made in init() when no window exists.
  std::unique_ptr<app::testing::FormTestPorts> ports_;
  std::unique_ptr<TForm1> form_;

  // Follows from init(), which points XDG_STATE_HOME at "state" in the temporary folder.
  std::string StateFolder() const { return tmp_->path() + "state/taliwen/"; }
  // The one autosave there is; "" when there is none.
  std::string Autosave() const {
    // Two or more autosaves also give "", so a test with two running windows has to list the
    // folder itself instead of calling this.
    const auto found = app::testing::AutosaveFiles(StateFolder());
    return found.size() == 1 ? found[0] : std::string();
  }
  QWidget* Control(const char* name) { return form_->findChild<QWidget*>(name); }
  Document& E() { return form_->document(); }
  // Finds an action by its whole text or by its first words: the undo action reads "Отменить" when
  // idle and "Отменить перемещение" after a move, and both are found by "Отменить". The added
  // space keeps a longer word with the same beginning from matching.
  QAction* Action(const QString& text) {
    for (QAction* a : form_->actions()) {
      if (a->text() == text || a->text().startsWith(text + ' ')) return a;
    }
    return nullptr;
  }
  // Opens a window on the current folders and ports and returns once the first composition is
  // made, so that tests start from a finished stock skin. It can be called again after
  // form_.reset().
  void Start() {
    form_ = std::make_unique<TForm1>(ports_->Ports(), tmp_->path() + "exe/");
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QTRY_VERIFY_WITH_TIMEOUT(E().compositionCount >= 1, 5000);
  }
  // Drags an object by (dx, dy) with the mouse.
  void Drag(const char* name, int dx, int dy) {
    QWidget* c = Control(name);
    // The press is 3 pixels inside the object, and the move and the release count from that same
    // point, so the distance is exactly (dx, dy): a drag by 5 takes the track name from X = 10 to
    // 15.
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(c, QPoint(3 + dx, 3 + dy));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(3 + dx, 3 + dy));
  }
  // Exports with the button and returns the picture and the text file joined in that order, so one
  // comparison of two results covers both files. The files are read straight after the click,
  // which relies on the export being finished by then.
  QByteArray Export() {
    QTest::mouseClick(form_->findChild<QPushButton*>("Button8"), Qt::LeftButton);
    QByteArray out;
    for (const char* f : {"siemens_iw.png", "siemens_iw.txt"}) {
      const auto b = fs::ReadFile(tmp_->path() + "exe/Files/" + f);
      out.append(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    }
    return out;
  }
  QString Panel() { return form_->findChild<QPlainTextEdit*>("infopanel")->toPlainText(); }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    fs::CreateDir(tmp_->path() + "exe");
    // Both variables have to be set before Start(), since the window makes its working folders
    // under root/ and its autosave under state/. Neither folder is made here: tests check when
    // they appear and go.
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(tmp_->path() + "root/"));
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(tmp_->path() + "state"));
    ports_ = std::make_unique<app::testing::FormTestPorts>();
    Start();
  }
  void cleanup() {
    // The window goes first, while its folders still exist: taking it down removes root/, as
    // afterAFailedStartUpTheProjectCommandsWriteNothing checks.
    form_.reset();
    tmp_.reset();
  }

  void theMenusAndTheirKeys() {
    const QList<QAction*> menus = form_->menuBar()->actions();
    QCOMPARE(menus.size(), 5);
    QCOMPARE(menus[0]->text(), QStringLiteral("&Файл"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Правка"));
    QCOMPARE(menus[2]->text(), QStringLiteral("&Вид"));
    QCOMPARE(menus[3]->text(), QStringLiteral("&Язык / Language"));
    QCOMPARE(menus[4]->text(), QStringLiteral("&Справка"));
    QStringList view;
    for (QAction* a : menus[2]->menu()->actions()) {
      // An action with two shortcuts gives them joined by "; ", as in "Крупнее Ctrl++; Ctrl+=", so
      // the order of the shortcuts is checked as well.
      if (!a->isSeparator()) view << a->text() + " " + QKeySequence::listToString(a->shortcuts());
    }
    QCOMPARE(view, (QStringList{"Как на телефоне F5", "Крупнее Ctrl++; Ctrl+=", "Мельче Ctrl+-", "Как есть Ctrl+0"}));
    // Every key of the menus is on the keys page, and the pop-ups wear the window's face.
    const QString keys = KeysHelpText(form_->actions());
    for (QAction* a : form_->actions()) {
      for (const QKeySequence& k : a->shortcuts()) QVERIFY2(keys.contains(k.toString(QKeySequence::NativeText)), qPrintable(k.toString()));
    }
    QVERIFY(keys.contains(QStringLiteral("F1 — Как установить скин на телефон")));
    for (QAction* m : menus) QCOMPARE(m->menu()->font(), form_->font());
    QStringList file;
    for (QAction* a : menus[0]->menu()->actions()) {
      // An action without a shortcut leaves the space at its end, which is why the expected
      // "Недавние проекты " and others end in one.
      if (!a->isSeparator()) file << a->text() + " " + a->shortcut().toString();
    }
    QCOMPARE(file, (QStringList{"Новый проект Ctrl+N", "Открыть проект... Ctrl+O", "Недавние проекты ", "Сохранить проект Ctrl+S",
                                "Сохранить проект как... Ctrl+Shift+S", "Сохранить скин Ctrl+E",
                                "Сохранить пакет sis... Ctrl+Shift+E", "Открыть папку скина ", "Открыть скин... ",
                                "Взять файлы плеера из пакета... ", "Выход Ctrl+Q"}));
    QAction* undo = menus[1]->menu()->actions()[0];
    QAction* redo = menus[1]->menu()->actions()[1];
    QCOMPARE(undo->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Z")}));
    QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));

    // Nothing to take back after start-up.
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Отменить"));
    QVERIFY(!redo->isEnabled());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Taliwen версия 1.39"));

    // X goes from 10 to 15. The one change enables undo, puts the name of the step into its text
    // and turns the title into that of an unnamed, unsaved project.
    Drag("Image12", 5, 0);
    QCOMPARE(E().state.ObjectLeft[TrackName], 15);
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Отменить перемещение"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("без имени* — Taliwen"));

    // The keys work wherever the focus is, the information panel included (it would take Ctrl+Z
    // for its own text).
    const QString panel = Panel();
    QWidget* infopanel = Control("infopanel");
    infopanel->setFocus();
    QTest::keyClick(infopanel, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(E().state.ObjectLeft[TrackName], 10);
    // The widget's place is the object's coordinates plus the origin (56, 148): 56 + 10 = 66 and
    // 148 + 114 = 262. Checking it shows that undo moved the picture on screen and not just the
    // stored number.
    QCOMPARE(Control("Image12")->pos(), QPoint(66, 262));
    QCOMPARE(redo->text(), QStringLiteral("Повторить перемещение"));
    QVERIFY(!undo->isEnabled());
    // With the only step taken back the skin is as it was at the start, so the title loses its
    // unsaved mark too.
    QCOMPARE(form_->windowTitle(), QStringLiteral("Taliwen версия 1.39"));
    // Tries the second redo shortcut, Ctrl+Shift+Z, from a radio button; the next two keys undo
    // and redo from a push button and must end at 15 again.
    QTest::keyClick(Control("RadioButton2"), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(E().state.ObjectLeft[TrackName], 15);
    QTest::keyClick(Control("Button8"), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Control("Button8"), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(E().state.ObjectLeft[TrackName], 15);
    // The text is the same as before the keys, so none of them was used up as an edit of the
    // panel.
    QCOMPARE(Panel(), panel);
  }

  void theControlsKeepTheirTabOrderBelowTheMenu() {
    QStringList order;
    QWidget* w = Control("CheckBox1");
    // The focus chain is a ring, so the walk is limited to 40 widgets and 15 names. Widgets that
    // do not take Tab or are not direct children of the client area are passed over, which leaves
    // out the menu bar.
    for (int i = 0; i < 40 && order.size() < 15; ++i, w = w->nextInFocusChain()) {
      if ((w->focusPolicy() & Qt::TabFocus) && w->parentWidget() == form_->clientArea()) order << w->objectName();
    }
    // A fifteenth name, which may be the ring starting over, is not compared.
    QCOMPARE(order.mid(0, 14), (QStringList{"CheckBox1", "Button1", "RadioButton1", "RadioButton2", "RadioButton3",
                                            "RadioButton4", "Button2", "Button3", "Button4", "infopanel",
                                            "Button6", "Button7", "Button5", "Button8"}));
  }

  void undoBringsTheControlsBack() {
    auto* box = form_->findChild<QCheckBox*>("CheckBox1");
    auto* back = form_->findChild<QRadioButton*>("RadioButton3");
    // Two changes in a known order: the selected button goes from 1 to 3, then the check box turns
    // DistinctButtons from 1 to 0. A checked box means 0.
    back->click();
    box->click();
    QCOMPARE(E().state.DistinctButtons, 0);
    QCOMPARE(Action("Отменить")->text(), QStringLiteral("Отменить вид кнопок"));
    // The first undo goes through the slot and the second through the key, and both work on the
    // same history: the check box comes back first, then the radio button.
    form_->UndoClick();
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!box->isChecked());
    QVERIFY(form_->findChild<QRadioButton*>("RadioButton1")->isChecked());
    QCOMPARE(E().state.DistinctButtons, 1);
    QCOMPARE(E().state.SelectedButton, 1);
    // Redo repeats the steps in their first order, and the controls have to follow the state
    // again.
    QTest::keyClick(form_.get(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(form_.get(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(box->isChecked());
    QVERIFY(back->isChecked());
    QCOMPARE(E().state.SelectedButton, 3);
  }

  void arrowsMoveTheClickedObject() {
    QWidget* name = Control("Image12");
    // A press and release at one point selects the object without moving it; the sums below still
    // start from 10 and 114.
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(form_->selectedObject(), int(TrackName));
    // The selection frame lies one pixel outside the object on every side.
    QCOMPARE(form_->overlay()->selection(), name->geometry().adjusted(-1, -1, 1, 1));
    const int compositions = E().compositionCount;

    // The focus on a radio button: the arrows still go to the object.
    QWidget* radio = Control("RadioButton2");
    radio->setFocus();
    // Three steps right and two down give X = 13 and Y = 116, so the widget stands at (69, 264).
    // Each key press makes one composition, five in all.
    for (int i = 0; i < 3; ++i) QTest::keyClick(radio, Qt::Key_Right);
    for (int i = 0; i < 2; ++i) QTest::keyClick(radio, Qt::Key_Down);
    QCOMPARE(E().state.ObjectLeft[TrackName], 10 + 3);
    QCOMPARE(E().state.ObjectTop[TrackName], 114 + 2);
    QCOMPARE(name->pos(), QPoint(56 + 13, 148 + 116));
    QCOMPARE(E().compositionCount, compositions + 5);
    // Arrow keys on a focused radio button would normally move the choice within its group; the
    // unchanged button shows that the object got them instead.
    QVERIFY(form_->findChild<QRadioButton*>("RadioButton1")->isChecked());
    QCOMPARE(E().state.SelectedButton, 1);
    QCOMPARE(form_->label2Text(), std::string("Координаты     X = 13\rобъекта            Y = 116"));
    QCOMPARE(form_->overlay()->selection(), name->geometry().adjusted(-1, -1, 1, 1));

    // Shift makes the step 10 pixels, so X goes from 13 to 3. The next such step does not stop at
    // 0 but is dropped as a whole.
    QTest::keyClick(radio, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(E().state.ObjectLeft[TrackName], 3);
    QTest::keyClick(radio, Qt::Key_Left, Qt::ShiftModifier);  // to -7: refused whole
    QCOMPARE(E().state.ObjectLeft[TrackName], 3);
    // The run is one step.
    QCOMPARE(int(form_->history().UndoCount()), 1);
    QCOMPARE(Action("Отменить")->text(), QStringLiteral("Отменить перемещение"));

    QTest::keyClick(radio, Qt::Key_Escape);
    QCOMPARE(form_->selectedObject(), -1);
    QVERIFY(form_->overlay()->selection().isEmpty());
    QCOMPARE(form_->label2Text(), std::string("Координаты\rобъекта"));
    // With nothing selected an arrow moves no object, so X stays 3.
    QTest::keyClick(radio, Qt::Key_Right);
    QCOMPARE(E().state.ObjectLeft[TrackName], 3);

    // Another selection, then a click elsewhere.
    QTest::mouseClick(Control("Image15"), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(form_->selectedObject(), int(TrackBar));
    // Moves the bar from 82 to 81. Another object starts a new undo step, so the history now holds
    // two.
    QTest::keyClick(radio, Qt::Key_Up);
    QCOMPARE(int(form_->history().UndoCount()), 2);
    QTest::mouseClick(Control("Image2"), Qt::LeftButton, {}, QPoint(160, 5));  // no object there
    QCOMPARE(form_->selectedObject(), -1);
    QTest::keyClick(radio, Qt::Key_Up);
    QCOMPARE(E().state.ObjectTop[TrackBar], 81);

    // The first undo returns the bar to 82. The second takes back the whole run of arrow keys on
    // the name at once, to (10, 114).
    QTest::keyClick(radio, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(radio, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(E().state.ObjectLeft[TrackName], 10);
    QCOMPARE(E().state.ObjectTop[TrackName], 114);
    QCOMPARE(E().state.ObjectTop[TrackBar], 82);
  }

  void savedProjectOpensToTheSameExport() {
    Drag("Image15", 0, -25);
    QTest::mouseClick(form_->findChild<QPushButton*>("Button5"), Qt::LeftButton);
    ports_->color.answers = {MakeColor(10, 20, 30)};
    QTest::mouseClick(form_->findChild<QPushButton*>("Button7"), Qt::LeftButton);
    // The path is given without an extension; the saved project must end up at the same path with
    // ".taliwen" added.
    const std::string path = tmp_->path() + "mine";
    ports_->saveProject.answers = {path};
    QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ports_->saveProject.shown, 1);
    QCOMPARE(form_->projectPath(), path + ".taliwen");
    QCOMPARE(form_->windowTitle(), QStringLiteral("mine.taliwen — Taliwen"));
    const QByteArray exported = Export();
    QVERIFY(form_->close());
    QVERIFY(ports_->question.asked.empty());  // nothing unsaved
    form_.reset();
    QCOMPARE(fs::KindOf(tmp_->path() + "root/"), fs::Kind::Missing);
    // Takes away the first run's picture, so the next Export() has to read one that the new window
    // wrote.
    fs::RemoveFile(tmp_->path() + "exe/Files/siemens_iw.png");

    Start();
    // The fresh window holds the stock skin, and its export must differ. Otherwise the equality
    // after opening the project would prove nothing.
    QVERIFY(Export() != exported);
    ports_->openProject.answers = {path + ".taliwen"};
    QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(ports_->errors.shown.empty());
    QCOMPARE(Export(), exported);
    QVERIFY(!form_->unsaved());
    QCOMPARE(Action("Отменить")->text(), QStringLiteral("Отменить открытие проекта"));
    // The timer dialog opens on the colour the project was saved with.
    ports_->color.answers = {std::nullopt};
    QTest::mouseClick(form_->findChild<QPushButton*>("Button6"), Qt::LeftButton);
    QCOMPARE(ports_->color.openedWith.back(), MakeColor(10, 20, 30));

    // A new project is the stock skin again, as after start-up: nothing to keep, and it can be
    // taken back.
    QTest::keyClick(form_.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(E().state.ObjectTop[TrackBar], 82);
    QCOMPARE(form_->windowTitle(), QStringLiteral("Taliwen версия 1.39"));
    // Undoing the new project brings back the opened one whole, down to the same exported bytes.
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Export(), exported);
  }

  void aDamagedProjectChangesNothing() {
    Drag("Image12", 5, 0);
    // Begins with the signature of a zip archive but has no archive behind it, so the failure
    // comes from reading the contents and not merely from an unknown first few bytes.
    fs::WriteFileReplacing(tmp_->path() + "bad.taliwen", std::string("PK\x03\x04 not really"));
    ports_->openProject.answers = {tmp_->path() + "bad.taliwen"};
    // Taken after the drag, so the comparison below shows that the failed opening kept the unsaved
    // move and not just the stock skin.
    const QByteArray before = Export();
    QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(ports_->errors.shown.size(), std::size_t(1));
    QCOMPARE(Export(), before);
    QCOMPARE(Action("Отменить")->text(), QStringLiteral("Отменить перемещение"));
    QVERIFY(form_->projectPath().empty());
  }

  void closingWithUnsavedChangesAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveAs");  // the save dialog is confirmed
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("writable");  // the chosen path can be written
    // The window closes in two cases: on "Нет", which writes nothing, and on "Да" when the project
    // was really written. A cancelled question, a cancelled save dialog and a failed save all keep
    // it open.
    QTest::newRow("Отмена") << int(Answer::Cancel) << true << false << false << true;
    QTest::newRow("Нет") << int(Answer::No) << true << true << false << true;
    QTest::newRow("Да") << int(Answer::Yes) << true << true << true << true;
    QTest::newRow("Да, save dialog cancelled") << int(Answer::Yes) << false << false << false << true;
    // The close must not go on after a save that failed: its autosave would go with it.
    QTest::newRow("Да, the save fails") << int(Answer::Yes) << true << false << false << false;
  }
  void closingWithUnsavedChangesAsks() {
    QFETCH(int, answer);
    QFETCH(bool, saveAs);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QFETCH(bool, writable);
    Drag("Image12", 5, 0);
    // The autosave must be there before the close is tried, or its absence afterwards would say
    // nothing about the close.
    QTRY_VERIFY_WITH_TIMEOUT(fs::IsFile(Autosave()), 10000);
    ports_->question.answers = {Answer(answer)};
    // The folder "missing" is not created, so saving to a path inside it fails and shows the one
    // expected error.
    const std::string path = tmp_->path() + (writable ? "kept.taliwen" : "missing/kept.taliwen");
    // Left without an answer, the save dialog counts as cancelled.
    if (saveAs) ports_->saveProject.answers = {path};
    QTest::keyClick(form_.get(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_COMPARE(int(ports_->question.asked.size()), 1);
    QCOMPARE(ports_->question.asked[0], std::string("Сохранить изменения в проекте?"));
    QTRY_COMPARE(form_->isVisible(), !closes);
    QCOMPARE(fs::IsFile(path), saved);
    if (saved) QCOMPARE(LoadProjectFile(path).state.ObjectLeft[TrackName], 15);
    // A close the user decided leaves no autosave; one called off keeps it.
    QCOMPARE(fs::IsFile(Autosave()), !closes);
    // The working folder goes with the window on a close that went through, and stays for a window
    // that goes on being used.
    QCOMPARE(fs::IsDirectory(tmp_->path() + "root/Temp_MP3_Buttons"), !closes);
    QCOMPARE(int(ports_->errors.shown.size()), writable ? 0 : 1);
    // A close that was called off must lose nothing: the moved object, the unsaved mark and the
    // autosave with the move in it are all still there.
    if (!closes) {
      QCOMPARE(E().state.ObjectLeft[TrackName], 15);
      QVERIFY(form_->unsaved());
      QCOMPARE(LoadProjectFile(Autosave()).state.ObjectLeft[TrackName], 15);
    }
  }

  void theAutosaveFollowsTheChangesAndIsOfferedAtTheNextStart() {
    QVERIFY(!fs::IsFile(Autosave()));
    QTest::mouseClick(form_->findChild<QPushButton*>("Button5"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(fs::IsFile(Autosave()), 10000);
    QVERIFY(LoadProjectFile(Autosave()) == TakeSkin(E()));
    // Back to the skin of the start: nothing is unsaved, nothing kept.
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
    // Checked at once, without waiting: the autosave is removed while the undo itself is handled,
    // not at the next timed write.
    QVERIFY(!fs::IsFile(Autosave()));
    QTest::keyClick(form_.get(), Qt::Key_Y, Qt::ControlModifier);
    Drag("Image12", 5, 0);
    // An earlier autosave may hold just the redone step, so the wait is for the contents and not
    // for the file alone. The file is looked for first, so that loading is tried on one that
    // exists.
    QTRY_VERIFY_WITH_TIMEOUT(fs::IsFile(Autosave()) && LoadProjectFile(Autosave()).state.ObjectLeft[TrackName] == 15, 10000);
    const SkinValue left = TakeSkin(E());
    // The window goes away without a close (as at the session's end): the changes stay.
    form_.reset();
    QVERIFY(fs::IsFile(Autosave()));
    // The name is kept because the next window writes an autosave of its own, and Autosave() may
    // then no longer mean this file.
    const std::string leftFile = Autosave();

    // "Позже" (as Escape): kept, the stock skin.
    Start();
    QCOMPARE(int(ports_->question.offers.size()), 1);
    QCOMPARE(E().state.ObjectLeft[TrackName], 10);
    QVERIFY(fs::IsFile(leftFile));
    form_.reset();

    // "Удалить": removed.
    ports_->question = {};
    ports_->question.recoveryAnswers = {RecoveryAnswer::Delete};
    Start();
    QCOMPARE(int(ports_->question.offers.size()), 1);
    QVERIFY(!fs::IsFile(leftFile));
    form_.reset();
    // The same left again, as a killed run leaves it.
    tw::testing::LeaveAutosave(StateFolder(), AutosaveName(leftFile), tw::testing::AutosaveOf(left, AutosaveName(leftFile)));

    ports_->question = {};
    ports_->question.recoveryAnswers = {RecoveryAnswer::Restore};
    Start();
    QCOMPARE(int(ports_->question.offers.size()), 1);
    // Compares just the beginning, since the text goes on with when the changes were written,
    // which differs between runs.
    QVERIFY(ports_->question.offers[0].rfind("Прошлый запуск программы закончился, не сохранив изменения (записаны ", 0) == 0);
    QVERIFY(TakeSkin(E()) == left);
    // Its skin is safe in this run's own autosave; the old file is gone.
    QVERIFY(!fs::IsFile(leftFile));
    QVERIFY(LoadProjectFile(Autosave()) == left);
    QVERIFY(form_->unsaved());
    QCOMPARE(form_->windowTitle(), QStringLiteral("без имени* — Taliwen"));
    QCOMPARE(Action("Отменить")->text(), QStringLiteral("Отменить восстановление проекта"));
    // A close the user decides removes it.
    ports_->question.answers = {Answer::No};
    QVERIFY(form_->close());
    QVERIFY(!fs::IsFile(Autosave()));
  }

  void afterAFailedStartUpTheProjectCommandsWriteNothing() {
    form_.reset();
    // Taking the window down has removed root/, so the name is free for the link made next.
    QVERIFY(!fs::IsDirectory(tmp_->path() + "root"));
    fs::CreateDir(tmp_->path() + "elsewhere");
    // A link to another folder stands where the program wants its own working root. Start-up must
    // refuse it, and "elsewhere" must stay empty.
    QCOMPARE(::symlink((tmp_->path() + "elsewhere").c_str(), (tmp_->path() + "root").c_str()), 0);
    // A current folder of the test's own: the build folder is shared with tests running beside it.
    const std::string cwd = tmp_->path() + "cwd/";
    fs::CreateDir(cwd);
    const tw::testing::InFolder here(cwd);
    QVERIFY(here.entered());
    // Built here instead of through Start(), because this start fails: the thing to wait for is
    // its error box, not a first composition.
    form_ = std::make_unique<TForm1>(ports_->Ports(), tmp_->path() + "exe/");
    form_->show();
    QTRY_COMPARE(int(ports_->errors.shown.size()), 1);
    ports_->saveProject.answers = {tmp_->path() + "p.taliwen"};
    ports_->openProject.answers = {tmp_->path() + "p.taliwen"};
    for (auto key : {Qt::Key_N, Qt::Key_S, Qt::Key_O}) QTest::keyClick(form_.get(), key, Qt::ControlModifier);
    // One error from the start and one for each of the three keys. The commands are refused before
    // any dialog opens, so the save dialog is shown 0 times.
    QCOMPARE(int(ports_->errors.shown.size()), 4);
    QVERIFY(!Action("Отменить")->isEnabled());
    QVERIFY(ports_->errors.shown.back().rfind("Рабочие папки не подготовлены: ", 0) == 0);
    QCOMPARE(ports_->saveProject.shown, 0);
    QVERIFY(!fs::IsFile(tmp_->path() + "p.taliwen"));
    QVERIFY(fs::List(tmp_->path() + "elsewhere").empty());
    QVERIFY(fs::List(cwd).empty());
    QVERIFY(!fs::IsFile(Autosave()));
  }

  void anExportedSkinOpensAgainAndPlayerFilesComeFromAPackage() {
    Drag("Image12", 5, 0);
    QTest::mouseClick(form_->findChild<QPushButton*>("Button5"), Qt::LeftButton);
    const QByteArray exported = Export();
    // The exported pair is copied aside because the next Export() writes over the files in
    // exe/Files/.
    fs::CreateDir(tmp_->path() + "skin");
    for (const char* f : {"siemens_iw.png", "siemens_iw.txt"}) {
      fs::WriteFileReplacing(tmp_->path() + "skin/" + f, fs::ReadFile(tmp_->path() + "exe/Files/" + f));
    }
    ports_->question.answers = {Answer::No};
    QTest::keyClick(form_.get(), Qt::Key_N, Qt::ControlModifier);
    QVERIFY(Export() != exported);
    ports_->openSkin.answers = {tmp_->path() + "skin/siemens_iw.txt"};
    // Triggered directly, as this action has no shortcut.
    Action("Открыть скин...")->trigger();
    // The condition in the message keeps shown[0] from being read when there are no errors.
    QVERIFY2(ports_->errors.shown.empty(), ports_->errors.shown.empty() ? "" : ports_->errors.shown[0].c_str());
    QCOMPARE(Export(), exported);
    // An opened skin is not a project: it has no path of its own and counts as unsaved until it is
    // saved as one.
    QVERIFY(form_->unsaved());
    QVERIFY(form_->projectPath().empty());
    QCOMPARE(Action("Отменить")->text(), QStringLiteral("Отменить открытие скина"));

    // The player's files: from a package our own tool built, into MP3_Player/ and the working copy.
    std::vector<tw::testing::PackagedFile> files;
    for (const std::string_view name : kPlayerFileNames) {
      const std::string n(name);
      // Each packed file holds its own name as its contents, so a file unpacked under the wrong
      // name would be noticed below.
      files.push_back({n, "!:\\system\\apps\\Mp3Player\\" + n, Bytes(n.begin(), n.end())});
    }
    const std::string package = tmp_->path() + "player.SIS";
    fs::WriteFileReplacing(package, tw::testing::BuildPackage(tmp_->path() + "build/", files));
    ports_->openPackage.answers = {package};
    Action("Взять файлы плеера из пакета...")->trigger();
    QVERIFY(ports_->errors.shown.empty());
    for (const std::string_view name : kPlayerFileNames) {
      const std::string n(name);
      QCOMPARE(fs::ReadFile(tmp_->path() + "exe/MP3_Player/" + n), Bytes(n.begin(), n.end()));
      QCOMPARE(fs::ReadFile(E().folders.PlayerDir + n), Bytes(n.begin(), n.end()));
    }
    // The panel keeps earlier text, so just its end is compared. Of the first two names the
    // expected text has the first 13 characters.
    QVERIFY(Panel().endsWith(QStringLiteral("Файлы плеера из пакета: найдены ") + QString::fromLatin1(kPlayerFileNames[0].data(), 13) +
                             QStringLiteral(", ") + QString::fromLatin1(kPlayerFileNames[1].data(), 13) + ", Mp3Player.r01, Mp3Player.r03, "
                             "Mp3Player_caption.r01, Mp3Player_caption.r03, mp3Player_data.mbm, SIEMENSMP3DLL.dll."));
  }

  void aSecondRunningCopyKeepsItsOwnAutosave() {
    QTest::mouseClick(form_->findChild<QPushButton*>("Button5"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(fs::IsFile(Autosave()), 10000);
    const std::string first = Autosave();
    const auto bytes = fs::ReadFile(first);
    // A second window in the same process, with the same ports, program folder and state folder,
    // stands in for a second running copy. It must neither take over nor offer the first one's
    // autosave.
    TForm1 second(ports_->Ports(), tmp_->path() + "exe/");
    second.show();
    QTRY_VERIFY_WITH_TIMEOUT(second.document().compositionCount >= 1, 5000);
    QVERIFY(ports_->question.offers.empty());  // not offered: its run is alive
    Drag("Image12", 5, 0);
    ports_->color.answers = {MakeColor(1, 2, 3)};
    QTest::mouseClick(second.findChild<QPushButton*>("Button6"), Qt::LeftButton);
    // Lists the folder because Autosave() gives "" once there are two files.
    QTRY_COMPARE_WITH_TIMEOUT(int(app::testing::AutosaveFiles(StateFolder()).size()), 2, 10000);
    QCOMPARE(second.session().AutosavePath() == first, false);
    // Each file may exist before it holds the latest change, so both checks wait for the contents:
    // the colour in the second window's file, the move to 15 in the first one's.
    QTRY_VERIFY_WITH_TIMEOUT(LoadProjectFile(second.session().AutosavePath()).state.SkinStyle[4] == int(MakeColor(1, 2, 3)),
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT(LoadProjectFile(first).state.ObjectLeft[TrackName] == 15, 10000);
    QVERIFY(fs::ReadFile(first) != bytes);
  }
};

// Supplies main() with the QApplication that widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ProjectTest)
#include "project_test.moc"
