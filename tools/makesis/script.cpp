/*
 * Turns the text of a package script into a Package and then finds the script's source files on
 * disk. A Lexer cuts the text into tokens with their positions, and a Parser that looks one token
 * ahead takes them in by recursive descent, adding lines in script order. ResolveSources is a
 * separate pass over the parsed lines; until it has run, a source has no local path, size or
 * component data. The first problem in either pass ends the work with a ScriptError, which carries
 * the position to report, so no partial result reaches the caller.
 */
#include "tools/makesis/script.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/fs.h"
#include "tools/makesis/sis_writer.h"

namespace tw::makesis {

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool IsSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
// Gives -1 for anything but a hex digit. Number and EscapeAhead rely on that sign to tell where
// digits stop.
int HexValue(char16_t c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char16_t UpperAscii(char16_t c) { return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c; }
// Compares without regard to ASCII letter case. Both texts must end together, so "EN" matches "en"
// but not "ENX" or "E".
bool SameWord(const Text& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (UpperAscii(a[i]) != UpperAscii(char16_t(static_cast<unsigned char>(b[i])))) return false;
  }
  return i == a.size() && b[i] == 0;
}

// Letter case as the phone ignores it for file names: ASCII, Latin-1 and Cyrillic letters.
Text FoldCase(const Text& s) {
  Text out = s;
  for (char16_t& c : out) {
    // Capitals lie 32 below their small letters in these ranges; 0xD7 is left out because it is
    // the multiplication sign, not a letter. The Cyrillic letters from 0x400 to 0x40F lie 80 below
    // theirs, so 0x401 becomes 0x451.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F)) c = char16_t(c + 32);
    else if (c >= 0x400 && c <= 0x40F) c = char16_t(c + 80);
  }
  return out;
}

// A piece of script text fit for a message: control characters shown as '?', long text cut.
std::string Shown(const Text& s) {
  // The limit counts UTF-16 units of the script, before the conversion to UTF-8, so the message
  // itself can be longer in bytes.
  constexpr std::size_t kMax = 60;
  Text cut;
  for (char16_t c : s.substr(0, kMax)) cut += (c < 0x20 || c == 0x7F) ? u'?' : c;
  return ToUtf8(cut) + (s.size() > kMax ? "..." : "");
}

// A script word and the number stored for it. A table may list several words with one code, which
// is how the short and the long spellings come to mean the same.
struct NamedCode {
  const char* name;
  std::uint32_t code;
};

// The languages of Symbian OS 6.x, by the two letters a script names them with. "SF" is Swiss
// French; the SDK's tool lists it once more for South African English, which it never reaches.
constexpr NamedCode kLanguages[] = {
    {"EN", 1},  {"FR", 2},  {"GE", 3},  {"SP", 4},  {"IT", 5},  {"SW", 6},  {"DA", 7},  {"NO", 8},  {"FI", 9},
    {"AM", 10}, {"SF", 11}, {"SG", 12}, {"PO", 13}, {"TU", 14}, {"IC", 15}, {"RU", 16}, {"HU", 17}, {"DU", 18},
    {"BL", 19}, {"AU", 20}, {"BF", 21}, {"AS", 22}, {"NZ", 23}, {"IF", 24}, {"CS", 25}, {"SK", 26}, {"PL", 27},
    {"SL", 28}, {"TC", 29}, {"HK", 30}, {"ZH", 31}, {"JA", 32}, {"TH", 33}, {"AF", 34}, {"SQ", 35}, {"AH", 36},
    {"AR", 37}, {"HY", 38}, {"TL", 39}, {"BE", 40}, {"BN", 41}, {"BG", 42}, {"MY", 43}, {"CA", 44}, {"HR", 45},
    {"CE", 46}, {"IE", 47}, {"ET", 49}, {"FA", 50}, {"CF", 51}, {"GD", 52}, {"KA", 53}, {"EL", 54}, {"CG", 55},
    {"GU", 56}, {"HE", 57}, {"HI", 58}, {"IN", 59}, {"GA", 60}, {"SZ", 61}, {"KN", 62}, {"KK", 63}, {"KM", 64},
    {"KO", 65}, {"LO", 66}, {"LV", 67}, {"LT", 68}, {"MK", 69}, {"MS", 70}, {"ML", 71}, {"MR", 72}, {"MO", 73},
    {"MN", 74}, {"NN", 75}, {"BP", 76}, {"PA", 77}, {"RO", 78}, {"SR", 79}, {"SI", 80}, {"SO", 81}, {"OS", 82},
    {"LS", 83}, {"SH", 84}, {"FS", 85}, {"TA", 87}, {"TE", 88}, {"BO", 89}, {"TI", 90}, {"CT", 91}, {"TK", 92},
    {"UK", 93}, {"UR", 94}, {"VI", 96}, {"CY", 97}, {"ZU", 98},
};

// The machine attributes a condition can test, numbered as the phone's HAL numbers them.
constexpr const char* kHalAttributes[] = {
    "Manufacturer", "ManufacturerHardwareRev", "ManufacturerSoftwareRev", "ManufacturerSoftwareBuild", "Model",
    "MachineUid", "DeviceFamily", "DeviceFamilyRev", "CPU", "CPUArch", "CPUABI", "CPUSpeed", "SystemStartupReason",
    "SystemException", "SystemTickPeriod", "MemoryRAM", "MemoryRAMFree", "MemoryROM", "MemoryPageSize", "PowerGood",
    "PowerBatteryGood", "PowerBackup", "PowerBackupGood", "PowerExternal", "Keyboard", "KeyboardDeviceKeys",
    "KeyboardAppKeys", "KeyboardClick", "KeyboardClickState", "KeyboardClickVolume", "KeyboardClickVolumeMax",
    "DisplayXPixels", "DisplayYPixels", "DisplayXTwips", "DisplayYTwips", "DisplayColors", "DisplayState",
    "DisplayContrast", "DisplayContrastMax", "Backlight", "BacklightState", "Pen", "PenX", "PenY", "PenDisplayOn",
    "PenClick", "PenClickState", "PenClickVolume", "PenClickVolumeMax", "Mouse", "MouseX", "MouseY", "MouseState",
    "MouseSpeed", "MouseAcceleration", "MouseButtons", "MouseButtonState", "CaseState", "CaseSwitch",
    "CaseSwitchDisplayOn", "CaseSwitchDisplayOff", "LEDs", "LEDmask", "IntegratedPhone", "DisplayBrightness",
    "DisplayBrightnessMax", "KeyboardBacklightState", "AccessoryPower", "NumHalAttributes",
};

constexpr NamedCode kHeaderOptions[] = {
    {"IU", kFlagUnicode}, {"IUNICODE", kFlagUnicode}, {"SH", kFlagShutdownApps}, {"SHUTDOWNAPPS", kFlagShutdownApps},
    {"NC", kFlagNoCompress}, {"NOCOMPRESS", kFlagNoCompress},
};
// The codes 3, 4 and 5 (SC, SP and SU) are the types for which Parse demands a requisite with the
// package's own UID.
constexpr NamedCode kPackageTypes[] = {
    {"SA", 0}, {"SY", 1}, {"SO", 2}, {"SC", 3}, {"SP", 4}, {"SU", 5},
    {"SISAPP", 0}, {"SISSYSTEM", 1}, {"SISOPTION", 2}, {"SISCONFIG", 3}, {"SISPATCH", 4}, {"SISUPGRADE", 5},
};
// The codes are the values of FileType, because FileOptions casts them straight to it. Value 2,
// Component, has no word here: an embedded package is written with '@' instead.
constexpr NamedCode kFileTypes[] = {
    {"FF", 0}, {"FT", 1}, {"FR", 3}, {"FN", 4}, {"FM", 5},
    {"FILE", 0}, {"FILETEXT", 1}, {"FILERUN", 3}, {"FILENULL", 4}, {"FILEMIME", 5},
};
constexpr NamedCode kTextOptions[] = {
    {"TC", 0}, {"TS", kTextSkipIfNo}, {"TA", kTextAbortIfNo}, {"TE", kTextExitIfNo},
    {"TEXTCONTINUE", 0}, {"TEXTSKIP", kTextSkipIfNo}, {"TEXTABORT", kTextAbortIfNo}, {"TEXTEXIT", kTextExitIfNo},
};
// What may follow FR. The words of kEndOptions come after one of these and not in its place, so
// "FR,RI,RW" is read and "FR,RW" is refused.
constexpr NamedCode kRunOptions[] = {
    {"RI", 0}, {"RR", kRunOnRemove}, {"RB", kRunOnBoth}, {"RUNINSTALL", 0}, {"RUNREMOVE", kRunOnRemove}, {"RUNBOTH", kRunOnBoth},
};
constexpr NamedCode kEndOptions[] = {
    {"RS", kRunSendEnd}, {"RW", kRunWaitEnd}, {"RUNSENDEND", kRunSendEnd}, {"RUNWAITEND", kRunWaitEnd},
};

// An unknown word gives nullopt rather than 0, since 0 is a real code, as for SA, FF, TC and RI.
template <std::size_t N>
std::optional<std::uint32_t> Find(const NamedCode (&table)[N], const Text& word) {
  for (const NamedCode& e : table) {
    if (SameWord(word, e.name)) return e.code;
  }
  return std::nullopt;
}

// Signs of one character share the kind Char and are told apart by Token::ch. The comparisons
// written with two characters have kinds of their own, so the parser need not look further ahead.
enum class Tok { End, Number, Word, String, Char, Ge, Le, Ne };

// One piece of the script. Which of text, number and ch is filled depends on the kind, while raw
// is set for every token but End, so that a message can quote 0x10000 as written and not as 65536.
struct Token {
  Tok kind = Tok::End;
  Position at;
  Text raw;              // the script's own text of the token, for messages
  Text text;             // Word, String
  std::int64_t number = 0;
  char16_t ch = 0;       // Char
};

class Lexer {
 public:
  explicit Lexer(const Text& s) : s_(s) {}

