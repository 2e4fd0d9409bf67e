// The editing commands driven through the window: real mouse events through the window system,
// scripted dialogs.
#define QTEST_QPA_MOUSE_HANDLING
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <sys/stat.h>

#include "app/tform1.h"
#include "app/test_ports.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "raster/bmp.h"

using namespace tw;
using namespace tw::app;

// Works a real TForm1 through mouse events and clicks on its named controls, then checks the
// document, the notes in the panel and what the scripted ports recorded. init builds a new form in
// a new temporary folder for each test and waits for the first composition, so compositionCount is
// 1 when a test starts and later tells how many recompositions its actions caused. ports_ is
// shared by the tests, so init clears its records. cleanup ends the form before its folder.
class EditingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  app::testing::FormTestPorts ports_;
  // Declared last, so it is destroyed before the ports and the folder it was given.
  std::unique_ptr<TForm1> form_;

  QWidget* Control(const char* name) { return form_->findChild<QWidget*>(name); }
  QString LastLine() {
    const QStringList lines = form_->findChild<QPlainTextEdit*>("infopanel")->toPlainText().split('\n');
    return lines.back();
  }
  Document& E() { return form_->document(); }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    fs::CreateDir(tmp_->path() + "exe");
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(tmp_->path() + "root/"));
    ports_.errors.shown.clear();
    ports_.shell.runs.clear();
    form_ = std::make_unique<TForm1>(ports_.Ports(), tmp_->path() + "exe/");
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QTRY_VERIFY_WITH_TIMEOUT(E().compositionCount == 1, 5000);
  }
  void cleanup() {
    form_.reset();
    tmp_.reset();
  }

  void dragStoresTheNewPlaceAndRecomposes() {
    QWidget* trackName = Control("Image12");
    QCOMPARE(trackName->pos(), QPoint(66, 262));
    QTest::mousePress(trackName, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(trackName, QPoint(10, 5));
    // The sheet's left edge is at window x 56, so 66 is sheet x 10. The mouse has gone 5 to the
    // right: 10 + 5 = 15.
    QCOMPARE(form_->label2Text(), std::string("Координаты     X = 15\rобъекта            Y = 114"));
    QTest::mouseMove(trackName, QPoint(15, 5));
    QCOMPARE(E().compositionCount, 1);  // moving redraws only the rectangle
    QCOMPARE(trackName->pos(), QPoint(66, 262));
    // Only the release stores the place: 10 + (15 - 5) = 20 on the sheet, or 56 + 20 = 76 in the
    // window, and one more composition.
    QTest::mouseRelease(trackName, Qt::LeftButton, {}, QPoint(15, 5));
    QCOMPARE(E().state.ObjectLeft[TrackName], 20);
    QCOMPARE(E().state.ObjectTop[TrackName], 114);
    QCOMPARE(trackName->pos(), QPoint(76, 262));
    QCOMPARE(E().compositionCount, 2);
    QCOMPARE(form_->label2Text(), std::string("Координаты\rобъекта"));
    QVERIFY(form_->overlay()->shown().empty());
    QVERIFY(ports_.errors.shown.empty());
  }

  void theMouseStaysCapturedPastTheEdge() {
    // TrackName reaches x 1 to 24; the mouse leaves the control and the window's play area.
    QWidget* trackName = Control("Image12");
    QTest::mousePress(trackName, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(trackName, QPoint(19, 5));   // x 24: the last place allowed
    // This would be sheet x 10 + 295 = 305. The rectangle is not moved part of the way; it stays
    // at the last place accepted.
    QTest::mouseMove(trackName, QPoint(300, 5));  // far outside: refused whole
    QCOMPARE(form_->drag().DragRect.left, 24);  // on the sheet
    QTest::mouseRelease(trackName, Qt::LeftButton, {}, QPoint(300, 5));
    // The refused step moved only the drag point, so the release lands where the rectangle is.
    QCOMPARE(E().state.ObjectLeft[TrackName], 24);
    QCOMPARE(trackName->pos(), QPoint(56 + 24, 262));
  }

  void aDropOntoFileInfoIsRefused() {
    QWidget* stop = Control("Image4");
    const QPoint home = stop->pos();
    QTest::mousePress(stop, Qt::LeftButton, {}, QPoint(10, 10));
    // The move is 20 right and 24 up from sheet (5, 25), which gives (25, 1).
    QTest::mouseMove(stop, QPoint(30, -14));  // to sheet (25, 1): over FileInfo
    QTest::mouseRelease(stop, Qt::LeftButton, {}, QPoint(30, -14));
    QCOMPARE(stop->pos(), home);
    QCOMPARE(E().state.ObjectLeft[StopButton], 5);
    QCOMPARE(E().state.ObjectTop[StopButton], 25);
    QCOMPARE(LastLine(), QStringLiteral("Нельзя так близко друг к другу!"));
    // A refused drop recomposes too, although the object keeps its old place.
    QCOMPARE(E().compositionCount, 2);
  }

  void aRightPressDrawsGuidesOnly() {
    QWidget* shuffle = Control("Image8");
    QTest::mousePress(shuffle, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(int(form_->overlay()->shown().size()), 13);  // the play area and the twelve objects
    // The right button starts no drag: 17 pixels of movement leave the mark at x 4 and cause no
    // composition.
    QTest::mouseMove(shuffle, QPoint(20, 3));
    QTest::mouseRelease(shuffle, Qt::RightButton, {}, QPoint(20, 3));
    QCOMPARE(E().state.ObjectLeft[ShuffleMark], 4);
    QCOMPARE(E().compositionCount, 1);
    QVERIFY(form_->overlay()->shown().empty());
  }

  void fileInfoCannotBeDragged() {
    QWidget* info = Control("Image13");
    QTest::mousePress(info, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(info, QPoint(30, 30));
    QTest::mouseRelease(info, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(info->pos(), QPoint(82, 159));
    QCOMPARE(E().compositionCount, 1);
  }

  void importingAPictureShowsIt() {
    const std::string file = tmp_->path() + "red.jpeg";  // a BMP under a JPEG name loads
    SaveBmpFile(file, Bitmap(4, 4, Rgb{200, 10, 10}));
    ports_.open1.answers = {file};
    QTest::mouseClick(form_->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    // QVERIFY2 may evaluate its message even when the check passes, so the index into shown is
    // guarded against an empty list.
    QVERIFY2(ports_.errors.shown.empty(), ports_.errors.shown.empty() ? "" : ports_.errors.shown[0].c_str());
    QCOMPARE(LastLine(), QStringLiteral("Картинка загружена!"));
    // The file is only 4 by 4, so a match at (100, 5) shows that the import made it cover the
    // larger sheet.
    QVERIFY(E().sheet.Picture().Pixel(100, 5) == (Rgb{200, 10, 10}));
    QVERIFY(E().pictureTop.Picture().Pixel(100, 5) == (Rgb{200, 10, 10}));
    QCOMPARE(E().compositionCount, 2);

    // A damaged file: the error box, nothing changes.
    fs::WriteFileReplacing(tmp_->path() + "bad.jpg", std::string("\xFF\xD8\xFF garbage", 11));
    ports_.open1.answers = {tmp_->path() + "bad.jpg"};
    QTest::mouseClick(form_->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    QCOMPARE(ports_.errors.shown.size(), std::size_t(1));
    QCOMPARE(E().compositionCount, 2);
    QVERIFY(E().sheet.Picture().Pixel(100, 5) == (Rgb{200, 10, 10}));
  }

  void buttonSetControlsReachTheirCommands() {
    form_->findChild<QRadioButton*>("RadioButton3")->click();
    QCOMPARE(E().state.SelectedButton, 3);
    // The first click clears the box and the second sets it; SkinStyle[0] has to follow both.
    form_->findChild<QCheckBox*>("CheckBox1")->click();
    QCOMPARE(E().state.DistinctButtons, 0);
    QCOMPARE(E().state.SkinStyle[0], 0);
    form_->findChild<QCheckBox*>("CheckBox1")->click();
    QCOMPARE(E().state.SkinStyle[0], 1);
    ports_.color.answers = {MakeColor(255, 0, 0)};
    QTest::mouseClick(form_->findChild<QPushButton*>("Button6"), Qt::LeftButton);
    QCOMPARE(E().state.SkinStyle[6], 255);
    QCOMPARE(LastLine(), QStringLiteral("Цвет текста изменен!"));
    QTest::mouseClick(form_->findChild<QPushButton*>("Button5"), Qt::LeftButton);
    QCOMPARE(LastLine(), QStringLiteral("Значки действия стали светлее!"));
  }

  void doubleClickOpensTheMarkInPaintAndTheReleaseRecomposes() {
    // A paint program of this test's own, alone on PATH; the recording shell starts nothing.
    const QByteArray path = qgetenv("PATH");
    const std::string paint = tmp_->path() + "mtpaint";
    fs::WriteFileReplacing(paint, std::string("#!/bin/sh\n"));
    ::chmod(paint.c_str(), 0755);
    // Only the test's folder is on PATH, so a search of it for a paint program can find just this
    // script, whatever is installed on the machine.
    qputenv("PATH", QByteArray::fromStdString(tmp_->path()));
    QWidget* repeat = Control("Image9");
    QTest::mouseDClick(repeat, Qt::LeftButton, {}, QPoint(4, 4));
    // Restored before the checks, since a failed one returns at once and would leave the changed
    // PATH to later tests.
    qputenv("PATH", path);
    QCOMPARE(ports_.shell.runs.size(), std::size_t(1));
    const std::string asset = E().folders.ButtonsDir + "Repeat.bmp";
    QVERIFY(ports_.shell.runs[0].argv == (std::vector<std::string>{paint, asset}));
    QCOMPARE(ports_.shell.runs[0].workDir, E().folders.PlayerDir);
    const auto bat = fs::ReadFile(E().folders.PlayerDir + "StartPicture.bat");
    QCOMPARE(std::string(bat.begin(), bat.end()), "mtpaint " + asset + "\r\n");
    QCOMPARE(E().state.ObjectLeft[RepeatMark], 141);
    // A double click carries more than one press and release, so the count is a lower bound.
    QVERIFY(E().compositionCount >= 2);
    // Other objects open nothing.
    QTest::mouseDClick(Control("Image12"), Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(ports_.shell.runs.size(), std::size_t(1));
  }
  // The edit made in the paint program comes in when the window is back in front, as one undo
  // step; a picture nobody handed out is not read again.
  void anEditedPictureIsReadBackWhenTheWindowReturns() {
    QTest::mouseDClick(Control("Image9"), Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(ports_.shell.runs.size(), std::size_t(1));
    const Bitmap sheet = E().sheet.Picture();
    const Bitmap edited(30, 11, Rgb{250, 0, 0});
    SaveBmpFile(E().folders.ButtonsDir + "Repeat.bmp", edited);
    // Both files change on disk, but only Repeat was handed to the paint program; Shuffle is the
    // control.
    SaveBmpFile(E().folders.ButtonsDir + "Shuffle.bmp", Bitmap(30, 11, Rgb{0, 250, 0}));
    QVERIFY(E().sheet.Picture() == sheet);
    const std::size_t steps = form_->session().history().UndoCount();
    // Sent straight to the form, this stands for the user coming back to the window; until then
    // the sheet must not change.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form_.get(), &activate);
    // The reading back may end after sendEvent returns, so the test waits for the sheet to differ
    // before it checks the assets.
    QTRY_VERIFY_WITH_TIMEOUT(!(E().sheet.Picture() == sheet), 5000);
    QVERIFY(E().LoadAsset(Asset::Repeat, false) == edited);
    QVERIFY(!(E().LoadAsset(Asset::Shuffle, false) == Bitmap(30, 11, Rgb{0, 250, 0})));
    QCOMPARE(form_->session().history().UndoCount(), steps + 1);
    QCOMPARE(form_->session().history().UndoName(), std::string(step::EditedPicture));
    QVERIFY(ports_.errors.shown.empty());
  }
};

QTEST_MAIN(EditingTest)
#include "editing_test.moc"
