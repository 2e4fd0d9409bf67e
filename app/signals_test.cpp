// The real program under a signal: SIGTERM, SIGINT and SIGHUP close it the normal way, removing
// the working folders; SIGKILL leaves them, and the next start-up uses them again. A change made
// just before a SIGKILL is in the autosave, which the next start offers to bring back.
#include <signal.h>

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include "app/test_ports.h"
#include "app/x_display.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "assets/builtin.h"
#include "raster/bmp.h"
#include "skin/project_file.h"

using namespace tw;

class SignalsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  std::string Root() const { return tmp_->path() + "root/"; }
  std::string Buttons() const { return Root() + "Temp_MP3_Buttons/"; }
  std::string State() const { return tmp_->path() + "state/"; }
  QString display_;

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALIWEN_TEMP_ROOT", QString::fromStdString(Root()));
    env.insert("XDG_STATE_HOME", QString::fromStdString(State()));
    return env;
  }
  // xdotool on the test's own X server.
  void XDo(const QStringList& args) {
    QProcess x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    x.setProcessEnvironment(env);
    x.start("xdotool", args);
    QVERIFY(x.waitForFinished(10000));
    QCOMPARE(x.exitCode(), 0);
  }
  // True when a window of that title (a regular expression) is on the X server.
  bool WindowShown(const QString& title) {
    QProcess x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    x.setProcessEnvironment(env);
    x.start("xdotool", {"search", "--onlyvisible", "--name", title});
    return x.waitForFinished(10000) && x.exitCode() == 0;
  }
  // Starts the program on the X server and waits until its start-up has written every picture.
  void StartOnX(QProcess& p) {
    QProcessEnvironment env = Environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display_);
    // Qt's X plugin itself reads past a string's end in a way the strict checks of a sanitizer
    // build report; our code is checked by every other test.
    if (env.contains("ASAN_OPTIONS")) env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
    p.setProcessEnvironment(env);
    p.setProgram(QCoreApplication::applicationDirPath() + "/taliwen");
    p.start();
    QVERIFY(p.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(fs::IsFile(Buttons() + "NullPicture.bmp"), 10000);
    QTest::qWait(800);
  }

  // Starts the program and waits until its start-up has written every picture.
  void Start(QProcess& p) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TALIWEN_TEMP_ROOT", QString::fromStdString(Root()));
    env.insert("XDG_STATE_HOME", QString::fromStdString(State()));
    p.setProcessEnvironment(env);
    p.setProgram(QCoreApplication::applicationDirPath() + "/taliwen");
    p.start();
    QVERIFY(p.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(fs::IsFile(Buttons() + "NullPicture.bmp"), 10000);
    QTest::qWait(300);
  }

 private slots:
  void init() { tmp_ = std::make_unique<tw::testing::TempDir>(); }
  void cleanup() { tmp_.reset(); }

  void terminationSignalsRemoveTheFolders_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
  }
  void terminationSignalsRemoveTheFolders() {
    QFETCH(int, signal);
    QProcess p;
    Start(p);
    QVERIFY(fs::IsDirectory(Root() + "MP3_Player_files"));
    QVERIFY(app::testing::SignalChild(p, signal));
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(fs::KindOf(Root()), fs::Kind::Missing);
  }

  void killedProgramLeavesTheFoldersForTheNextStart() {
    QProcess p;
    Start(p);
    p.kill();
    QVERIFY(p.waitForFinished(5000));
    QVERIFY(fs::IsFile(Buttons() + "Picture.bmp"));
    SaveBmpFile(Buttons() + "Picture.bmp", Bitmap(176, 200, Rgb{5, 5, 5}));
    fs::WriteFileReplacing(Buttons() + "leftover.txt", std::string("from the last run"));
    // Written last by start-up: its return tells that the next start-up has rewritten the rest.
    fs::RemoveFile(Buttons() + "NullPicture.bmp");

    QProcess again;
    Start(again);
    QVERIFY(LoadBmpFile(Buttons() + "Picture.bmp") == Bitmap(176, 200, kWhite));
    QVERIFY(fs::IsFile(Buttons() + "leftover.txt"));
    QVERIFY(app::testing::SignalChild(again, SIGTERM));
    QVERIFY(again.waitForFinished(10000));
    QVERIFY(!fs::IsDirectory(Buttons()));
  }

  // Real clicks and keys need a display: the test runs its own X server.
  void aChangeBeforeASigkillIsRecoveredAtTheNextStart() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
      QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh installs them)");
    }
    QProcess server;
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "800x700x24", "-nolisten", "tcp"});
    QVERIFY(server.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
    display_ = ":" + QString::fromLatin1(server.readLine()).trimmed();
    auto stopServer = qScopeGuard([&] {
      server.terminate();
      server.waitForFinished(5000);
    });

    QProcess first;
    StartOnX(first);
    QTRY_VERIFY_WITH_TIMEOUT(WindowShown(tw::app::testing::kMainWindowTitle), 10000);
    // " Светлее": the window stands at (205, 108) with no window manager; the button's middle
    // lies at client (432, 186), below a menu bar of 15 to 30 pixels.
    XDo({"mousemove", "637", "318", "click", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(int(app::testing::AutosaveFiles(State() + "taliwen").size()), 1, 10000);
    const std::string autosave = app::testing::AutosaveFiles(State() + "taliwen")[0];
    QTest::qWait(200);
    first.kill();
    QVERIFY(first.waitForFinished(5000));
    const SkinValue kept = LoadProjectFile(autosave);
    const Bytes stock = EncodeBmp(LoadBuiltinBitmap("StopBlue"));
    QVERIFY(kept.files[15] && *kept.files[15] != stock);  // StopBlue.bmp, lightened

    fs::RemoveFile(Buttons() + "NullPicture.bmp");
    QProcess again;
    StartOnX(again);
    QCOMPARE(fs::ReadFile(Buttons() + "StopBlue.bmp"), stock);  // start-up wrote the stock pictures
    QTRY_VERIFY_WITH_TIMEOUT(WindowShown("^Taliwen$"), 10000);  // the question
    QTest::qWait(300);
    XDo({"key", "Return"});  // "Восстановить" to the offer
    // The restore writes the files one after another: wait for the whole skin, then name any
    // file that never came back.
    const auto firstDiffering = [&]() -> QString {
      for (std::size_t i = 0; i < kSkinFileCount; ++i) {
        const std::string name(AssetFileNames[i]);
        const bool present = fs::IsFile(Buttons() + name);
        if (present != kept.files[i].has_value() || (present && fs::ReadFile(Buttons() + name) != *kept.files[i])) {
          return QString::fromStdString(name);
        }
      }
      return {};
    };
    QTRY_COMPARE_WITH_TIMEOUT(firstDiffering(), QString(), 10000);
    // Closed by a signal with the change still unsaved: it stays for the next start, in the
    // autosave of the run that restored it.
    QVERIFY(app::testing::SignalChild(again, SIGTERM));
    QVERIFY(again.waitForFinished(10000));
    const auto left = app::testing::AutosaveFiles(State() + "taliwen");
    QCOMPARE(int(left.size()), 1);
    QVERIFY(LoadProjectFile(left[0]) == kept);
  }
};

QTEST_GUILESS_MAIN(SignalsTest)
#include "signals_test.moc"
