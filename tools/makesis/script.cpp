#include "tools/makesis/script.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/fs.h"

namespace tw::makesis {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsWordChar(char c) { return IsDigit(c) || IsLetter(c) || c == '_'; }
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  }
  return s;
}

// Letter case as the phone ignores it for file names: ASCII and the Latin-1 letters.
std::string FoldCase(const std::string& s) {
  std::string out = s;
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) ch = char(c + 32);
  }
  return out;
}

// A piece of script text fit for a message: control bytes shown as '?', long text cut short.
std::string Shown(std::string_view s) {
  constexpr std::size_t kMax = 60;
  std::string out;
  for (char c : s.substr(0, kMax)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7F) ? '?' : c;
  }
  if (s.size() > kMax) out += "...";
  return out;
}

// One script line with a read position.
class Line {
 public:
  Line(std::string_view text, int number) : s_(text), number_(number) {}

  int number() const { return number_; }

  [[noreturn]] void Fail(const std::string& message) const { throw ScriptError(number_, message); }

  bool AtEnd() {
    SkipSpace();
    return pos_ >= s_.size();
  }
  bool Peek(char c) {
    SkipSpace();
    return pos_ < s_.size() && s_[pos_] == c;
  }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++pos_;
    return true;
  }
  void Expect(char c, const std::string& where) {
    if (!Take(c)) Fail(std::string("expected '") + c + "' " + where + Found());
  }
  void ExpectEnd(const std::string& after) {
    if (!AtEnd()) Fail("unexpected text after " + after + ": " + Shown(s_.substr(pos_)));
  }

  std::string Quoted(const std::string& what) {
    SkipSpace();
    if (pos_ >= s_.size() || s_[pos_] != '"') Fail("expected the " + what + " in double quotes" + Found());
    const std::size_t start = pos_ + 1;
    const std::size_t end = s_.find('"', start);
    if (end == std::string_view::npos) Fail("missing closing quote of the " + what);
    const std::string value(s_.substr(start, end - start));
    pos_ = end + 1;
    if (value.empty()) Fail("empty " + what);
    for (char c : value) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7F) Fail("control character in the " + what);
    }
    return value;
  }

  // A decimal number, or hexadecimal after "0x".
  std::uint64_t Number(const std::string& what, std::uint64_t max) {
    SkipSpace();
    std::size_t end = pos_;
    while (end < s_.size() && IsWordChar(s_[end])) ++end;
    const std::string_view token = s_.substr(pos_, end - pos_);
    if (token.empty()) Fail("expected the " + what + Found());
    const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    std::uint64_t value = 0;
    bool tooBig = false;
    for (std::size_t i = hex ? 2 : 0; i < token.size(); ++i) {
      const int digit = hex ? HexValue(token[i]) : (IsDigit(token[i]) ? token[i] - '0' : -1);
      if (digit < 0) Fail("bad " + what + ": " + Shown(token));
      if (!tooBig) value = value * (hex ? 16 : 10) + std::uint64_t(digit);
      if (value > max) tooBig = true;
    }
    if (tooBig) Fail(what + " out of range: " + Shown(token) + " (the largest is " + std::to_string(max) + ")");
    pos_ = end;
    return value;
  }

  std::uint32_t Uid(const std::string& what) {
    Expect('(', "before the " + what);
    const auto uid = static_cast<std::uint32_t>(Number(what, 0xFFFFFFFF));
    Expect(')', "after the " + what);
    if (uid == 0) Fail(what + " must not be 0");
    return uid;
  }

  std::string Word() {
    SkipSpace();
    std::size_t end = pos_;
    while (end < s_.size() && IsWordChar(s_[end])) ++end;
    std::string word(s_.substr(pos_, end - pos_));
    pos_ = end;
    return word;
  }

 private:
  void SkipSpace() {
    while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
  }
  std::string Found() {
    if (AtEnd()) return ", found the end of the line";
    return ", found: " + Shown(s_.substr(pos_, 20));
  }

  std::string_view s_;
  int number_;
  std::size_t pos_ = 0;
};

