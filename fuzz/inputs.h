#pragma once
// For the GoogleTests that replay the committed fuzz inputs: the seeds and found inputs of
// fuzz/corpus/<target>/ and the inputs a fuzzer once failed on, fuzz/regressions/<target>/.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace tw::fuzzing {

inline std::string FuzzDir() {
  const char* root = std::getenv("TALIWEN_SOURCE_DIR");
  return std::string(root ? root : ".") + "/fuzz/";
}

// The names in dir that do not start with a dot, sorted; folders only or files only.
inline std::vector<std::string> NamesIn(const std::string& dir, bool folders) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name[0] != '.' && it->is_directory(ec) == folders) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every committed input of a target, as paths.
inline std::vector<std::string> CommittedInputs(const std::string& target) {
  std::vector<std::string> paths;
  for (const char* kind : {"corpus/", "regressions/"}) {
    const std::string dir = FuzzDir() + kind + target + "/";
    for (const std::string& name : NamesIn(dir, false)) paths.push_back(dir + name);
  }
  return paths;
}

// The targets that have committed inputs.
inline std::vector<std::string> TargetsWithInputs() {
  std::vector<std::string> targets;
  for (const char* kind : {"corpus/", "regressions/"}) {
    for (const std::string& t : NamesIn(FuzzDir() + kind, true)) {
      if (std::find(targets.begin(), targets.end(), t) == targets.end()) targets.push_back(t);
    }
  }
  std::sort(targets.begin(), targets.end());
  return targets;
}

inline std::vector<std::uint8_t> ReadInput(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tw::fuzzing
