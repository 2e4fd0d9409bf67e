#include "app/tform1.h"
#include "export/package_build.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/error_box.h"
#include "app/frame_pictures.h"
#include "app/qt_ports.h"
#include "app/shutdown_signals.h"
#include "app/test_ports.h"
#include "assets/builtin.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "raster/draw.h"

using namespace tw;
using namespace tw::app;

namespace {

// Every entry below a folder (links as links), with the bytes of each file.
std::map<std::string, std::string> TreeOf(const std::string& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string path = entry.path().string();
    if (entry.is_symlink()) {
      tree[path] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      const auto bytes = fs::ReadFile(path);
      tree[path] = std::string(bytes.begin(), bytes.end());
    } else {
      tree[path] = "folder";
    }
  }
  return tree;
}

}  // namespace

class FormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  app::testing::FormTestPorts ports_;

  FormPorts Ports() { return ports_.Ports(); }
  std::string Root() const { return tmp_->path() + "root/"; }
  std::string Exe() const { return tmp_->path() + "exe/"; }

  // Shows the form and waits for its start-up to run.
  void Start(TForm1& form) {
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.startedUp(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(form.document().compositionCount >= 1 || !ports_.errors.shown.empty(), 5000);
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    fs::CreateDir(Exe());
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(Root()));
    ports_.errors.shown.clear();
    ports_.shell.urls.clear();
  }
  void cleanup() { tmp_.reset(); }

  void startUpLeavesTheWindowReady() {
    TForm1 form(Ports(), Exe());
    QCOMPARE(form.windowTitle(), QStringLiteral("Taliwen версия 1.39"));
    QCOMPARE(form.findChild<QPlainTextEdit*>("infopanel")->toPlainText(), QStringLiteral("infopanel"));
    Start(form);
    QVERIFY(ports_.errors.shown.empty());
    Document& e = form.document();
    QCOMPARE(e.compositionCount, 1);
    QCOMPARE(form.findChild<QPlainTextEdit*>("infopanel")->toPlainText(), QString());
    QCOMPARE(form.label2Text(), std::string("Координаты\rобъекта"));
    QCOMPARE(form.findChild<QLabel*>("Label2")->text(), QStringLiteral("Координаты\nобъекта"));
    QVERIFY(form.findChild<QRadioButton*>("RadioButton1")->isChecked());
    QVERIFY(!form.findChild<QCheckBox*>("CheckBox1")->isChecked());
    QCOMPARE(e.state.SkinStyle[3], 4);
    QCOMPARE(form.findChild<QWidget*>("Image5")->geometry(), QRect(199, 173, 28, 28));
    QCOMPARE(form.findChild<QWidget*>("Image13")->geometry(), QRect(82, 159, 126, 10));

    // The column shows each stock button on the face colour.
    const Bitmap& column = e.column.Picture();
    const Rgb face = Resolve(clBtnFace);
    for (int i = 0; i < 4; ++i) {
      const Bitmap button = LoadBuiltinBitmap("Button" + std::to_string(i + 1));
      for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 28; ++x) {
          if (x >= 9 && x < 19 && y >= 9 && y < 18) continue;  // the icon
          const Rgb b = button.Pixel(x, y);
          const Rgb want = b == kWhite ? face : b;
          QVERIFY2(column.Pixel(x, 35 * i + y) == want, qPrintable(QStringLiteral("row %1 at %2,%3").arg(i).arg(x).arg(y)));
        }
      }
    }
  }

  void frameSurroundTakesTheFaceColourOnly() {
    TForm1 form(Ports(), Exe());
    Start(form);
    const Rgb face = Resolve(clBtnFace);
    for (const FramePicture& f : kFramePictures) {
      auto* control = form.findChild<ImageControl*>(f.name);
      QVERIFY(control);
      QCOMPARE(control->geometry(), QRect(f.left, f.top, f.width, f.height));
      const Bitmap& shown = control->surface()->Picture();
      Bitmap original = LoadFramePicture(f);
      for (const auto& [x, y] : f.fillPoints) {
        QVERIFY(original.Pixel(x, y) == kWhite);
        QVERIFY(shown.Pixel(x, y) == face);
      }
      // What the fills reach, worked out on the original: only those pixels change.
      Bitmap reach = original;
      for (const auto& [x, y] : f.fillPoints) FloodFill(reach, x, y, reach.Pixel(x, y), Rgb{1, 2, 3});
      int changed = 0;
      for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
          const bool reached = reach.Pixel(x, y) == Rgb{1, 2, 3};
          QVERIFY(shown.Pixel(x, y) == (reached ? face : original.Pixel(x, y)));
          changed += reached;
        }
      }
      QVERIFY2(changed > 0, f.name);
    }
  }

  void startUpRunsOncePerRun() {
    TForm1 form(Ports(), Exe());
    Start(form);
    Document& e = form.document();
    const std::string picture = AssetPath(e.folders, Asset::Picture);
    SaveBmpFile(picture, Bitmap(176, 200, Rgb{9, 8, 7}));
    const auto imported = fs::ReadFile(picture);
    // Coming back from a dialog or another program activates the window again.
    for (int i = 0; i < 3; ++i) {
      QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
      QApplication::sendEvent(&form, &deactivate);
      QApplication::sendEvent(&form, &activate);
      form.showMinimized();
      form.showNormal();
    }
    QTest::qWait(50);
    QCOMPARE(e.compositionCount, 1);
    QVERIFY(fs::ReadFile(picture) == imported);
  }

  void closingRemovesTheWorkingFolders() {
    {
      TForm1 form(Ports(), Exe());
      Start(form);
      QVERIFY(fs::IsDirectory(form.document().folders.ButtonsDir));
      form.close();
      QVERIFY(!fs::IsDirectory(Root() + "Temp_MP3_Buttons"));
      QCOMPARE(fs::KindOf(Root()), fs::Kind::Missing);
    }
    // Start-up that fails part-way: the root exists but a file stands where ButtonsDir goes.
    fs::CreateDir(Root(), 0700);
    fs::WriteFileReplacing(Root() + "Temp_MP3_Buttons", std::string("in the way"));
    TForm1 form(Ports(), Exe());
    Start(form);
    QCOMPARE(ports_.errors.shown.size(), std::size_t(1));
    fs::RemoveFile(Root() + "Temp_MP3_Buttons");
    form.close();
    QVERIFY(!fs::IsDirectory(Root() + "MP3_Player_files"));
  }

  void unusableRootGivesOneErrorBoxAndALivingWindow() {
    fs::CreateDir(tmp_->path() + "elsewhere");
    ::symlink((tmp_->path() + "elsewhere").c_str(), (tmp_->path() + "root").c_str());
    TForm1 form(Ports(), Exe());
    Start(form);
    QTest::qWait(50);
    QCOMPARE(ports_.errors.shown.size(), std::size_t(1));
    QVERIFY(form.isVisible());
    QVERIFY(!form.document().sheet.HasPicture());  // an empty screen area
    QCOMPARE(form.document().compositionCount, 0);
    const Bitmap& top = form.findChild<ImageControl*>("Image201")->surface()->Picture();
    QVERIFY(top.Pixel(1, 1) == Resolve(clBtnFace));
    form.close();
    QVERIFY(fs::List(tmp_->path() + "elsewhere").empty());
  }

  // After a refused root every command ends in the error box and nothing changes anywhere: not
  // the folder the program was started from, not what the link points to, not the window.
  void refusedRootLeavesEveryCommandHarmless() {
    const std::string elsewhere = tmp_->path() + "elsewhere/";
    fs::CreateDir(elsewhere);
    ::symlink((tmp_->path() + "elsewhere").c_str(), (tmp_->path() + "root").c_str());
    const std::string start = tmp_->path() + "start/";
    fs::CreateDir(start);
    fs::WriteFileReplacing(start + "MP3.SIS", std::string("the user's package"));
    SaveBmpFile(start + "photo.bmp", Bitmap(40, 30, Rgb{1, 2, 3}));
    const std::string cwd = fs::CurrentDir();
    QVERIFY(fs::ChangeDir(start));
    ports_.open1.answers = {start + "photo.bmp"};
    ports_.open2.answers = {start + "photo.bmp"};
    ports_.color.answers = {MakeColor(255, 0, 0), MakeColor(0, 255, 0)};
    ports_.save.answers = {start + "Skin"};

    TForm1 form(Ports(), Exe());
    const char* inputs[] = {"Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8",
                            "RadioButton2", "CheckBox1", "Image8", "Image12", "Label1", "Label3"};
    for (const char* name : inputs) QVERIFY2(!form.findChild<QWidget*>(name)->isEnabled(), name);
    Start(form);
    QCOMPARE(ports_.errors.shown.size(), std::size_t(1));
    for (const char* name : inputs) QVERIFY2(form.findChild<QWidget*>(name)->isEnabled(), name);
    const auto before = TreeOf(tmp_->path());
    const QString panel = form.findChild<QPlainTextEdit*>("infopanel")->toPlainText();
    const SkinState state = form.document().state;

    auto refused = [&](const char* what, const std::function<void()>& act) {
      const std::size_t shown = ports_.errors.shown.size();
      act();
      QVERIFY2(ports_.errors.shown.size() > shown, what);
      QVERIFY2(ports_.errors.shown.back().rfind("Рабочие папки не подготовлены: ", 0) == 0, ports_.errors.shown.back().c_str());
    };
    for (const char* button : {"Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8"}) {
      refused(button, [&] { QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton); });
    }
    refused("RadioButton2", [&] { form.findChild<QRadioButton*>("RadioButton2")->click(); });
    refused("CheckBox1", [&] { form.findChild<QCheckBox*>("CheckBox1")->click(); });
    refused("Image8", [&] { QTest::mouseDClick(form.findChild<QWidget*>("Image8"), Qt::LeftButton, {}, QPoint(3, 3)); });
    refused("Image12", [&] {
      QTest::mousePress(form.findChild<QWidget*>("Image12"), Qt::LeftButton, {}, QPoint(3, 3));
      QTest::mouseRelease(form.findChild<QWidget*>("Image12"), Qt::LeftButton, {}, QPoint(40, 3));
    });

    QVERIFY(TreeOf(tmp_->path()) == before);
    QCOMPARE(ports_.open1.shown + ports_.open2.shown, 0);
    QVERIFY(ports_.shell.batches.empty());
    QVERIFY(!form.document().sheet.HasPicture());
    QCOMPARE(form.document().compositionCount, 0);
    QVERIFY(form.document().state.ObjectLeft == state.ObjectLeft);
    QCOMPARE(form.document().state.SelectedButton, 1);
    QVERIFY(form.findChild<QRadioButton*>("RadioButton1")->isChecked());
    QVERIFY(!form.findChild<QCheckBox*>("CheckBox1")->isChecked());
    QCOMPARE(form.findChild<QPlainTextEdit*>("infopanel")->toPlainText(), panel);
    fs::ChangeDir(cwd);
  }

  // SIGTERM while "Сохранить sis" waits for its tool: the wait and the tool end, and the window
  // closes the normal way, removing the working folders, with no error box in the way.
  void aSignalDuringThePackageWaitClosesTheWindow() {
    FormPorts ports = Ports();
    ports.shell = nullptr;  // the real batch runner
    TForm1 form(ports, Exe());
    CloseOnTerminationSignals(&form);
    Start(form);
    for (const std::string_view f : kPlayerFileNames) fs::WriteFileReplacing(form.document().folders.PlayerDir + std::string(f), std::string(f));
    const std::string tool = form.document().folders.PlayerDir + "makesis";
    fs::WriteFileReplacing(tool, std::string("#!/bin/sh\nsleep 30 & echo $! > pid.tmp; mv pid.tmp pid; wait\n"));
    ::chmod(tool.c_str(), 0755);
    ports_.save.answers = {tmp_->path() + "Skin"};
    const std::string pidFile = form.document().folders.PlayerDir + "pid";
    pid_t sleeper = 0;
    QTimer::singleShot(100, [&] {
      QTRY_VERIFY_WITH_TIMEOUT(fs::IsFile(pidFile), 5000);
      const auto bytes = fs::ReadFile(pidFile);
      sleeper = pid_t(std::stoi(std::string(bytes.begin(), bytes.end())));
      ::raise(SIGTERM);
    });
    QTest::mouseClick(form.findChild<QPushButton*>("Button4"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 5000);
    QVERIFY(ports_.errors.shown.empty());
    QCOMPARE(fs::KindOf(Root()), fs::Kind::Missing);
    QVERIFY(!fs::IsFile(tmp_->path() + "Skin.SIS"));
    QVERIFY(sleeper > 0);
    QTRY_VERIFY_WITH_TIMEOUT(::kill(sleeper, 0) != 0 || !fs::IsFile("/proc/" + std::to_string(sleeper) + "/stat") ||
                                 [&] {
                                   const auto st = fs::ReadFile("/proc/" + std::to_string(sleeper) + "/stat");
                                   return std::string(st.begin(), st.end()).find(") Z") != std::string::npos;
                                 }(),
                             3000);
  }

  void creditLabelsOpenThePortal() {
    TForm1 form(Ports(), Exe());
    Start(form);
    const auto before = form.document().state.ObjectLeft;
    for (const char* name : {"Label1", "Label3"}) {
      QTest::mouseClick(form.findChild<QLabel*>(name), Qt::LeftButton);
    }
    QCOMPARE(ports_.shell.urls, (std::vector<std::string>{kPortalUrl, kPortalUrl}));
    // Not a click: another button, a press that ends off the label, a release with no press on it.
    auto* label3 = form.findChild<QLabel*>("Label3");
    QTest::mouseClick(label3, Qt::RightButton);
    QTest::mousePress(label3, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(label3, Qt::LeftButton, {}, QPoint(-30, 2));
    QTest::mouseRelease(form.findChild<QLabel*>("Label1"), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(ports_.shell.urls.size(), std::size_t(2));
    QCOMPARE(form.findChild<QLabel*>("Label3")->text(), QString::fromLatin1(kPortalDomain));
    QVERIFY(form.document().state.ObjectLeft == before);
    QVERIFY(ports_.errors.shown.empty());
  }

  void controlsMatchTheLayout() {
    TForm1 form(Ports(), Exe());
    struct Row {
      const char* name;
      QRect geometry;
      const char* text;
      const char* hint;
    };
    const Row rows[] = {
        {"CheckBox1", {307, 266, 150, 11}, "Одинаковый вид кнопок", "Выбор вида для кнопок"},
        {"RadioButton1", {307, 125, 61, 17}, "Stop", ""},
        {"RadioButton2", {307, 160, 61, 17}, "Play", ""},
        {"RadioButton3", {307, 195, 61, 17}, "Back", ""},
        {"RadioButton4", {307, 230, 61, 17}, "forward", ""},
        {"Button2", {307, 32, 111, 25}, "Загрузить картинку", "Загрузить картинку для скина"},
        {"Button3", {307, 72, 97, 25}, "Загрузить кнопку", "Загрузить новую кнопку"},
        {"Button4", {376, 328, 81, 25}, "Сохранить sis", "Сохранить созданный МП3"},
        {"Button6", {300, 297, 69, 25}, "Цвет текста", "Изменение цвета информации"},
        {"Button7", {379, 297, 75, 25}, "Цвет таймера", "Изменение цвета таймера"},
        {"Button5", {423, 120, 19, 132}, " Све\nт\nлее", "Изменение яркости значков действия кнопок"},
        {"Button8", {300, 328, 69, 25}, "Сохранить", ""},
    };
    for (const Row& r : rows) {
      auto* w = form.findChild<QAbstractButton*>(r.name);
      QVERIFY2(w, r.name);
      QCOMPARE(w->geometry(), r.geometry);
      QCOMPARE(w->text(), QString::fromUtf8(r.text));
      QCOMPARE(w->toolTip(), QString::fromUtf8(r.hint));
    }
    QCOMPARE(form.findChild<QWidget*>("infopanel")->geometry(), QRect(283, 423, 182, 88));
    QCOMPARE(form.findChild<QWidget*>("infopanel")->toolTip(), QStringLiteral("Панель информации"));
    QVERIFY(form.findChild<QPushButton*>("Button1")->isHidden());
    QVERIFY(form.findChild<QWidget*>("mmDst")->isHidden());
    QCOMPARE(form.findChild<QLabel*>("Label2")->toolTip(), QStringLiteral("Координаты расположения объектов"));
    QVERIFY(form.findChild<QLabel*>("Label1")->text().startsWith(QString(16, QLatin1Char(' ')) + "Автор программы Vantro"));
    QCOMPARE(form.findChild<QLabel*>("Label1")->pos(), QPoint(0, 550));
    QCOMPARE(form.findChild<QLabel*>("Label3")->pos(), QPoint(384, 550));
    QVERIFY(form.findChild<QLabel*>("Label3")->font().bold());
    // The client area keeps its size below the menu bar; the window grows by the bar's height.
    const int menu = form.menuBar()->height();
    QVERIFY(menu > 0);
    QCOMPARE(form.menuBar()->geometry(), QRect(0, 0, 473, menu));
    QCOMPARE(form.clientArea()->geometry(), QRect(0, menu, 473, 563));
    QCOMPARE(form.size(), QSize(473, 563 + menu));
    // Objects stand at their places of the layout until the first composition moves them.
    QCOMPARE(form.findChild<QWidget*>("Image7")->geometry(), QRect(273, 224, 28, 28));
    QCOMPARE(form.findChild<QWidget*>("Image15")->geometry(), QRect(394, 541, 65, 8));
    // The windowed controls lie above every image; later images over earlier ones.
    const QObjectList& kids = form.clientArea()->children();
    auto index = [&](const char* name) { return kids.indexOf(form.findChild<QObject*>(name)); };
    QVERIFY(index("Image2") < index("Image202"));
    QVERIFY(index("Image200") < index("Label2"));
    QVERIFY(index("Label3") < index("CheckBox1"));
  }

  void errorTextGetsAFullStopAfterALetterOrDigit() {
    QCOMPARE(ErrorBoxText("Bitmap image is not valid"), QStringLiteral("Bitmap image is not valid."));
    QCOMPARE(ErrorBoxText("Файл не найден"), QStringLiteral("Файл не найден."));
    QCOMPARE(ErrorBoxText("Error 5"), QStringLiteral("Error 5."));
    QCOMPARE(ErrorBoxText("Done."), QStringLiteral("Done."));
    QCOMPARE(ErrorBoxText("Why?"), QStringLiteral("Why?"));
    QCOMPARE(ErrorBoxText(""), QString());
  }

  void pictureFilterShowsFourChoices() {
    const QStringList filters = QtNameFilters(QString::fromLatin1(kPictureFilter));
    QCOMPARE(filters, (QStringList{"All (*.jpg *.jpeg *.bmp)", "JPEG Image File (*.jpg)",
                                   "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)"}));
  }
};

QTEST_MAIN(FormTest)
#include "tform1_test.moc"