std::vector<std::uint16_t> ParseLanguages(Line& line) {
  std::vector<std::uint16_t> languages;
  do {
    const std::string code = line.Word();
    if (code.empty()) line.Fail("expected a language code such as EN");
    if (Upper(code) != "EN") line.Fail("language not supported: " + Shown(code) + " (only EN)");
    if (!languages.empty()) line.Fail("language listed twice: " + Shown(code));
    languages.push_back(kLanguageEnglish);
  } while (line.Take(','));
  line.ExpectEnd("the language list");
  return languages;
}

// "major, minor, build": the version fields shared by the header and requisite lines.
void ParseVersion(Line& line, std::uint16_t& major, std::uint16_t& minor, std::uint32_t& variant) {
  major = static_cast<std::uint16_t>(line.Number("major version", 0xFFFF));
  line.Expect(',', "after the major version");
  minor = static_cast<std::uint16_t>(line.Number("minor version", 0xFFFF));
  line.Expect(',', "after the minor version");
  variant = static_cast<std::uint32_t>(line.Number("build number", 0xFFFFFFFF));
}

void ParseHeader(Line& line, Package& pkg) {
  line.Expect('{', "before the component name");
  pkg.name = line.Quoted("component name");
  if (line.Peek(',')) line.Fail("only one component name can be given, as the package has one language");
  line.Expect('}', "after the component name");
  line.Expect(',', "after the component name");
  pkg.uid = line.Uid("package UID");
  line.Expect(',', "after the package UID");
  ParseVersion(line, pkg.major, pkg.minor, pkg.variant);
  if (line.Peek(',')) line.Fail("header options are not supported");
  line.ExpectEnd("the header");
}

Requisite ParseRequisite(Line& line) {
  Requisite r;
  r.line = line.number();
  r.uid = line.Uid("requisite UID");
  line.Expect(',', "after the requisite UID");
  ParseVersion(line, r.major, r.minor, r.variant);
  line.Expect(',', "after the build number");
  line.Expect('{', "before the requisite name");
  r.name = line.Quoted("requisite name");
  if (line.Peek(',')) line.Fail("only one requisite name can be given, as the package has one language");
  line.Expect('}', "after the requisite name");
  line.ExpectEnd("the requisite");
  return r;
}

std::string LocalPath(const Line& line, const std::string& source, const std::string& scriptDir) {
  std::string path = source;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':')
    line.Fail("source has a drive letter, which this system has no use for: " + Shown(source));
  return path[0] == '/' ? path : scriptDir + path;
}

File ParseFile(Line& line, const std::string& scriptDir) {
  File f;
  f.line = line.number();
  f.source = line.Quoted("source");
  line.Expect('-', "between the source and the destination");
  f.destination = line.Quoted("destination");
  if (line.Take(',')) {
    const std::string option = line.Word();
    if (option.empty()) line.Fail("expected a file option such as FF after ','");
    if (Upper(option) != "FF") line.Fail("file option not supported: " + Shown(option) + " (only FF)");
  }
  line.ExpectEnd("the file line");

  const std::string& d = f.destination;
  if (d.size() > kMaxDestinationLength)
    line.Fail("destination too long: " + std::to_string(d.size()) + " characters (the limit is " +
              std::to_string(kMaxDestinationLength) + ")");
  if (d.size() < 4 || !(IsLetter(d[0]) || d[0] == '!') || d[1] != ':' || d[2] != '\\')
    line.Fail("destination must begin with a drive letter or '!' and \":\\\": " + Shown(d));
  if (d.back() == '\\') line.Fail("destination is a folder, not a file: " + Shown(d));
  f.localPath = LocalPath(line, f.source, scriptDir);
  return f;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    start = end + 1;
  }
  return lines;
}

}  // namespace

