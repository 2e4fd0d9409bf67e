#pragma once
// For tests: a fresh private folder under /tmp, removed with everything in it.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/fs.h"

namespace tw::fs {

// A test's fixture, written as the program writes its working files.
inline void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
  ReplaceFile(path, bytes, Durability::Scratch);
}
inline void WriteFileReplacing(const std::string& path, std::string_view text) {
  ReplaceFile(path, text, Durability::Scratch);
}

}  // namespace tw::fs

namespace tw::testing {

// The text of the Error that `action` throws, or "" when it throws none.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// std::filesystem::remove_all removes links, never what they point to.
inline void RemoveTreeForTests(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

// The current folder made `folder` while the object lives, the earlier one put back after. The
// program never changes its current folder: only a test of what a relative name reaches does.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : before_(fs::CurrentDir()) {
    entered_ = ::chdir(folder.c_str()) == 0;
  }
  ~InFolder() {
    if (entered_ && ::chdir(before_.c_str()) != 0) std::perror(before_.c_str());
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  bool entered() const { return entered_; }

 private:
  std::string before_;
  bool entered_ = false;
};

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/taliwen-test-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    path_ = fs::WithSlash(made ? made : "/tmp/taliwen-test-failed");
  }
  ~TempDir() { RemoveTreeForTests(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tw::testing
