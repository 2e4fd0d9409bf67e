#pragma once
// What runs leave in the state folder, written by hand for the tests of recovery.
#include <string>

#include "platform/fs.h"
#include "platform/test_support.h"
#include "skin/project_file.h"
#include "skin/skin_value.h"

namespace tw::testing {

// A run killed after writing its autosave leaves the autosave `name` holding `bytes` and its lock
// file, held by nobody.
inline void LeaveAutosave(const std::string& folder, const std::string& name, const tw::Bytes& bytes) {
  fs::CreateFolders(folder, 0700);
  fs::WriteFileReplacing(fs::WithSlash(folder) + name, bytes);
  fs::WriteFileReplacing(fs::WithSlash(folder) + name + ".lock", std::string());
}

// An autosave's bytes as the program writes them: its own name inside, and the project it belongs to.
inline tw::Bytes AutosaveOf(const SkinValue& skin, const std::string& name, const std::string& project = {}) {
  return EncodeProject(skin, project, name);
}

}  // namespace tw::testing
