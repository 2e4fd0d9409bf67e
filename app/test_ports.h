#pragma once
// The window's ports for tests: scripted dialogs, a recording shell and error box.
#include <QProcess>

#include <algorithm>
#include <csignal>

#include "app/tform1.h"
#include "platform/fs.h"
#include "skin/test_ports.h"

namespace tw::app::testing {

// The autosaves in a folder (each running copy keeps its own), sorted by name.
inline std::vector<std::string> AutosaveFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const fs::Entry& e : fs::List(folder)) {
    if (e.kind == fs::Kind::File && e.name.rfind("autosave", 0) == 0 && e.name.size() > 8 &&
        e.name.compare(e.name.size() - 8, 8, ".taliwen") == 0) {
      found.push_back(fs::WithSlash(folder) + e.name);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

struct FormTestPorts {
  tw::testing::ScriptedOpen open1, open2;
  tw::testing::ScriptedSave save;
  tw::testing::ScriptedColor color;
  tw::testing::RecordingErrors errors;
  tw::testing::RecordingShell shell;
  tw::testing::ScriptedOpen openProject;
  tw::testing::ScriptedSavePath saveProject;
  tw::testing::ScriptedQuestion question;
  tw::testing::ScriptedOpen openSkin, openPackage;
  FormPorts Ports() {
    FormPorts p{&open1, &open2, &save, &color, &errors, &shell};
    p.openProject = &openProject;
    p.saveProject = &saveProject;
    p.question = &question;
    p.openSkin = &openSkin;
    p.openPackage = &openPackage;
    return p;
  }
};

// Sends sig to a program the test started, only while it is a running child: one that never
// started has the pid 0, and kill(0, ...) would signal the test's own process group (ctest and
// the shell that ran it).
inline bool SignalChild(QProcess& p, int sig) {
  const qint64 pid = p.processId();
  if (p.state() == QProcess::NotRunning || pid <= 0) return false;
  return ::kill(pid_t(pid), sig) == 0;
}

}  // namespace tw::app::testing
