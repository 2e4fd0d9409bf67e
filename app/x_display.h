#pragma once
// For tests of the real program: an X server of the test's own (Xvfb, no window manager) and
// xdotool to click and type on it, and the program started there.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <string>

#include "platform/fs.h"

namespace tw::app::testing {

// The main window by its title (an xdotool pattern): the caption while no project is open,
// "name* — Taliwen" once one is.
inline const QString kMainWindowTitle = QStringLiteral("^Taliwen версия| — Taliwen");

class XDisplay {
 public:
  // False when Xvfb or xdotool is missing (scripts/install-deps.sh installs both).
  bool Start() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
      return false;
    }
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "800x700x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(5000)) return false;
    QElapsedTimer t;
    t.start();
    while (!server_.canReadLine() && t.elapsed() < 10000) server_.waitForReadyRead(100);
    if (!server_.canReadLine()) return false;
    name_ = ":" + QString::fromLatin1(server_.readLine()).trimmed();
    return true;
  }
  ~XDisplay() {
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      server_.waitForFinished(5000);
    }
  }
  const QString& Name() const { return name_; }

  // Runs xdotool with args on this display; its exit code (-1 when it did not run).
  int XDo(const QStringList& args, QString* out = nullptr) {
    QProcess x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", name_);
    x.setProcessEnvironment(env);
    x.start("xdotool", args);
    if (!x.waitForFinished(10000)) return -1;
    if (out) *out = QString::fromUtf8(x.readAllStandardOutput());
    return x.exitCode();
  }
  // True when a visible window's title matches the regular expression.
  bool WindowShown(const QString& title) { return XDo({"search", "--onlyvisible", "--name", title}) == 0; }
  // Waits up to ms for such a window.
  bool WaitForWindow(const QString& title, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      if (WindowShown(title)) return true;
      QThread::msleep(50);
    }
    return false;
  }

  // The program's environment: its own working root and the shared state folder, on this display.
  QProcessEnvironment Environment(const std::string& root, const std::string& state) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALIWEN_TEMP_ROOT", QString::fromStdString(root));
    env.insert("XDG_STATE_HOME", QString::fromStdString(state));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", name_);
    // Qt's X plugin itself reads past a string's end in a way the strict checks of a sanitizer
    // build report; our code is checked by every other test.
    if (env.contains("ASAN_OPTIONS")) {
      env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
      const QString source = env.value("TALIWEN_SOURCE_DIR");
      if (!source.isEmpty()) env.insert("LSAN_OPTIONS", "suppressions=" + source + "/app/lsan.supp");
    }
    return env;
  }

  // Starts the program and waits until its start-up has written every picture into
  // root + "Temp_MP3_Buttons/", or into `ownRoot` for a copy that takes a root of its own beside
  // a busy one (the file it writes last is looked for, and removed first when the root is used
  // again). False when it did not get that far.
  bool StartProgram(QProcess& p, const std::string& root, const std::string& state, const QStringList& args = {},
                    std::string ownRoot = {}) {
    if (ownRoot.empty()) ownRoot = root;
    fs::RemoveFile(ownRoot + "Temp_MP3_Buttons/NullPicture.bmp");
    p.setProcessEnvironment(Environment(root, state));
    p.setProgram(QCoreApplication::applicationDirPath() + "/taliwen");
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted(5000)) return false;
    QElapsedTimer t;
    t.start();
    while (!fs::IsFile(ownRoot + "Temp_MP3_Buttons/NullPicture.bmp") && t.elapsed() < 10000) QThread::msleep(20);
    return fs::IsFile(ownRoot + "Temp_MP3_Buttons/NullPicture.bmp");
  }

 private:
  QProcess server_;
  QString name_;
};

}  // namespace tw::app::testing
