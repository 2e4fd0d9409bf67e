// The real program under a signal: SIGTERM, SIGINT and SIGHUP close it the normal way, removing
// the working folders; SIGKILL leaves them, and the next start-up uses them again.
#include <signal.h>

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"

using namespace tw;

class SignalsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  std::string Root() const { return tmp_->path() + "root/"; }
  std::string Buttons() const { return Root() + "Temp_MP3_Buttons/"; }

  // Starts the program and waits until its start-up has written every picture.
  void Start(QProcess& p) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TALIWEN_TEMP_ROOT", QString::fromStdString(Root()));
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
    ::kill(pid_t(p.processId()), signal);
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
    ::kill(pid_t(again.processId()), SIGTERM);
    QVERIFY(again.waitForFinished(10000));
    QVERIFY(!fs::IsDirectory(Buttons()));
  }
};

QTEST_GUILESS_MAIN(SignalsTest)
#include "signals_test.moc"
