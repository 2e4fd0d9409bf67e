#pragma once
// Reading a package script (.pkg) into a Package.
//
// Lines (CR LF or LF, 8-bit text taken as Latin-1; spaces and tabs allowed around tokens):
//   &EN                                        the language list; English only
//   #{"name"},(uid),major,minor,build          the header, once, before requisites and files
//   (uid), major, minor, build, {"name"}       a requisite
//   "source"-"destination"[,FF]                a standard file
//   ; text                                     a comment; blank lines are skipped too
// Numbers are decimal ("03" is 3) or hexadecimal with 0x.
#include <string>
#include <string_view>

#include "platform/error.h"
#include "tools/makesis/package.h"

namespace tw::makesis {

// A fault in the script. line() is the script line at fault, or 0 when no single line is.
class ScriptError : public Error {
 public:
  ScriptError(int line, const std::string& message) : Error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Parses the script text. Relative sources are taken relative to scriptDir (empty for the
// current folder, else ending with "/"); backslashes in sources are folder separators. Touches no
// file. Throws ScriptError.
Package ParseScript(std::string_view text, const std::string& scriptDir);

// Reads every source file into its File::data. A path that does not exist as written is looked
// up again ignoring letter case, folder by folder, as the Windows tool would find it. Throws
// ScriptError naming the file line.
void LoadSources(Package& package);

// The script path with its extension replaced by ".SIS" ("dir/MP3.pkg" -> "dir/MP3.SIS").
std::string DefaultOutputPath(const std::string& scriptPath);

}  // namespace tw::makesis