  Token Next() {
    while (pos_ < s_.size() && IsSpace(s_[pos_])) Step();
    Token t;
    t.at = here_;
    if (pos_ >= s_.size()) return t;
    const std::size_t start = pos_;
    Read(t);
    t.raw = s_.substr(start, pos_ - start);
    return t;
  }

  // Skips the rest of the line: a comment.
  void SkipLine() {
    while (pos_ < s_.size() && s_[pos_] != '\n') Step();
  }

 private:
  void Read(Token& t) {
    const char16_t c = s_[pos_];
    // A sign belongs to a number when a digit follows it directly. Otherwise it is a character of
    // its own, as the dash between a source and a destination and the '+' that begins capabilities
    // must be.
    if (IsDigit(c) || ((c == '+' || c == '-') && pos_ + 1 < s_.size() && IsDigit(s_[pos_ + 1]))) {
      t.kind = Tok::Number;
      t.number = Number(t.at);
    } else if (IsAsciiLetter(c) || c == '_') {
      t.kind = Tok::Word;
      while (pos_ < s_.size() && (IsAsciiLetter(s_[pos_]) || IsDigit(s_[pos_]) || s_[pos_] == '_')) t.text += Step();
    } else if (c == '"' || (c == '<' && EscapeAhead())) {
      t.kind = Tok::String;
      t.text = String();
    } else if (c == '>' || c == '<') {
      Step();
      t.kind = Tok::Char;
      t.ch = c;
      // Each branch takes the second character as well, so that ">=", "<=" and "<>" come out as
      // one token. A '<' that opens a character escape does not get here, because the string case
      // above is tried first.
      if (pos_ < s_.size() && s_[pos_] == '=') Step(), t.kind = c == '>' ? Tok::Ge : Tok::Le;
      else if (c == '<' && pos_ < s_.size() && s_[pos_] == '>') Step(), t.kind = Tok::Ne;
    } else {
      t.kind = Tok::Char;
      t.ch = Step();
    }
  }

  // The one place where the read position moves, which keeps pos_ and here_ in step. The caller
  // must have checked that text is left. Columns count UTF-16 units, and a tab counts as one; a
  // carriage return adds a column, and the newline after it begins the next line.
  char16_t Step() {
    const char16_t c = s_[pos_++];
    if (c == '\n') {
      ++here_.line;
      here_.column = 1;
    } else {
      ++here_.column;
    }
    return c;
  }

  // A decimal number, or hexadecimal after "0x"; a sign may lead. Kept within what 32 bits
  // hold in either reading (-2^31 .. 2^32-1); the caller narrows it further.
  std::int64_t Number(Position at) {
    bool negative = false;
    if (s_[pos_] == '+' || s_[pos_] == '-') negative = Step() == '-';
    Text token;
    // Letters run on so that "0x10G1" is one bad number rather than a number and a word.
    while (pos_ < s_.size() && (IsAsciiLetter(s_[pos_]) || IsDigit(s_[pos_]) || s_[pos_] == '_')) token += Step();
    // Needs at least one character after the prefix. A bare "0x" is thus read as decimal and fails
    // on its 'x' as a bad number.
    const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    std::int64_t value = 0;
    for (std::size_t i = hex ? 2 : 0; i < token.size(); ++i) {
      const int digit = hex ? HexValue(token[i]) : (IsDigit(token[i]) ? token[i] - '0' : -1);
      if (digit < 0) throw ScriptError(at, "bad number: " + Shown(token));
      value = value * (hex ? 16 : 10) + digit;
      // Checked after each digit, so the 64-bit value cannot overflow however long the number is.
      // For 0x100000000 the value after eight digits is 0x10000000, and the ninth makes it
      // 0x100000000, one too many.
      if (value > 0xFFFFFFFFll) throw ScriptError(at, "number out of range: " + Shown(token) + " (more than 32 bits)");
    }
    if (negative) {
      value = -value;
      if (value < -0x80000000ll) throw ScriptError(at, "number out of range: -" + Shown(token));
    }
    return value;
  }

  // "<digits>" at the read position.
  bool EscapeAhead() const {
    // Looks without moving. The first character must be a digit, so "<=" and "<option1" stay
    // comparisons. Hex digits and 'x' are let through loosely: <1F> counts as an escape here, and
    // Number then refuses it because it lacks 0x.
    std::size_t i = pos_ + 1;
    const std::size_t start = i;
    while (i < s_.size() && (HexValue(s_[i]) >= 0 || s_[i] == 'x' || s_[i] == 'X')) ++i;
    return i > start && IsDigit(s_[start]) && i < s_.size() && s_[i] == '>';
  }

