#include "platform/batch.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace tw::batch {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

namespace {
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  }
  return s;
}
}  // namespace

std::vector<std::vector<std::string>> ParseBatch(std::string_view text) {
  std::vector<std::vector<std::string>> commands;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line = line.substr(first);
    if (line[0] == '@') line = line.substr(1);
    const std::string lower = Lower(line);
    if (lower == "echo off" || lower == "rem" || lower.rfind("rem ", 0) == 0 || lower.rfind("::", 0) == 0) continue;
    std::vector<std::string> words = SplitCommandLine(line);
    if (!words.empty()) commands.push_back(std::move(words));
  }
  return commands;
}

std::string FindBatchProgram(const std::string& name, const std::string& workDir) {
  // Our own tools are built beside the program, so its folder is searched after the working one.
  const std::vector<std::string> dirs{workDir, fs::ExeDir()};
  std::string found = process::FindProgram(name, dirs);
  if (found.empty() && name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".exe") {
    found = process::FindProgram(name.substr(0, name.size() - 4), dirs);
  }
  return found;
}

std::string LogPathFor(const std::string& batchFile) {
  const std::size_t dot = batchFile.rfind('.');
  const std::size_t slash = batchFile.rfind('/');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? batchFile.substr(0, dot) : batchFile) + ".log";
}

bool RunBatchFile(const std::string& batchFile, const std::string& workDir) {
  const std::string dir = fs::WithSlash(workDir);
  const std::string path = batchFile.find('/') == std::string::npos ? dir + batchFile : batchFile;
  const std::string log = LogPathFor(path);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = fs::ReadFile(path);
  } catch (const Error&) {
    return false;
  }
  std::string notes;
  std::vector<std::vector<std::string>> runnable;
  bool firstFound = false;
  const auto commands = ParseBatch(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  for (std::size_t i = 0; i < commands.size(); ++i) {
    std::vector<std::string> argv = commands[i];
    const std::string program = FindBatchProgram(argv[0], dir);
    if (program.empty()) {
      notes += "'" + argv[0] + "' is not a program in " + dir + " or on PATH\n";
      continue;
    }
    if (i == 0) firstFound = true;
    argv[0] = program;
    runnable.push_back(std::move(argv));
  }
  // A fresh log for each run.
  fs::WriteFileReplacing(log, notes);
  if (runnable.empty()) return false;
  return process::StartDetachedSequence(runnable, dir, log) && firstFound;
}

}  // namespace tw::batch
