// Start-up on a bare X server (Xvfb, no window manager): no activation ever comes, so the window
// must start up once it is on screen rather than wait for the fallback; where the window is
// activated, the activation keeps its role. The window runs in a child of this test on the X
// server, with the environment the tests of the real program get; it reports what set its start-up
// off and how long after show() the first sheet was composed.
#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/test_ports.h"
#include "app/x_display.h"
#include "platform/fs.h"
#include "platform/test_support.h"

using namespace tw;
using namespace tw::app;

namespace {

const char kChildVariable[] = "TALIWEN_STARTUP_CHILD";

const char* CauseName(TForm1::StartCause c) {
  switch (c) {
    case TForm1::StartCause::None: return "none";
    case TForm1::StartCause::Activation: return "activation";
    case TForm1::StartCause::Exposure: return "exposure";
    case TForm1::StartCause::Fallback: return "fallback";
  }
  return "?";
}

// The child: shows the window (and asks for its activation when told to), waits for the first
// composed sheet and prints "cause <name> exposed-first <0|1> ms <time>".
int RunChild(int argc, char** argv, bool activate) {
  QApplication app(argc, argv);
  const std::string exe = fs::WithSlash(qEnvironmentVariable("TALIWEN_STARTUP_EXE").toStdString());
  app::testing::FormTestPorts ports;
  TForm1 form(ports.Ports(), exe);
  bool exposedBeforeStart = false;
  QElapsedTimer clock;
  clock.start();
  form.show();
  if (activate) form.activateWindow();
  while (form.document().compositionCount < 1 && ports.errors.shown.empty() && clock.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!form.startedUp()) exposedBeforeStart = form.windowHandle() && form.windowHandle()->isExposed();
  }
  const qint64 ms = clock.elapsed();
  if (!ports.errors.shown.empty()) std::printf("error %s\n", ports.errors.shown.front().c_str());
  std::printf("cause %s exposed-first %d ms %lld composed %d\n", CauseName(form.startCause()), int(exposedBeforeStart),
              (long long)ms, form.document().compositionCount);
  return 0;
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

  std::unique_ptr<tw::testing::TempDir> tmp_;
  std::unique_ptr<app::testing::XDisplay> x_;

  // The child's report for one start on the bare server.
  QString RunWindow(bool activate) {
    const std::string exe = tmp_->path() + "exe/";
    fs::CreateDir(exe);
    QProcess child;
    QProcessEnvironment env = x_->Environment(tmp_->path() + "root/", tmp_->path() + "state/");
    env.insert(kChildVariable, activate ? "activate" : "show");
    env.insert("TALIWEN_STARTUP_EXE", QString::fromStdString(exe));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(30000)) {
      child.kill();
      child.waitForFinished();
      return "did not end";
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
      return "failed: " + QString::fromUtf8(child.readAllStandardError());
    }
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
  }

 private slots:
  void init() {
    tmp_ = std::make_unique<tw::testing::TempDir>();
    x_ = std::make_unique<app::testing::XDisplay>();
    if (!x_->Start()) QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh installs them)");
  }
  void cleanup() {
    x_.reset();
    tmp_.reset();
  }

  // With nothing to activate the window, start-up follows its first exposure, not the fallback;
  // an activation asked for at show() still sets it off. Each start composes the sheet once.
  void startUpFollowsTheFirstEventThatCanComeOnABareServer() {
    struct Case {
      bool activate;
      const char* cause;
    };
    for (const Case& c : {Case{false, "exposure"}, Case{true, "activation"}}) {
      const QString report = RunWindow(c.activate);
      qInfo("%s: %s", c.activate ? "activated" : "shown only", qPrintable(report));
      const QStringList words = report.split(' ');
      QVERIFY2(words.size() == 8 && words[0] == "cause", qPrintable(report));
      QCOMPARE(words[1], QString::fromLatin1(c.cause));
      QCOMPARE(words[7], QStringLiteral("1"));  // composed once, with no error box
      if (!c.activate) QCOMPARE(words[3], QStringLiteral("1"));  // on screen before start-up ran
    }
  }
};

int main(int argc, char** argv) {
  if (const char* child = std::getenv(kChildVariable)) return RunChild(argc, argv, std::strcmp(child, "activate") == 0);
  QApplication app(argc, argv);
  StartupTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