  // Quoted parts and <n> character escapes written next to each other make one string:
  // "abc"<13><10>"def".
  Text String() {
    // Each round takes a quoted part, if there is one, and then the escapes behind it. The example
    // above yields eight characters: abc, codes 13 and 10, def. A string may also begin with an
    // escape.
    Text out;
    for (;;) {
      if (pos_ < s_.size() && s_[pos_] == '"') {
        const Position open = here_;
        Step();
        while (pos_ < s_.size() && s_[pos_] != '"') {
          // Reported at the opening quote. The end of the line would not show the reader which of
          // several strings was left open.
          if (s_[pos_] == '\n' || s_[pos_] == '\r') throw ScriptError(open, "missing closing quote");
          out += Step();
        }
        if (pos_ >= s_.size()) throw ScriptError(open, "missing closing quote");
        Step();
      }
      bool escaped = false;
      while (pos_ < s_.size() && s_[pos_] == '<' && EscapeAhead()) {
        const Position where = here_;
        const std::size_t from = pos_;
        Step();
        const std::int64_t n = Number(where);
        // EscapeAhead has seen digits and letters up to a '>', and Number takes them all, so the
        // character stepped over here is that '>'.
        Step();  // '>'
        const std::string written = Shown(s_.substr(from, pos_ - from));
        // In Unicode these codes are control characters, while Windows-1252 has punctuation there:
        // 150 is a dash in the code page. The range is tested before the general one so that the
        // message can explain this.
        if (n >= 0x80 && n <= 0x9F)
          throw ScriptError(where, "character escape " + written +
                                       " is a Windows-1252 code, not a character; write the character's Unicode number");
        if (n <= 0 || n > 0xFFFF) throw ScriptError(where, "character escape out of range (1 to 65535): " + written);
        out += char16_t(n);
        escaped = true;
      }
      // Goes on only when an escape came between the quotes. "a"<13>"b" is one string, but "a""b"
      // is two tokens.
      if (!escaped || pos_ >= s_.size() || s_[pos_] != '"') break;
    }
    return out;
  }

  // A reference, not a copy: the script text must outlive the lexer and the parser that holds it.
  const Text& s_;
  std::size_t pos_ = 0;
  Position here_{1, 1};
};

class Parser {
 public:
  explicit Parser(const Text& text) : lex_(text) {}

  Package Parse() {
    Advance();
    while (tok_.kind != Tok::End) {
      // Block takes the statements that may also stand inside an IF and comes back at the first
      // token it does not know. What is left for this loop belongs at the top level alone, so a
      // header inside an IF block is refused by IfBlock.
      Block(0);
      if (tok_.kind == Tok::End) break;
      if (IsChar('&')) {
        Languages();
      } else if (IsChar('#')) {
        Header();
      } else if (IsChar('(')) {
        RequisiteLine();
      } else if (IsChar('*')) {
        SignatureLine();
      } else if (IsWord("ELSEIF") || IsWord("ELSE") || IsWord("ENDIF")) {
        Fail(ToUtf8(tok_.text) + " without IF");
      } else {
        Fail("expected a statement (&languages, #header, (requisite), \"file\", @component, {language block}, "
             "!(options), +(capabilities), IF or ; comment), found " + Describe());
      }
    }
    if (!headerAt_.line) throw ScriptError({}, "missing header #{\"name\"},(uid),major,minor,build");
    if (pkg_.type == 3 || pkg_.type == 4 || pkg_.type == 5) {
      bool found = false;
      for (const Requisite& r : pkg_.requisites) found = found || r.uid == pkg_.uid;
      if (!found)
        throw ScriptError(headerAt_, "a package of type SC, SP or SU must name the package it changes: a requisite "
                                     "with its own UID");
    }
    // pkg_ is a member and would be copied without the move. The parser is used up after this.
    return std::move(pkg_);
  }

 private:
  // Reports at the current token. Code that has already moved past the faulty part must save its
  // position beforehand and throw ScriptError itself.
  [[noreturn]] void Fail(const std::string& message) const { throw ScriptError(tok_.at, message); }
  void Advance() { tok_ = lex_.Next(); }
  bool IsChar(char c) const { return tok_.kind == Tok::Char && tok_.ch == char16_t(c); }
  bool IsWord(const char* w) const { return tok_.kind == Tok::Word && SameWord(tok_.text, w); }

  // The token as the script writes it: "0x1000A661", not the number it stands for.
  std::string Describe() const {
    switch (tok_.kind) {
      case Tok::End: return "the end of the script";
      case Tok::Number: return "the number " + Shown(tok_.raw);
      case Tok::String: return "the string " + Shown(tok_.raw);
      case Tok::Word: return Shown(tok_.raw);
      default: return "'" + Shown(tok_.raw) + "'";
    }
  }

  void Expect(char c, const std::string& where) {
    if (!IsChar(c)) Fail(std::string("expected '") + c + "' " + where + ", found " + Describe());
    Advance();
  }

  Text String(const std::string& what) {
    if (tok_.kind != Tok::String) Fail("expected the " + what + " in double quotes, found " + Describe());
    Text s = tok_.text;
    Advance();
    return s;
  }

  std::uint32_t Unsigned(const std::string& what, std::uint32_t max) {
    if (tok_.kind != Tok::Number) Fail("expected the " + what + " (a number), found " + Describe());
    // Compared in 64 bits, so a negative number is caught before the cast could turn it into a
    // large one. With a maximum of 0xFFFF, 65535 passes and 65536 is refused.
    if (tok_.number < 0 || tok_.number > std::int64_t(max))
      Fail(what + " out of range: " + Shown(tok_.raw) + " (0 to " + std::to_string(max) + ")");
    const auto v = std::uint32_t(tok_.number);
    Advance();
    return v;
  }

  // A 32-bit field that the phone reads signed: any number the lexer gives, as its bits.
  std::uint32_t Bits32(const std::string& what) {
    if (tok_.kind != Tok::Number) Fail("expected the " + what + " (a number), found " + Describe());
    // The lexer keeps numbers between -2^31 and 2^32-1, so the low 32 bits hold the value in one
    // of its two readings: -1 and 4294967295 both give 0xFFFFFFFF.
    const auto v = std::uint32_t(std::uint64_t(tok_.number));
    Advance();
    return v;
  }

  // `written` gets the number as the script writes it, for later messages.
  std::uint32_t Uid(const std::string& what, std::string* written = nullptr) {
    Expect('(', "before the " + what);
    // Saved after the '(' so that a UID of 0 is reported at the number; by the time it is known to
    // be 0, the current token is the one behind it.
    const Position at = tok_.at;
    if (written) *written = ToUtf8(tok_.raw);
    const std::uint32_t uid = Unsigned(what, 0xFFFFFFFF);
    if (uid == 0) throw ScriptError(at, what + " must not be 0");
    Expect(')', "after the " + what);
    return uid;
  }

