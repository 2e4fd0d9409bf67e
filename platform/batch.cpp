#include "platform/batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/fs.h"

namespace tw::batch {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // inWord is kept apart from word so that an empty pair of quotes still counts: x "" gives two
  // words, the second empty.
  bool inWord = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      // A quote may open or close inside a word, so a"b c"d is the one word "ab cd". An unclosed
      // quote runs to the end of the line.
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
    const std::string lower = AsciiLower(line);
    if (lower == "echo off" || lower == "rem" || lower.rfind("rem ", 0) == 0 || lower.rfind("::", 0) == 0) continue;
    std::vector<std::string> words = SplitCommandLine(line);
    if (!words.empty()) commands.push_back(std::move(words));
  }
  return commands;
}

std::vector<std::string> ProgramFolders(const std::string& workDir) {
  // Our own tools are built beside the program, or installed in a private folder of their own.
  std::vector<std::string> dirs{fs::WithSlash(workDir), fs::ExeDir()};
  const std::string tools = TALIWEN_TOOLS_DIR;
  // dirs[1] is the running program's folder; the test keeps it from being listed and searched
  // twice.
  if (!tools.empty() && fs::WithSlash(tools) != dirs[1]) dirs.push_back(fs::WithSlash(tools));
  return dirs;
}

std::string FindBatchProgram(const std::string& name, const std::string& workDir) {
  const std::vector<std::string> dirs = ProgramFolders(workDir);
  std::string found = process::FindProgram(name, dirs);
  if (found.empty() && name.size() > 4 && AsciiLower(name.substr(name.size() - 4)) == ".exe") {
    found = process::FindProgram(name.substr(0, name.size() - 4), dirs);
  }
  return found;
}

std::string LogPathFor(const std::string& batchFile) {
  const std::size_t dot = batchFile.rfind('.');
  const std::size_t slash = batchFile.rfind('/');
  // A dot counts only after the last slash: "/tmp/a.b/run" gives "/tmp/a.b/run.log", not
  // "/tmp/a.log".
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? batchFile.substr(0, dot) : batchFile) + ".log";
}

namespace {

struct Prepared {
  std::vector<std::vector<std::string>> runnable;
  std::string missing;  // the first program that was not found
  std::string log;
};

Prepared Prepare(const std::string& batchFile, const std::string& dir) {
  // A bare name is taken from dir; a name with a slash in it is used as it stands.
  const std::string path = batchFile.find('/') == std::string::npos ? dir + batchFile : batchFile;
  Prepared p;
  p.log = LogPathFor(path);
  const std::vector<std::uint8_t> bytes = fs::ReadFile(path);
  for (std::vector<std::string> argv :
       ParseBatch(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    const std::string program = FindBatchProgram(argv[0], dir);
    if (program.empty()) {
      // Only the first missing name is kept, but the loop goes on, so runnable still gets the
      // programs that follow it.
      if (p.missing.empty()) p.missing = argv[0];
      continue;
    }
    argv[0] = program;
    p.runnable.push_back(std::move(argv));
  }
  return p;
}

std::string NotFoundText(const std::string& program, const std::string& dir) {
  std::string where;
  for (const std::string& d : ProgramFolders(dir)) where += d + ", ";
  return "Программа " + program + " не найдена. Где искали: " + where + "папки из PATH";
}

}  // namespace

bool RunBatchFile(const std::string& batchFile, const std::string& workDir) {
  const std::string dir = fs::WithSlash(workDir);
  Prepared p;
  try {
    p = Prepare(batchFile, dir);
  } catch (const Error&) {
    return false;
  }
  // A fresh log for each run.
  fs::ReplaceFile(p.log, p.missing.empty() ? "" : NotFoundText(p.missing, dir) + "\n", fs::Durability::Scratch);
  if (p.runnable.empty()) return false;
  return process::StartDetachedSequence(p.runnable, dir, p.log) && p.missing.empty();
}

Started StartBatchFile(const std::string& batchFile, const std::string& workDir) {
  const std::string dir = fs::WithSlash(workDir);
  Started s;
  Prepared p;
  try {
    p = Prepare(batchFile, dir);
  } catch (const Error& e) {
    s.error = e.what();
    return s;
  }
  s.log = p.log;
  if (!p.missing.empty()) {
    s.error = NotFoundText(p.missing, dir);
    return s;
  }
  if (p.runnable.empty()) {
    s.error = "В файле " + batchFile + " нет ни одной команды";
    return s;
  }
  try {
    fs::ReplaceFile(p.log, std::string_view(), fs::Durability::Scratch);
  } catch (const Error& e) {
    s.error = e.what();
    return s;
  }
  int err = 0;
  s.child = process::StartSequence(p.runnable, dir, p.log, &err);
  if (!s.child.Started()) s.error = "Программа " + p.runnable[0][0] + " не запустилась: " + ErrnoText(err);
  return s;
}

std::string LogTail(const std::string& logFile, std::size_t maxChars) {
  // Only the end is read, whatever the log's size; a little more than asked, for the line start.
  std::string text;
  try {
    const fs::Fd fd = fs::OpenRegularFile(logFile);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return "";
    const std::size_t size = std::size_t(st.st_size);
    // With maxChars 600 and a log of 10000 bytes, want is 856 and reading starts at offset 9144.
    const std::size_t want = std::min(size, maxChars + 256);
    text.resize(want);
    std::size_t got = 0;
    while (got < want) {
      const ssize_t n = ::pread(fd.get(), text.data() + got, want - got, off_t(size - want + got));
      if (n < 0 && errno == EINTR) continue;
      // The log may have become shorter since fstat; what was read so far is then used.
      if (n <= 0) break;
      got += std::size_t(n);
    }
    text.resize(got);
  } catch (const Error&) {
    return "";
  }
  if (text.size() > maxChars) {
    // Of 856 bytes read, from starts at 256 and moves past the next line end. With no further line
    // to start at, the cut stays in mid-line.
    std::size_t from = text.size() - maxChars;
    const std::size_t line = text.find('\n', from);
    if (line != std::string::npos && line + 1 < text.size()) from = line + 1;
    text = "…" + text.substr(from);
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

}  // namespace tw::batch
