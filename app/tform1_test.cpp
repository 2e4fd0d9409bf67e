#include "app/language.h"
#include "app/tform1.h"
#include "export/package_build.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QtTest>

#include "app/error_box.h"
#include "app/frame_pictures.h"
#include "app/phone_view.h"
#include "app/qt_ports.h"
#include "app/shutdown_signals.h"
#include "app/test_ports.h"
#include "app/window_view.h"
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

QWidget* Control(const TForm1& form, const char* name) { return form.findChild<QWidget*>(QString::fromLatin1(name)); }

// The buttons, the check box and the memos: the controls that lie above every picture and label.
bool IsWindowed(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// Where a control shows in the client area: its rectangle there, cut to what its parents show
// (the phone's pictures stand in the zoomed, scrolled view).
QRect InClient(const TForm1& form, const QWidget* w) {
  const QWidget* client = form.clientArea();
  QRect r(w->mapTo(client, QPoint(0, 0)), w->size());
  for (const QWidget* p = w->parentWidget(); p && p != client; p = p->parentWidget()) {
    r &= QRect(p->mapTo(client, QPoint(0, 0)), p->size());
  }
  return r;
}

// Whether `below` is painted under `above`: earlier among the children of the parent they share,
// or their ancestors are.
bool PaintedUnder(const QWidget* below, const QWidget* above) {
  for (const QWidget* a = above; a; a = a->parentWidget()) {
    for (const QWidget* b = below; b; b = b->parentWidget()) {
      if (a->parentWidget() && a->parentWidget() == b->parentWidget()) {
        const QObjectList& kids = a->parentWidget()->children();
        return kids.indexOf(b) < kids.indexOf(a);
      }
    }
  }
  return false;
}

// The column draws button i at row 35 * i.
constexpr int kColumnRowPitch = 35;

// The phone view's zoom the layout is checked at: TALIWEN_TEST_ZOOM, else 1.
int TestZoom() { return qEnvironmentVariableIsSet("TALIWEN_TEST_ZOOM") ? qEnvironmentVariableIntValue("TALIWEN_TEST_ZOOM") : 1; }

// What the layout must hold wherever the controls stand: each visible control wholly inside the
// client area; the windowed controls and the labels shown, off each other, off the phone and off
// the button column. One line for each fault.
QStringList LayoutFaults(const TForm1& form) {
  const QWidget* client = form.clientArea();
  QStringList faults;
  if (form.zoom() != TestZoom()) faults << QStringLiteral("the phone at %1 %, not %2 %").arg(form.zoom() * 100).arg(TestZoom() * 100);
  std::vector<const QWidget*> controls;
  for (const QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == form.overlay() || !w->isVisibleTo(client)) continue;
    if (!client->rect().contains(w->geometry())) faults << w->objectName() + " reaches out of the client area";
    if (IsWindowed(w) || qobject_cast<const QLabel*>(w)) controls.push_back(w);
  }
  for (const char* name : {"CheckBox1", "RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "Button2",
                           "Button3", "Button4", "Button5", "Button6", "Button7", "Button8", "infopanel", "Label1",
                           "Label2", "Label3"}) {
    if (std::ranges::none_of(controls, [&](const QWidget* w) { return w->objectName() == QLatin1String(name); })) {
      faults << QString::fromLatin1(name) + " not shown";
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      if (controls[i]->geometry().intersects(controls[j]->geometry())) {
        faults << controls[i]->objectName() + " overlaps " + controls[j]->objectName();
      }
    }
  }
  for (const char* picture : {"Image200", "Image201", "Image202", "Image203", "Image2", "Image3", "Image1"}) {
    const QRect covered = InClient(form, Control(form, picture));
    for (const QWidget* w : controls) {
      if (w->geometry().intersects(covered)) faults << w->objectName() + " over " + QLatin1String(picture);
    }
  }
  return faults;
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
  // The layout checks run in English too (app/CMakeLists.txt: TALIWEN_TEST_LANGUAGE=en).
  void initTestCase() {
    if (qEnvironmentVariable("TALIWEN_TEST_LANGUAGE") == QStringLiteral("en")) QVERIFY(ApplyLanguage(tw::Language::English));
  }
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    fs::CreateDir(Exe());
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(Root()));
    ports_.errors.shown.clear();
    ports_.shell.urls.clear();
    // The window opens at the zoom the last one had.
    if (qEnvironmentVariableIsSet("TALIWEN_TEST_ZOOM")) QSettings().setValue(QStringLiteral("view/zoom"), TestZoom());
  }
  void cleanup() { tmp_.reset(); }

  void startUpLeavesTheWindowReady() {
    TForm1 form(Ports(), Exe());
    QCOMPARE(form.windowTitle(), QStringLiteral("Taliwen версия 1.39"));
    QCOMPARE(form.findChild<QPlainTextEdit*>("infopanel")->toPlainText(), QStringLiteral("infopanel"));
    Start(form);
    QVERIFY(ports_.errors.shown.empty());
    Document& document = form.document();
    QCOMPARE(document.compositionCount, 1);
    QCOMPARE(form.findChild<QPlainTextEdit*>("infopanel")->toPlainText(), QString());
    QCOMPARE(form.label2Text(), std::string("Координаты\rобъекта"));
    QCOMPARE(form.findChild<QLabel*>("Label2")->text(), QStringLiteral("Координаты\nобъекта"));
    QVERIFY(form.findChild<QRadioButton*>("RadioButton1")->isChecked());
    QVERIFY(!form.findChild<QCheckBox*>("CheckBox1")->isChecked());
    QCOMPARE(document.state.SkinStyle[3], 4);
    QCOMPARE(form.findChild<QWidget*>("Image5")->geometry(), QRect(199, 173, 28, 28));
    QCOMPARE(form.findChild<QWidget*>("Image13")->geometry(), QRect(82, 159, 126, 10));

    // The column shows each stock button on the face colour.
    const Bitmap& column = document.column.Picture();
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
    // The platform activates the window it shows: that activation, not its exposure, starts it.
    QCOMPARE(form.startCause(), TForm1::StartCause::Activation);
    Document& document = form.document();
    const std::string picture = AssetPath(document.folders, Asset::Picture);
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
    QCOMPARE(document.compositionCount, 1);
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
    const tw::testing::InFolder here(start);
    QVERIFY(here.entered());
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
    QVERIFY(ports_.shell.runs.empty());
    QVERIFY(!form.document().sheet.HasPicture());
    QCOMPARE(form.document().compositionCount, 0);
    QVERIFY(form.document().state.ObjectLeft == state.ObjectLeft);
    QCOMPARE(form.document().state.SelectedButton, 1);
    QVERIFY(form.findChild<QRadioButton*>("RadioButton1")->isChecked());
    QVERIFY(!form.findChild<QCheckBox*>("CheckBox1")->isChecked());
    QCOMPARE(form.findChild<QPlainTextEdit*>("infopanel")->toPlainText(), panel);
  }

  // SIGTERM while "Сохранить sis" waits for its tool: the wait and the tool end, and the window
  // closes the normal way, removing the working folders, with no error box in the way.
  void aSignalDuringThePackageWaitClosesTheWindow() {
    FormPorts ports = Ports();
    ports.shell = nullptr;  // programs really started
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

  // Before start-up no object is shown (none stands beside the phone waiting for a place); after
  // it each stands on the sheet's play area and Label2 shows the coordinate text. At both moments
  // the controls keep inside the window and off each other.
  void controlsStandClearOfEachOther() {
    TForm1 form(Ports(), Exe());
    const QStringList before = LayoutFaults(form);
    QVERIFY2(before.isEmpty(), qPrintable(before.join(QStringLiteral("; "))));
    // The credit line and the domain name share the bottom row, below the phone.
    const QRect credit = Control(form, "Label1")->geometry(), domain = Control(form, "Label3")->geometry();
    QCOMPARE(credit.left(), 0);
    QCOMPARE(domain.top(), credit.top());
    QVERIFY(domain.left() > credit.right());
    QVERIFY(credit.top() > InClient(form, Control(form, "Image202")).bottom());
    for (int i = 0; i < kObjectCount; ++i) {
      QVERIFY2(!form.objectControl(i)->isVisibleTo(&form), qPrintable(form.objectControl(i)->objectName()));
    }
    Start(form);
    QVERIFY(ports_.errors.shown.empty());
    const QStringList after = LayoutFaults(form);
    QVERIFY2(after.isEmpty(), qPrintable(after.join(QStringLiteral("; "))));
    const QRect playArea(kSheetPlace, QSize(SheetWidth, PlayAreaHeight));
    // Where the objects stand at 1:1; zoomed, each stands at the zoom times that.
    for (int i = 0; i < kObjectCount; ++i) {
      const ImageControl* object = form.objectControl(i);
      const QRect at = object->layoutGeometry();
      QVERIFY2(object->geometry() == QRect(at.topLeft() * form.zoom(), at.size() * form.zoom()), qPrintable(object->objectName()));
      QVERIFY2(object->isVisibleTo(&form) && playArea.contains(at), qPrintable(object->objectName()));
      for (int j = i + 1; j < kObjectCount; ++j) {
        QVERIFY2(!at.intersects(form.objectControl(j)->layoutGeometry()),
                 qPrintable(object->objectName() + " over " + form.objectControl(j)->objectName()));
      }
    }
  }

  // The radio buttons stand each beside its button in the column, and " Светлее" beside the
  // whole column.
  void buttonColumnLinesUpWithItsControls() {
    TForm1 form(Ports(), Exe());
    QCOMPARE(form.zoom(), TestZoom());
    // Before start-up and after it, which places every picture again.
    for (int started = 0; started < 2; ++started) {
      if (started) Start(form);
      const QRect column = Control(form, "Image1")->geometry();
      auto row = [&](int i) { return QRect(column.left(), column.top() + kColumnRowPitch * i, ButtonSize, ButtonSize); };
      QCOMPARE(row(3).bottom(), column.bottom());  // the last button ends at the column's last row
      const int radioLeft = Control(form, "RadioButton1")->x();
      for (int i = 0; i < 4; ++i) {
        const QByteArray name = "RadioButton" + QByteArray::number(i + 1);
        const QRect radio = Control(form, name.constData())->geometry();
        QVERIFY2(radio.top() >= row(i).top() && radio.bottom() <= row(i).bottom(), name.constData());
        QVERIFY2(radio.right() < column.left(), name.constData());
        QVERIFY2(radio.left() == radioLeft, name.constData());
      }
      const QRect lighten = Control(form, "Button5")->geometry();
      QVERIFY(lighten.left() > column.right());
      QVERIFY(lighten.left() - column.right() <= ButtonSize);
      // Nothing stands in the gap between them.
      const QRect gap(QPoint(column.right() + 1, column.top()), QPoint(lighten.left() - 1, column.bottom()));
      for (const QWidget* w : form.clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == form.overlay() || !w->isVisibleTo(form.clientArea())) continue;
        QVERIFY2(!w->geometry().intersects(gap), qPrintable(w->objectName()));
      }
      // As tall as the four buttons; the design starts it one row below the column's top.
      QVERIFY(lighten.top() >= row(0).top() && lighten.top() <= row(0).top() + 1);
      QCOMPARE(lighten.bottom(), row(3).bottom());
    }
  }

  // The four frame pictures close round the screen opening, where the top of the background and
  // the play area of the sheet show.
  void framePicturesEncloseTheScreen() {
    TForm1 form(Ports(), Exe());
    // Where each stands at 1:1; zoomed, each stands at the zoom times that, in the phone view.
    auto at = [&](const char* name) {
      auto* c = form.findChild<ImageControl*>(name);
      const QRect r = c->layoutGeometry();
      if (c->geometry() != QRect(r.topLeft() * form.zoom(), r.size() * form.zoom())) return QRect();
      if (c->parentWidget() != form.phoneView()->phone()) return QRect();
      return r;
    };
    QCOMPARE(form.zoom(), TestZoom());
    const QRect sheet = at("Image2"), playArea = at("Image100"), pictureTop = at("Image3");
    const QRect left = at("Image200"), upper = at("Image201"), lower = at("Image202"), right = at("Image203");
    // The sides meet the sheet's edges; the upper and lower parts span its width.
    QCOMPARE(left.right() + 1, sheet.left());
    QCOMPARE(right.left(), sheet.right() + 1);
    for (const QRect& r : {upper, lower, pictureTop, playArea}) {
      QCOMPARE(r.left(), sheet.left());
      QCOMPARE(r.width(), sheet.width());
    }
    // From the top down: the upper part over the top row of the background's top, which runs on
    // into the sheet; the sheet's play area down to the lower part, which hides the sheet's rest.
    QCOMPARE(upper.bottom(), pictureTop.top());
    QCOMPARE(pictureTop.bottom() + 1, sheet.top());
    QCOMPARE(playArea.top(), sheet.top());
    QVERIFY(playArea.bottom() < sheet.bottom());
    QCOMPARE(lower.top(), playArea.bottom() + 1);
    QVERIFY(lower.bottom() >= sheet.bottom());
    // The sides run from the phone's top edge down into the lower part.
    for (const QRect& side : {left, right}) {
      QCOMPARE(side.top(), upper.top());
      QVERIFY(side.bottom() >= lower.top() && side.bottom() <= lower.bottom());
    }
  }

  void controlsKeepTheirTextsHintsAndStacking() {
    TForm1 form(Ports(), Exe());
    struct Row {
      const char* name;
      const char* text;
      const char* hint;
    };
    const Row rows[] = {
        {"CheckBox1", "Одинаковый вид кнопок", "Выбор вида для кнопок"},
        {"RadioButton1", "Stop", ""},
        {"RadioButton2", "Play", ""},
        {"RadioButton3", "Back", ""},
        {"RadioButton4", "forward", ""},
        {"Button2", "Загрузить картинку", "Загрузить картинку для скина"},
        {"Button3", "Загрузить кнопку", "Загрузить новую кнопку"},
        {"Button4", "Сохранить sis", "Сохранить созданный МП3"},
        {"Button6", "Цвет текста", "Изменение цвета информации"},
        {"Button7", "Цвет таймера", "Изменение цвета таймера"},
        {"Button5", " Све\nт\nлее", "Изменение яркости значков действия кнопок"},
        {"Button8", "Сохранить", ""},
    };
    QMap<QString, QString> hints{{"infopanel", "Панель информации"},
                                 {"Label2", "Координаты расположения объектов"}};
    for (const Row& r : rows) {
      auto* b = form.findChild<QAbstractButton*>(r.name);
      QVERIFY2(b, r.name);
      QCOMPARE(b->text(), QString::fromUtf8(r.text));
      if (*r.hint) hints[r.name] = QString::fromUtf8(r.hint);
    }
    // A tooltip where the design has a hint, none anywhere else.
    for (const QWidget* w : form.clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      QVERIFY2(w->toolTip() == hints.value(w->objectName()), qPrintable(w->objectName()));
    }
    for (const char* name : {"Button1", "Image1000"}) QVERIFY2(Control(form, name)->isHidden(), name);
    QVERIFY(form.findChild<QLabel*>("Label1")->text().startsWith(QString(16, QLatin1Char(' ')) + "Автор программы Vantro"));
    QVERIFY(form.findChild<QLabel*>("Label3")->font().bold());

    // The windowed controls lie above every picture and label; where pictures overlap, the one
    // drawn over is the later, and the staging picture and the play area are wholly covered.
    const QObjectList& kids = form.clientArea()->children();
    int lastDrawn = -1, firstWindowed = int(kids.size());
    for (int i = 0; i < int(kids.size()); ++i) {
      const auto* w = qobject_cast<const QWidget*>(kids[i]);
      if (qobject_cast<const ImageControl*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const PhoneView*>(w)) {
        lastDrawn = i;
      }
      if (IsWindowed(w)) firstWindowed = std::min(firstWindowed, i);
    }
    QVERIFY(lastDrawn >= 0 && firstWindowed < int(kids.size()));
    QVERIFY(lastDrawn < firstWindowed);
    const std::pair<const char*, const char*> under[] = {{"Image1001", "Image1"}, {"Image100", "Image2"},
                                                         {"Image2", "Image202"},  {"Image3", "Image201"},
                                                         {"Image200", "Label2"}};
    for (const auto& [below, above] : under) QVERIFY2(PaintedUnder(Control(form, below), Control(form, above)), below);
    QVERIFY(Control(form, "Image1")->geometry().contains(Control(form, "Image1001")->geometry()));
    QVERIFY(Control(form, "Image2")->geometry().contains(Control(form, "Image100")->geometry()));
  }

  // The menu bar spans the window's top; the client area keeps its size below it, the window
  // growing by the bar's height. Before the window is first shown and after.
  void menuBarStandsAboveTheClientArea() {
    TForm1 form(Ports(), Exe());
    for (int shown = 0; shown < 2; ++shown) {
      if (shown) Start(form);
      const QRect bar = form.menuBar()->geometry();
      const QRect client = form.clientArea()->geometry();
      QVERIFY(bar.height() > 0);
      QCOMPARE(bar.topLeft(), QPoint(0, 0));
      QCOMPARE(bar.width(), form.width());
      QCOMPARE(client.topLeft(), QPoint(0, bar.bottom() + 1));
      QCOMPARE(client.width(), form.width());
      QCOMPARE(form.height(), bar.height() + client.height());
    }
  }

  void errorTextGetsAFullStopAfterALetterOrDigit() {
    QCOMPARE(ErrorBoxText("Bitmap image is not valid"), QStringLiteral("Bitmap image is not valid."));
    QCOMPARE(ErrorBoxText("Файл не найден"), QStringLiteral("Файл не найден."));
    QCOMPARE(ErrorBoxText("Error 5"), QStringLiteral("Error 5."));
    QCOMPARE(ErrorBoxText("Done."), QStringLiteral("Done."));
    QCOMPARE(ErrorBoxText("Why?"), QStringLiteral("Why?"));
    QCOMPARE(ErrorBoxText(""), QString());
  }

  void pictureFilterShowsEveryKindReadAndAllOfThem() {
    const QStringList filters = QtNameFilters(QString::fromUtf8(kPictureFilter));
    QCOMPARE(filters, (QStringList{"Все картинки (*.jpg *.jpeg *.png *.webp *.heic *.heif *.gif *.tif *.tiff *.bmp)",
                                   "Картинка JPEG (*.jpg)", "Картинка JPEG (*.jpeg)", "Картинка PNG (*.png)",
                                   "Картинка WebP (*.webp)", "Картинка HEIC (*.heic *.heif)",
                                   "Картинка GIF (*.gif)", "Картинка TIFF (*.tif *.tiff)", "Картинка BMP (*.bmp)",
                                   "Все файлы (*)"}));
  }
};

QTEST_MAIN(FormTest)
#include "tform1_test.moc"