  template <std::size_t N>
  std::uint32_t Option(const NamedCode (&table)[N], const std::string& what) {
    if (tok_.kind != Tok::Word) Fail("expected " + what + ", found " + Describe());
    const auto code = Find(table, tok_.text);
    if (!code) Fail("unknown " + what + ": " + ToUtf8(tok_.text));
    Advance();
    return *code;
  }

  void NeedHeader() const {
    if (!headerAt_.line) Fail("the header #{\"name\"},(uid),major,minor,build must come before this statement");
  }

  // {"text", ...}: one text per language.
  std::vector<Text> PerLanguage(const std::string& what) {
    const Position open = tok_.at;
    Expect('{', "before the " + what);
    std::vector<Text> texts;
    for (;;) {
      texts.push_back(String(what));
      if (!IsChar(',')) break;
      Advance();
    }
    // This is why the languages must be settled before any text is read: the count has to match,
    // and the order of the texts is the order of the languages. The error points to the opening
    // brace, since no single text is at fault.
    if (texts.size() != pkg_.languages.size())
      throw ScriptError(open, "expected " + std::to_string(pkg_.languages.size()) + " " + what +
                                  (pkg_.languages.size() == 1 ? "" : "s, one per language,") + " found " +
                                  std::to_string(texts.size()));
    Expect('}', "after the " + what + (pkg_.languages.size() > 1 ? "s" : ""));
    return texts;
  }

  void Languages() {
    const Position at = tok_.at;
    if (languagesAt_.line) Fail("language line given twice (first on line " + std::to_string(languagesAt_.line) + ")");
    if (headerAt_.line) Fail("the language line must come before the header");
    Advance();
    for (;;) {
      const Position codeAt = tok_.at;
      std::int64_t code = -1;
      // LanguageCode gives -1 for an unknown word, and a number out of range leaves the -1 from
      // above, so one check below serves both. Words and numbers share one list: after EN, "01" is
      // refused as a repeat of language 1.
      if (tok_.kind == Tok::Word) code = LanguageCode(tok_.text);
      else if (tok_.kind == Tok::Number && tok_.number >= 0 && tok_.number <= 1000) code = tok_.number;
      if (code < 0) Fail("expected a language code such as EN or a number from 0 to 1000, found " + Describe());
      for (std::uint16_t l : pkg_.languages) {
        if (l == code) throw ScriptError(codeAt, "language listed twice: " + Describe());
      }
      pkg_.languages.push_back(std::uint16_t(code));
      Advance();
      if (!IsChar(',')) break;
      Advance();
    }
    languagesAt_ = at;
  }

  void Header() {
    if (headerAt_.line) Fail("header given twice (first on line " + std::to_string(headerAt_.line) + ")");
    const Position at = tok_.at;
    Advance();
    // Without a language line the package is English. The default has to be set before PerLanguage
    // counts the names, and no language line can follow, because Languages refuses one after the
    // header.
    if (pkg_.languages.empty()) pkg_.languages.push_back(kLanguageEnglish);
    pkg_.names = PerLanguage("component name");
    for (const Text& n : pkg_.names) {
      if (n.empty()) throw ScriptError(at, "empty component name");
    }
    Expect(',', "after the component name");
    pkg_.uid = Uid("package UID");
    Expect(',', "after the package UID");
    Version(pkg_.major, pkg_.minor, pkg_.variant);
    while (IsChar(',')) {
      Advance();
      if (IsWord("TYPE")) {
        Advance();
        Expect('=', "after TYPE");
        pkg_.type = std::uint16_t(Option(kPackageTypes, "package type (SA, SY, SO, SC, SP or SU)"));
      } else if (IsWord("RU") || IsWord("NR")) {
        LaterScript(ToUtf8(tok_.text) + (IsWord("RU") ? " marks an upgrade of the phone's ROM" : " makes a package that cannot be removed"));
      } else {
        // Options are added to flags that already hold kFlagUnicode, so IU is accepted but changes
        // nothing.
        pkg_.flags |= std::uint16_t(Option(kHeaderOptions, "header option (IU, SH, NC or TYPE=...)"));
      }
    }
    headerAt_ = at;
  }

  // *"key","certificate"[,KEY="password"]: read and set aside. Nothing is signed; the caller
  // says so, as the SDK's tool does, and the package is written unsigned.
  void SignatureLine() {
    const Position at = tok_.at;
    Advance();
    // Asked after the '*' has been passed, so a signature line placed before the header is
    // reported at its second column.
    NeedHeader();
    String("private key file");
    Expect(',', "between the private key and the certificate");
    String("certificate file");
    if (IsChar(',')) {
      Advance();
      if (!IsWord("KEY")) Fail("expected KEY=\"password\" after the certificate, found " + Describe());
      Advance();
      Expect('=', "after KEY");
      String("password");
    }
    pkg_.signatures.push_back(at);
  }

  // The first statement of the later, Symbian OS 9 syntax stops the script there: its packages
  // are another format altogether.
  [[noreturn]] void LaterScript(const std::string& what) const {
    Fail("this is a Symbian OS 9 script (" + what + "); this tool builds Symbian OS 6 to 8 packages");
  }

  // Block asks this before each statement, ahead of any check for the header. A script in the
  // later syntax is therefore named as such even when its header has not come yet.
  void CheckNotLaterScript() const {
    if (IsChar('%')) LaterScript("%{...} gives localised vendor names");
    if (IsChar(':')) LaterScript(":\"...\" gives the unique vendor name");
    if (IsChar('[')) LaterScript("[...] names a platform the package needs");
  }

  void Version(std::uint16_t& major, std::uint16_t& minor, std::uint32_t& variant) {
    major = std::uint16_t(Unsigned("major version", 0xFFFF));
    Expect(',', "after the major version");
    minor = std::uint16_t(Unsigned("minor version", 0xFFFF));
    Expect(',', "after the minor version");
    variant = Unsigned("build number", 0xFFFFFFFF);
  }

  void RequisiteLine() {
    NeedHeader();
    // Checked before the requisite is read, so the list stays within what the 16-bit count in the
    // package header can hold.
    if (pkg_.requisites.size() == kMaxRecords) Fail("too many requisites (the limit is 65535)");
    Requisite r;
    r.at = tok_.at;
    r.uid = Uid("requisite UID");
    Expect(',', "after the requisite UID");
    Version(r.major, r.minor, r.variant);
    Expect(',', "after the build number");
    r.names = PerLanguage("requisite name");
    pkg_.requisites.push_back(std::move(r));
  }

  // Statements that may stand at the top and inside IF blocks.
  void Block(int depth) {
    // Reads statements until a token begins none of them, and leaves that token current. Parse or
    // IfBlock then decides whether it may stand there, which is how ELSEIF, ELSE and ENDIF find
    // their way back to their IF.
    for (;;) {
      CheckNotLaterScript();
      if (tok_.kind == Tok::String) {
        FileStatement(depth);
      } else if (IsChar('@')) {
        Component(depth);
      } else if (IsChar('!')) {
        Options(depth);
      } else if (IsChar('{')) {
        LanguageBlock(depth);
      } else if (IsChar('+')) {
        Capabilities();
      } else if (IsWord("IF")) {
        IfBlock(depth);
      } else if (IsChar(';')) {
        // The lexer stands just behind the ';', so the rest of the line has to go before the next
        // token is read. With Advance first, an unpaired quote in a comment would stop the script.
        lex_.SkipLine();
        Advance();
      } else {
        return;
      }
    }
  }

