#pragma once
// What a package script says, as makesis builds it into an installation package (.SIS) for
// Symbian OS 6.x. Everything is kept in script order; the writer turns it into the stored order.
// Texts are UTF-16, as the package stores them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::makesis {

using Text = std::u16string;

// The longest destination path, in UTF-16 units. The phone's file names hold 256; one is kept
// spare so that no path this tool accepts is at the phone's very edge.
inline constexpr std::size_t kMaxDestinationLength = 255;
// The largest source file: the phone handles lengths as signed 32-bit numbers.
inline constexpr std::uint64_t kMaxFileSize = 0x7FFFFFFF;
// The header counts are 16-bit.
inline constexpr std::size_t kMaxRecords = 0xFFFF;
// The phone keeps the choices of an option block as 4 x 32 bits.
inline constexpr std::size_t kMaxOptions = 128;
// The phone's installer follows IF blocks this deep.
inline constexpr int kMaxIfDepth = 10;
// A text file (FT) is shown whole on the phone's screen, so it is converted in memory.
inline constexpr std::uint64_t kMaxTextFileSize = 4u << 20;

inline constexpr std::uint16_t kLanguageEnglish = 1;

// Header options field.
inline constexpr std::uint16_t kFlagUnicode = 0x0001;
inline constexpr std::uint16_t kFlagNoCompress = 0x0008;
inline constexpr std::uint16_t kFlagShutdownApps = 0x0010;

struct Position {
  int line = 0;
  int column = 0;
};

enum class LineKind : std::uint32_t { File = 0, LanguageFile = 1, Options = 2, If = 3, ElseIf = 4, Else = 5, EndIf = 6 };
enum class FileType : std::uint32_t { Simple = 0, Text = 1, Component = 2, Run = 3, Null = 4, Mime = 5 };

// File details of the record.
inline constexpr std::uint32_t kTextSkipIfNo = 1, kTextAbortIfNo = 2, kTextExitIfNo = 3;
inline constexpr std::uint32_t kRunOnRemove = 1 << 0, kRunOnBoth = 1 << 1;
inline constexpr std::uint32_t kRunSendEnd = 1 << 8, kRunWaitEnd = 1 << 9;

// Condition expression node types, as stored.
enum class Expr : std::uint32_t {
  Eq = 0, Ne, Gt, Lt, Ge, Le, And, Or, Exists, DevCap, AppCap, Not, String, Variable, Number
};
inline constexpr std::uint32_t kVariableLanguage = 0x1000;
inline constexpr std::uint32_t kVariableRemoteInstall = 0x1001;
inline constexpr std::uint32_t kVariableOptionBase = 0x2000;

struct Condition {
  Expr type = Expr::Number;
  std::uint32_t value = 0;  // Number, Variable
  Text string;              // String
  std::vector<Condition> args;
};

// One source of a file line: one per line, or one per language in a language block.
struct Source {
  Position at;
  Text written;            // as the script writes it ("" for FN without a source)
  std::string localPath;   // where this system reads it, once ResolveSources has run
  std::uint64_t size = 0;  // its size in bytes (for FT: the size once made UTF-16)
  std::uint32_t maxInstalled = 0;  // a component's own maximum installed space
  bool convert = false;    // FT file that must be made UTF-16 LE
};

struct FileLine {
  FileType type = FileType::Simple;
  std::uint32_t details = 0;  // text or run options, or the component's UID
  std::vector<Source> sources;
  Text destination;  // drive first; empty for components and FT with a text option
  std::string mime;  // ASCII
  std::string uidWritten;  // a component's UID as the script writes it, for messages
};

struct Line {
  Position at;
  LineKind kind = LineKind::File;
  FileLine file;                         // File, LanguageFile
  std::vector<std::vector<Text>> options;  // Options: each option's text per language
  Condition condition;                   // If, ElseIf
  int depth = 0;                         // IF nesting of the line (0 outside any IF)
};

struct Requisite {
  Position at;
  std::uint32_t uid = 0;
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint32_t variant = 0;
  std::vector<Text> names;  // per language
};

struct Capability {
  std::uint32_t key = 0;
  std::uint32_t value = 0;
};

struct Package {
  std::vector<std::uint16_t> languages;
  std::vector<Text> names;  // per language
  std::uint32_t uid = 0;
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint32_t variant = 0;
  std::uint16_t flags = kFlagUnicode;
  std::uint16_t type = 0;
  std::vector<Requisite> requisites;
  std::vector<Capability> capabilities;
  std::vector<Line> lines;
  std::vector<Position> signatures;  // signature lines, read but not used: nothing is signed
};

}  // namespace tw::makesis