Package ParseScript(std::string_view text, const std::string& scriptDir) {
  if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
    throw ScriptError(1, "the script is UTF-16 text; save it as 8-bit text");

  Package pkg;
  int languageLine = 0;
  int headerLine = 0;
  std::map<std::string, int> destinations;  // folded destination -> its line
  const auto lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Line line(lines[i], int(i) + 1);
    if (line.AtEnd() || line.Take(';')) continue;
    if (line.Take('&')) {
      if (languageLine) line.Fail("language line given twice (first on line " + std::to_string(languageLine) + ")");
      if (headerLine) line.Fail("the language line must come before the header line");
      pkg.languages = ParseLanguages(line);
      languageLine = line.number();
    } else if (line.Take('#')) {
      if (headerLine) line.Fail("header line given twice (first on line " + std::to_string(headerLine) + ")");
      ParseHeader(line, pkg);
      headerLine = line.number();
    } else if (line.Peek('(') || line.Peek('"')) {
      if (!headerLine) line.Fail("missing header line: #{\"name\"},(uid),major,minor,build must come first");
      if (line.Peek('(')) {
        if (pkg.requisites.size() == kMaxRecords) line.Fail("too many requisites (the limit is 65535)");
        pkg.requisites.push_back(ParseRequisite(line));
      } else {
        if (pkg.files.size() == kMaxRecords) line.Fail("too many files (the limit is 65535)");
        File f = ParseFile(line, scriptDir);
        const auto [it, added] = destinations.emplace(FoldCase(f.destination), f.line);
        if (!added)
          line.Fail("destination already used on line " + std::to_string(it->second) + ": " + Shown(f.destination));
        pkg.files.push_back(std::move(f));
      }
    } else {
      line.Fail("unknown or unsupported line: " + Shown(lines[i]));
    }
  }
  if (!headerLine) throw ScriptError(0, "missing header line #{\"name\"},(uid),major,minor,build");
  if (pkg.languages.empty()) pkg.languages.push_back(kLanguageEnglish);
  return pkg;
}

namespace {

// The path with each part matched to an existing entry without regard to letter case.
std::string FindIgnoringCase(const std::string& path) {
  std::string dir = path[0] == '/' ? "/" : "";
  std::size_t start = dir.size();
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (!part.empty()) {
      const std::string name = (part == "." || part == "..") ? part : fs::ResolveName(dir.empty() ? "./" : dir, part);
      dir += name;
      if (end < path.size()) dir += '/';
    }
    start = end + 1;
  }
  return dir;
}

}  // namespace

void LoadSources(Package& package) {
  for (File& f : package.files) {
    auto fail = [&](const std::string& message) { throw ScriptError(f.line, message); };
    std::string path = f.localPath;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      const int err = errno;
      if (err != ENOENT && err != ENOTDIR) fail("cannot read source file: " + path + ": " + std::strerror(err));
      const std::string other = FindIgnoringCase(path);
      if (other == path || ::stat(other.c_str(), &st) != 0) fail("source file not found: " + path);
      path = other;
    }
    // Checked before opening: opening a pipe or device could wait for ever.
    if (!S_ISREG(st.st_mode)) fail("source is not a regular file: " + path);
    const std::string tooLarge = "source file too large: " + path + " (the limit is " + std::to_string(kMaxFileSize) + " bytes)";
    if (std::uint64_t(st.st_size) > kMaxFileSize) fail(tooLarge);
    try {
      f.data = fs::ReadFile(path);
    } catch (const Error& e) {
      fail(e.what());
    }
    if (f.data.size() > kMaxFileSize) fail(tooLarge);  // it grew while being read
    f.localPath = path;
  }
}

std::string DefaultOutputPath(const std::string& scriptPath) {
  const std::size_t slash = scriptPath.rfind('/');
  const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = scriptPath.rfind('.');
  // A dot that starts the name (".pkg") or sits in a folder name is no extension.
  if (dot == std::string::npos || dot <= baseStart) return scriptPath + ".SIS";
  return scriptPath.substr(0, dot) + ".SIS";
}

}  // namespace tw::makesis