  Line& NewLine(LineKind kind, Position at, int depth) {
    // Comes first, so a statement before the header is reported as that and not for something in
    // its text. The reference returned holds until the next line is added, since the vector may
    // move its elements; callers keep an index instead.
    NeedHeader();
    if (pkg_.lines.size() == kMaxRecords) Fail("too many package lines (the limit is 65535)");
    Line& l = pkg_.lines.emplace_back();
    l.kind = kind;
    l.at = at;
    l.depth = depth;
    return l;
  }

  Source SourceString(bool mayBeEmpty) {
    Source s;
    s.at = tok_.at;
    s.written = String("source");
    if (s.written.empty() && !mayBeEmpty) throw ScriptError(s.at, "empty source");
    // Looks at the finished text, so a control character written as an escape such as <13> is
    // caught as well as one typed directly.
    for (char16_t c : s.written) {
      if (c < 0x20 || c == 0x7F) throw ScriptError(s.at, "control character in the source");
    }
    return s;
  }

  // A destination as read but not yet judged. Whether it may be empty depends on the file type and
  // options, which come after it in the line.
  struct WrittenDestination {
    Position at;
    Text text;
  };

  WrittenDestination DestinationString() {
    const Position at = tok_.at;
    return {at, String("destination")};
  }

  // The destination as stored: a missing drive means c:, as with the SDK's tool. Only a text
  // shown at install, with its buttons named, may have none; the caller lets that through.
  Text Destination(const WrittenDestination& written, int depth) {
    const Position at = written.at;
    Text d = written.text;
    if (d.empty())
      throw ScriptError(at, "empty destination: only a text shown at install (FT with TC, TS, TA or TE) may have none");
    if (d[0] == ':') throw ScriptError(at, "destination begins with ':': " + Shown(d));
    // "a.txt" becomes "c:\a.txt", while "1:\a.txt" already has the shape of a drive and is left to
    // fail the letter check below. The length is measured after this step, so a text of 253
    // characters without a drive makes 256 and is too long.
    if (d.size() < 3 || d[1] != ':' || d[2] != '\\') d = u"c:\\" + d;
    if (d.size() > kMaxDestinationLength)
      throw ScriptError(at, "destination too long: " + std::to_string(d.size()) + " characters (the limit is " +
                                std::to_string(kMaxDestinationLength) + ")");
    // A bare "e:\" has three characters and names no file, so it is refused here as well.
    if (!(IsAsciiLetter(d[0]) || d[0] == '!') || d.size() < 4)
      throw ScriptError(at, "destination must begin with a drive letter or '!' and \":\\\": " + Shown(d));
    if (d.back() == '\\') throw ScriptError(at, "destination is a folder, not a file: " + Shown(d));
    for (char16_t c : d) {
      if (c < 0x20 || c == 0x7F) throw ScriptError(at, "control character in the destination");
    }
    CheckUnique(d, at, depth);
    return d;
  }

  void CheckUnique(const Text& d, Position at, int depth) {
    // Inside IF blocks one destination may rightly appear in several branches.
    if (depth > 0) return;
    // The key is folded, so "E:\A.TXT" meets "e:\a.txt". emplace leaves an existing entry alone,
    // and the line it holds is therefore that of the first use.
    const auto [it, added] = destinations_.emplace(FoldCase(d), at.line);
    if (!added) throw ScriptError(at, "destination already used on line " + std::to_string(it->second) + ": " + Shown(d));
  }

  // ",type[,"mime"][,detail[,detail]]" after a destination. Returns whether a detail was given.
  bool FileOptions(FileLine& f, bool inLanguageBlock) {
    if (!IsChar(',')) return false;
    Advance();
    const Position at = tok_.at;
    f.type = FileType(Option(kFileTypes, "file type (FF, FT, FR, FN or FM)"));
    if (inLanguageBlock && f.type == FileType::Null) throw ScriptError(at, "FN cannot be used in a language block");
    if (f.type == FileType::Mime) {
      Expect(',', "before the MIME type of FM");
      const Position mimeAt = tok_.at;
      const Text mime = String("MIME type");
      if (mime.empty()) throw ScriptError(mimeAt, "empty MIME type");
      for (char16_t c : mime) {
        // Every character that passes lies between 0x21 and 0x7E, so the cast to char below loses
        // nothing.
        if (c <= 0x20 || c >= 0x7F) throw ScriptError(mimeAt, "the MIME type must be plain ASCII without spaces: " + Shown(mime));
        f.mime += char(c);
      }
    }
    if (!IsChar(',')) return false;
    Advance();
    switch (f.type) {
      case FileType::Text:
        f.details = Option(kTextOptions, "text option (TC, TS, TA or TE)");
        break;
      case FileType::Run: {
        const Position runAt = tok_.at;
        f.details = Option(kRunOptions, "run option (RI, RR or RB)");
        if (IsChar(',')) {
          Advance();
          f.details |= Option(kEndOptions, "run option (RS or RW)");
        }
        // RR alone gives details of 1 and is refused; with RW the value is 0x201 and passes. The
        // error points to the run option, which was saved because the tokens have moved on by now.
        if ((f.details & (kRunOnRemove | kRunOnBoth)) && !(f.details & kRunWaitEnd))
          throw ScriptError(runAt, "a file run on removal needs RW, so that removal waits for it");
        break;
      }
      case FileType::Mime:
        f.details = Option(kEndOptions, "run option (RS or RW)");
        break;
      default:
        Fail("FF and FN take no further option, found " + Describe());
    }
    return true;
  }

  void FileStatement(int depth) {
    NewLine(LineKind::File, tok_.at, depth);
    // Holds the line's place in the list, to be filled in once the whole statement has been read.
    const std::size_t index = pkg_.lines.size() - 1;
    // An empty source is let through for now, since FN may have none and the type is not known
    // until the options have been read. The check below refuses it for the other types.
    Source s = SourceString(true);
    Expect('-', "between the source and the destination");
    const WrittenDestination d = DestinationString();
    FileLine f;
    const bool detail = FileOptions(f, false);
    if (s.written.empty() && f.type != FileType::Null) throw ScriptError(s.at, "empty source");
    // A text shown with its buttons named is not kept: the SDK's tool stores no destination,
    // whatever the line gives (most give "").
    if (!(f.type == FileType::Text && detail)) f.destination = Destination(d, depth);
    f.sources.push_back(std::move(s));
    pkg_.lines[index].file = std::move(f);
  }

  Source ComponentSource() {
    Source s = SourceString(false);
    const Text& w = s.written;
    // The length is tested first, because w.size() - 4 would wrap round for a shorter name.
    if (w.size() < 4 || !SameWord(w.substr(w.size() - 4), ".SIS"))
      throw ScriptError(s.at, "an embedded package must be a .SIS file: " + Shown(w));
    return s;
  }

  void Component(int depth) {
    const Position at = tok_.at;
    Advance();
    NewLine(LineKind::File, at, depth);
    const std::size_t index = pkg_.lines.size() - 1;
    FileLine f;
    // An embedded package shares LineKind::File with plain files and is told apart by this type.
    // It has no destination, and details holds the UID that ResolveSources compares with the one
    // in the file.
    f.type = FileType::Component;
    f.sources.push_back(ComponentSource());
    Expect(',', "after the embedded package");
    f.details = Uid("embedded package's UID", &f.uidWritten);
    pkg_.lines[index].file = std::move(f);
  }

