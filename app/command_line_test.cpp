// The command line against the window: `taliwen export` writes what "Сохранить" writes for the
// same project, byte for byte, and a project named at start opens in the window.
#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "app/tform1.h"
#include "app/test_ports.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "skin/cmd_colors.h"
#include "skin/project_file.h"

using namespace tw;
using namespace tw::app;

class CommandLineTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;

  // A skin that differs from the stock one everywhere the export can show it.
  SkinValue Changed() {
    SkinValue v = DefaultSkin();
    v.state.ObjectLeft[TrackName] = 14;
    v.state.ObjectTop[TrackBar] = 60;
    const Color text = MakeColor(10, 200, 30), timer = MakeColor(250, 5, 60);
    v.state.SkinStyle[4] = int(text);
    v.state.SkinStyle[5] = int(timer);
    const auto t = ColorComponents(int(text)), m = ColorComponents(int(timer));
    for (int c = 0; c < 3; ++c) v.state.SkinStyle[6 + 2 * c] = t[c], v.state.SkinStyle[7 + 2 * c] = m[c];
    Bitmap picture(176, 200);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 176; ++x) picture.SetPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), 90});
    }
    v.files[std::size_t(std::find(AssetFileNames.begin(), AssetFileNames.end(), "Picture.bmp") - AssetFileNames.begin())] =
        EncodeBmp(picture);
    return v;
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    fs::CreateDir(tmp_->path() + "exe");
    qputenv("TALIWEN_TEMP_ROOT", QByteArray::fromStdString(tmp_->path() + "root/"));
  }
  void cleanup() { tmp_.reset(); }

  void exportEqualsTheWindowsExport() {
    const std::string project = tmp_->path() + "p.taliwen";
    SaveProjectFile(project, Changed());

    app::testing::FormTestPorts ports;
    TForm1 form(ports.Ports(), tmp_->path() + "exe/");
    form.OpenProjectFile(project);  // as main() does before the window shows
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE_WITH_TIMEOUT(form.projectPath(), project, 5000);
    QVERIFY(!form.unsaved());
    QTest::mouseClick(form.findChild<QPushButton*>("Button8"), Qt::LeftButton);
    QVERIFY(ports.errors.shown.empty());

    fs::CreateDir(tmp_->path() + "cli");
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("TALIWEN_TEMP_ROOT", QString::fromStdString(tmp_->path() + "cli-root/"));
    cli.setProcessEnvironment(env);
    cli.start(QCoreApplication::applicationDirPath() + "/taliwen",
              {"export", QString::fromStdString(project), "-o", QString::fromStdString(tmp_->path() + "cli")});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    for (const char* f : {"siemens_iw.png", "siemens_iw.txt"}) {
      QCOMPARE(fs::ReadFile(tmp_->path() + "cli/" + f), fs::ReadFile(tmp_->path() + "exe/Files/" + f));
    }
    // The command's own working folders are gone, the window's stay until it closes.
    QCOMPARE(fs::KindOf(tmp_->path() + "cli-root/"), fs::Kind::Missing);
    QVERIFY(fs::IsDirectory(tmp_->path() + "root/Temp_MP3_Buttons"));
  }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
