#pragma once
// The window's ports for tests: scripted dialogs, a recording shell and error box.
#include "app/tform1.h"
#include "skin/test_ports.h"

namespace tw::app::testing {

struct FormTestPorts {
  tw::testing::ScriptedOpen open1, open2;
  tw::testing::ScriptedSave save;
  tw::testing::ScriptedColor color;
  tw::testing::RecordingErrors errors;
  tw::testing::RecordingShell shell;
  tw::testing::ScriptedOpen openProject;
  tw::testing::ScriptedSavePath saveProject;
  tw::testing::ScriptedQuestion question;
  FormPorts Ports() {
    FormPorts p{&open1, &open2, &save, &color, &errors, &shell};
    p.openProject = &openProject;
    p.saveProject = &saveProject;
    p.question = &question;
    return p;
  }
};

}  // namespace tw::app::testing