  void LanguageBlock(int depth) {
    const Position at = tok_.at;
    Advance();
    NewLine(LineKind::LanguageFile, at, depth);
    const std::size_t index = pkg_.lines.size() - 1;
    FileLine f;
    // The first entry settles what the block holds. Packages and plain files cannot be mixed: each
    // later entry must begin with '@' too, or must not.
    const bool components = IsChar('@');
    while (!IsChar('}')) {
      if (components) {
        Expect('@', "before each embedded package of the block");
        f.sources.push_back(ComponentSource());
      } else {
        f.sources.push_back(SourceString(false));
      }
      if (IsChar(',')) Advance();  // the SDK's syntax separates them by spaces; a comma is taken too
      if (tok_.kind == Tok::End) Fail("expected '}' to close the language block opened on line " + std::to_string(at.line));
    }
    // Source n belongs to language n, so the count must match exactly. An empty block fails here
    // as well, with 0 found.
    if (f.sources.size() != pkg_.languages.size())
      throw ScriptError(at, "expected " + std::to_string(pkg_.languages.size()) + " sources, one per language, found " +
                                std::to_string(f.sources.size()));
    Advance();
    if (components) {
      f.type = FileType::Component;
      Expect(',', "after the language block of embedded packages");
      f.details = Uid("embedded package's UID", &f.uidWritten);
    } else {
      Expect('-', "between the language block and the destination");
      const WrittenDestination d = DestinationString();
      const bool detail = FileOptions(f, true);
      // The SDK's tool keeps a language block's destination; "" is the common one for texts.
      if (!(f.type == FileType::Text && detail && d.text.empty())) f.destination = Destination(d, depth);
    }
    pkg_.lines[index].file = std::move(f);
  }

  void Options(int depth) {
    const Position at = tok_.at;
    Advance();
    NewLine(LineKind::Options, at, depth);
    const std::size_t index = pkg_.lines.size() - 1;
    Expect('(', "after '!'");
    std::vector<std::vector<Text>> options;
    for (;;) {
      if (options.size() == kMaxOptions) Fail("too many options (the limit is 128)");
      // The texts are kept by option and then by language. Options count from 1 in conditions, so
      // option1 stands for the first entry.
      options.push_back(PerLanguage("option text"));
      if (!IsChar(',')) break;
      Advance();
    }
    Expect(')', "after the options");
    pkg_.lines[index].options = std::move(options);
  }

  void Capabilities() {
    Advance();
    NeedHeader();
    Expect('(', "after '+'");
    for (;;) {
      if (pkg_.capabilities.size() == kMaxRecords) Fail("too many capabilities (the limit is 65535)");
      Capability c;
      c.key = Bits32("capability key");
      Expect('=', "between the capability key and its value");
      c.value = Bits32("capability value");
      // Added to the package and not to a line, so capabilities have no depth and no place among
      // the file lines.
      pkg_.capabilities.push_back(c);
      if (!IsChar(',')) break;
      Advance();
    }
    Expect(')', "after the capabilities");
  }

  // Stores the block flat: IF, ELSEIF, ELSE and ENDIF each become a line of the same depth, with
  // the statements between them one deeper. "IF 1", a file and "ENDIF" at the top give depths 0, 1
  // and 0.
  void IfBlock(int depth) {
    const Position at = tok_.at;
    // The outermost block comes in with depth 0, so depths 0 to 9 make the ten levels allowed and
    // the eleventh IF arrives with 10.
    if (depth >= kMaxIfDepth) Fail("IF blocks nested too deep (the limit is " + std::to_string(kMaxIfDepth) + ")");
    Advance();
    NewLine(LineKind::If, at, depth);
    std::size_t index = pkg_.lines.size() - 1;
    pkg_.lines[index].condition = TopCondition();
    Block(depth + 1);
    while (IsWord("ELSEIF")) {
      const Position elseAt = tok_.at;
      Advance();
      NewLine(LineKind::ElseIf, elseAt, depth);
      index = pkg_.lines.size() - 1;
      pkg_.lines[index].condition = TopCondition();
      Block(depth + 1);
    }
    if (IsWord("ELSE")) {
      NewLine(LineKind::Else, tok_.at, depth);
      Advance();
      Block(depth + 1);
    }
    // A statement that cannot stand in a block ends up here too, since Block hands back whatever
    // it does not know. Naming the line of the IF helps when the gap is noticed much later.
    if (!IsWord("ENDIF")) Fail("expected ENDIF to close the IF of line " + std::to_string(at.line) + ", found " + Describe());
    NewLine(LineKind::EndIf, tok_.at, depth);
    Advance();
  }

  // Each AND or OR nests the condition one deeper, and it is read, written and freed again
  // recursively (as the phone reads it); beyond this many the stack could run out.
  static constexpr int kMaxJoins = 1000;

  Condition TopCondition() {
    // Reset for each condition and not inside Expression, so joins within brackets count towards
    // the same total.
    joins_ = 0;
    return Expression(0);
  }

  // Conditions: relations joined by AND and OR, taken from left to right.
  Condition Expression(int nesting) {
    if (nesting > 100) Fail("condition nested too deep");
    // AND and OR rank equally. "a OR b AND c" becomes And(Or(a, b), c), since what has been read
    // so far always turns into the left argument of the next join; brackets are needed for any
    // other grouping.
    Condition left = Relation(nesting);
    while (IsWord("AND") || IsWord("OR")) {
      if (++joins_ > kMaxJoins) Fail("condition too long: more than " + std::to_string(kMaxJoins) + " ANDs and ORs");
      Condition c;
      c.type = IsWord("AND") ? Expr::And : Expr::Or;
      Advance();
      c.args.push_back(std::move(left));
      c.args.push_back(Relation(nesting));
      left = std::move(c);
    }
    return left;
  }

  Condition Relation(int nesting) {
    Condition left = Unary(nesting);
    // Takes one comparison at most. In "1<2<3" the second '<' is left for the caller, which does
    // not expect it.
    std::optional<Expr> op;
    if (IsChar('=')) op = Expr::Eq;
    else if (IsChar('>')) op = Expr::Gt;
    else if (IsChar('<')) op = Expr::Lt;
    else if (tok_.kind == Tok::Ge) op = Expr::Ge;
    else if (tok_.kind == Tok::Le) op = Expr::Le;
    else if (tok_.kind == Tok::Ne) op = Expr::Ne;
    if (!op) return left;
    Advance();
    Condition c;
    c.type = *op;
    c.args.push_back(std::move(left));
    c.args.push_back(Unary(nesting));
    return c;
  }

  Condition NumberArg(const std::string& what) {
    Condition c;
    c.type = Expr::Number;
    c.value = Bits32(what);
    return c;
  }

  Condition Unary(int nesting) {
    if (nesting > 100) Fail("condition nested too deep");
    Condition c;
    if (IsWord("NOT")) {
      Advance();
      c.type = Expr::Not;
      // NOT takes the next operand and not the comparison after it: "NOT a=b" is read as
      // Eq(Not(a), b). Brackets, as in "NOT (a=b)", negate the whole comparison. Each NOT adds to
      // the nesting, so a long row of them meets the same limit as brackets.
      c.args.push_back(Unary(nesting + 1));
    } else if (IsWord("EXISTS")) {
      Advance();
      c.type = Expr::Exists;
      Expect('(', "after EXISTS");
      Condition name;
      name.type = Expr::String;
      name.string = String("file name of EXISTS");
      c.args.push_back(std::move(name));
      Expect(')', "after the file name of EXISTS");
    } else if (IsWord("DEVCAP")) {
      Advance();
      c.type = Expr::DevCap;
      Expect('(', "after DEVCAP");
      c.args.push_back(NumberArg("capability of DEVCAP"));
      Expect(')', "after the capability of DEVCAP");
    } else if (IsWord("APPCAP")) {
      Advance();
      c.type = Expr::AppCap;
      Expect('(', "after APPCAP");
      c.args.push_back(NumberArg("application UID of APPCAP"));
      Expect(',', "between the arguments of APPCAP");
      c.args.push_back(NumberArg("capability of APPCAP"));
      Expect(')', "after the arguments of APPCAP");
    } else {
      return Factor(nesting);
    }
    return c;
  }

  Condition Factor(int nesting) {
    Condition c;
    if (IsChar('(')) {
      Advance();
      c = Expression(nesting + 1);
      Expect(')', "to close the condition's '('");
      // Returns early because Expect has already passed the ')'; the Advance at the end would
      // swallow the token behind it. Brackets add no node of their own, they just shape the tree.
      return c;
    }
    if (tok_.kind == Tok::String) {
      c.type = Expr::String;
      c.string = tok_.text;
    } else if (tok_.kind == Tok::Number) {
      c.type = Expr::Number;
      c.value = std::uint32_t(std::uint64_t(tok_.number));
    } else if (tok_.kind == Tok::Word && !IsKeyword()) {
      c.type = Expr::Variable;
      c.value = Variable();
    } else {
      Fail("expected a condition (a variable, a number, a string, NOT, EXISTS, DEVCAP, APPCAP or '('), found " + Describe());
    }
    Advance();
    return c;
  }

  bool IsKeyword() const {
    for (const char* k : {"IF", "ELSEIF", "ELSE", "ENDIF", "EXISTS", "DEVCAP", "APPCAP", "NOT", "AND", "OR", "TYPE", "KEY"}) {
      if (IsWord(k)) return true;
    }
    return false;
  }

  std::uint32_t Variable() const {
    const Text& w = tok_.text;
    if (w.size() > 6 && SameWord(w.substr(0, 6), "OPTION")) {
      std::uint32_t n = 0;
      for (std::size_t i = 6; i < w.size(); ++i) {
        // The limit is tested before each multiplication, so n does not pass 10009 and a long row
        // of digits cannot overflow.
        if (!IsDigit(w[i]) || n > 1000) Fail("unknown variable: " + ToUtf8(w) + " (options are option1 ... option128)");
        n = n * 10 + (w[i] - '0');
      }
      if (n < 1 || n > kMaxOptions) Fail("no such option: " + ToUtf8(w) + " (options are option1 ... option128)");
      // option1 is stored as 0x2001 and option128 as 0x2080.
      return kVariableOptionBase + n;
    }
    if (SameWord(w, "Language")) return kVariableLanguage;
    if (SameWord(w, "RemoteInstall")) return kVariableRemoteInstall;
    for (std::uint32_t i = 0; i < std::size(kHalAttributes); ++i) {
      // The position in the table is the number that is stored, so the order of kHalAttributes
      // must not change: Manufacturer is 0 and MachineUid is 5.
      if (SameWord(w, kHalAttributes[i])) return i;
    }
    Fail("unknown variable: " + ToUtf8(w) + " (machine attributes such as MachineUid, Language, RemoteInstall, optionN)");
  }

  Lexer lex_;
  // The token being looked at, which no statement has used up yet. The lexer already stands behind
  // it.
  Token tok_;
  Package pkg_;
  // A line of 0 means that the statement has not been seen.
  Position languagesAt_, headerAt_;
  std::map<Text, int> destinations_;  // folded destination -> its line
  int joins_ = 0;                     // ANDs and ORs of the condition being read
};

// Looks names up in folders ignoring letter case, as fs::ResolveName does, but reads each folder
// once: a script of thousands of sources written in another case would otherwise list (and stat
// every entry of) their folder once for each source.
class CaseLookup {
 public:
  // `name` when it exists as written, else the first entry of `dir` (in the order the folder
  // lists them) that matches it ignoring ASCII letter case, else `name`.
  std::string Resolve(const std::string& dir, const std::string& name) {
    if (fs::KindOf(dir + name) != fs::Kind::Missing) return name;
    // The entry is made before the folder is read. A folder that cannot be opened therefore stays
    // an empty list and is not tried again, and each name in it comes back as written.
    const auto [folder, added] = folders_.try_emplace(dir);
    if (added) {
      if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
          const std::string entry = e->d_name;
          if (entry != "." && entry != "..") folder->second.emplace(Lower(entry), entry);
        }
        ::closedir(d);
      }
    }
    const auto found = folder->second.find(Lower(name));
    return found == folder->second.end() ? name : found->second;
  }

 private:
  static std::string Lower(std::string s) {
    // Changes ASCII letters alone, so the bytes of other characters in a UTF-8 name stay as they
    // are.
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = char(c + 32);
    }
    return s;
  }

  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> folders_;  // folded name -> entry
};

// The path with each part matched to an existing entry without regard to letter case.
std::string FindIgnoringCase(const std::string& path, CaseLookup& lookup) {
  // Builds the result from the left, so each part is looked up in a folder whose own name is
  // already corrected. For "/player/a.app" it looks up "player" in "/" and then "a.app" in
  // "/Player/", if that is how the disk spells it.
  std::string dir = path[0] == '/' ? "/" : "";
  std::size_t start = dir.size();
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (!part.empty()) {
      // Resolve joins folder and name directly, so dir must end in a slash. An empty dir is looked
      // up as "./", but that prefix does not go into the result, which stays relative.
      const std::string name = (part == "." || part == "..") ? part : lookup.Resolve(dir.empty() ? "./" : dir, part);
      dir += name;
      if (end < path.size()) dir += '/';
    }
    start = end + 1;
  }
  return dir;
}

bool HasDrive(const Text& written) { return written.size() >= 2 && IsAsciiLetter(written[0]) && written[1] == ':'; }

// Where one source may be, in the order they are tried. A relative path is taken from the
// base folder. A path with a drive letter was written on Windows: without its drive, it is looked
// for under the folder that stands for the drive, then, when it runs through an epoc32 folder,
// the part from there on under $EPOCROOT/epoc32 (the SDK's tree kept elsewhere).
std::vector<std::string> Places(const Source& s, const SourceRoots& roots) {
  std::string path = ToUtf8(s.written);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // The base folder is joined as it stands, so it has to bring its own slash at the end.
  if (!HasDrive(s.written)) return {path[0] == '/' ? path : roots.baseDir + path};
  const std::size_t first = path.find_first_not_of('/', 2);
  // "C:\sdk\epoc32\x.app" leaves "sdk/epoc32/x.app". With the roots /d and /e the places are
  // "/d/sdk/epoc32/x.app" and then "/e/epoc32/x.app".
  const std::string rest = first == std::string::npos ? "" : path.substr(first);
  std::vector<std::string> places;
  if (!roots.driveRoot.empty()) places.push_back(fs::WithSlash(roots.driveRoot) + rest);
  if (!roots.epocRoot.empty()) {
    for (std::size_t start = 0; start < rest.size();) {
      std::size_t end = rest.find('/', start);
      if (end == std::string::npos) end = rest.size();
      // The length is compared as well, so a folder such as "epoc32old" does not count. The first
      // part that matches settles the place, written in small letters whatever the script has.
      if (::strncasecmp(rest.c_str() + start, "epoc32", 6) == 0 && end - start == 6) {
        places.push_back(fs::WithSlash(roots.epocRoot) + "epoc32" + rest.substr(end));
        break;
      }
      start = end + 1;
    }
  }
  return places;
}

}  // namespace

// Callers tell an unknown name by the -1; the codes in the table begin at 1.
int LanguageCode(const Text& name) {
  const auto code = Find(kLanguages, name);
  return code ? int(*code) : -1;
}

Package ParseScript(const Text& text) { return Parser(text).Parse(); }

Package ParseScriptBytes(std::span<const std::uint8_t> bytes, const std::string& codePage) {
  // The decoded text is a temporary that lives until ParseScript returns. That is long enough for
  // the lexer's reference, and the Package keeps copies of the texts it needs.
  return ParseScript(DecodeScript(bytes, codePage).text);
}

void ResolveSources(Package& package, const SourceRoots& roots, const std::string& codePage) {
  // One lookup serves all sources of this call, so a folder is listed once. It would not notice
  // files added later, which is why it does not outlive the call.
  CaseLookup lookup;
  for (Line& line : package.lines) {
    if (line.kind != LineKind::File && line.kind != LineKind::LanguageFile) continue;
    FileLine& f = line.file;
    for (Source& s : f.sources) {
      auto fail = [&](const std::string& message) { throw ScriptError(s.at, message); };
      if (s.written.empty()) continue;  // FN without a source
      const std::vector<std::string> places = Places(s, roots);
      if (places.empty())
        fail("source with a drive letter: " + ToUtf8(s.written) + ": name the folder that stands for its drive with -r" +
             (roots.epocRoot.empty() ? ", or set EPOCROOT for a path through epoc32"
                                     : " (EPOCROOT serves only a path through an epoc32 folder)"));
      std::string path;
      struct stat st {};
      for (const std::string& place : places) {
        if (::stat(place.c_str(), &st) == 0) {
          path = place;
          break;
        }
        const int err = errno;
        // These two errors mean that nothing is there, and the search goes on. Any other, such as
        // a folder that may not be entered, stops at once, so that the user does not read "not
        // found" about a file that may exist.
        if (err != ENOENT && err != ENOTDIR) fail("cannot read source file: " + place + ": " + std::strerror(err));
        const std::string other = FindIgnoringCase(place, lookup);
        if (other != place && ::stat(other.c_str(), &st) == 0) {
          path = other;
          break;
        }
      }
      // st is meaningful only when path is set, since a failed stat leaves nothing to rely on.
      if (path.empty()) {
        // Without a drive letter there was a single place, which says it all. With one, there may
        // have been two, and the message lists both.
        if (!HasDrive(s.written)) fail("source file not found: " + places.front());
        std::string looked;
        for (const std::string& place : places) looked += (looked.empty() ? "" : " and ") + place;
        fail("source file not found: " + ToUtf8(s.written) + " (looked for " + looked + ")");
      }
      // Checked before opening: opening a pipe or device could wait for ever.
      if (!S_ISREG(st.st_mode)) fail("source is not a regular file: " + path);
      if (std::uint64_t(st.st_size) > kMaxFileSize)
        fail("source file too large: " + path + " (the limit is " + std::to_string(kMaxFileSize) + " bytes)");
      s.localPath = path;
      s.size = std::uint64_t(st.st_size);
      // Nothing of this file goes through the checks of contents below, but its path and size are
      // kept.
      if (f.type == FileType::Null) continue;
      try {
        if (f.type == FileType::Text) {
          if (s.size > kMaxTextFileSize)
            fail("text file too large to show: " + path + " (the limit is " + std::to_string(kMaxTextFileSize) + " bytes)");
          const auto bytes = fs::ReadFile(path);
          s.convert = TextFileNeedsConversion(bytes);
          // Replaces the size on disk with the size after conversion, so that whoever uses it
          // reckons with the bytes of the UTF-16 form.
          s.size = TextFileAsUtf16(bytes, codePage, path).size();
        } else if (f.type == FileType::Component) {
          const fs::Fd fd = fs::OpenRegularFile(path);
          std::uint8_t head[kHeaderSize] = {};
          std::size_t got = 0;
          // read may give less than was asked for or be interrupted, so it is repeated until the
          // header is full. A short file or an error ends the loop early, and the check of got
          // below refuses the file.
          while (got < sizeof head) {
            const ssize_t n = ::read(fd.get(), head + got, sizeof head - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += std::size_t(n);
          }
          auto u32 = [&](std::size_t at) {
            // Put together byte by byte, lowest first, so the result does not depend on this
            // machine's byte order: 01 00 00 10 gives 0x10000001.
            return std::uint32_t(head[at]) | (std::uint32_t(head[at + 1]) << 8) | (std::uint32_t(head[at + 2]) << 16) |
                   (std::uint32_t(head[at + 3]) << 24);
          };
          // The length comes first: in a short file the rest of head is zeros and not data.
          if (got < sizeof head || (u32(4) != kUid2 && u32(4) != kUid2Narrow) || u32(8) != kUid3)
            fail("not an installation package (.SIS): " + path);
          if (u32(0) != f.details)
            fail("the embedded package's UID is " + Hex(u32(0)) + ", the line says " + f.uidWritten + ": " + path);
          // Taken from the header already read, so kHeaderSize must reach at least 0x54.
          s.maxInstalled = u32(0x50);
        }
      } catch (const ScriptError&) {
        // fail inside the try throws a ScriptError that already has its place, so it passes
        // through unchanged. The handler below gives other errors, such as those from reading or
        // converting the file, the position of this source.
        throw;
      } catch (const Error& e) {
        fail(e.what());
      }
    }
  }
}

std::string DefaultOutputPath(const std::string& scriptPath) {
  // "a/MP3.pkg" gives "a/MP3.SIS". In "x.y/MP3" the last dot lies before the name begins, so the
  // ending is added to the whole path: "x.y/MP3.SIS". Likewise ".pkg" becomes ".pkg.SIS".
  const std::size_t slash = scriptPath.rfind('/');
  const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = scriptPath.rfind('.');
  // A dot that starts the name (".pkg") or sits in a folder name is no extension.
  if (dot == std::string::npos || dot <= baseStart) return scriptPath + ".SIS";
  return scriptPath.substr(0, dot) + ".SIS";
}

}  // namespace tw::makesis
