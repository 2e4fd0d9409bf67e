#pragma once
// Reading a package script (.pkg) of the Symbian OS 6.x makesis into a Package. The syntax is
// listed in tools/makesis/README.md; tokens may be laid out freely across lines.
#include <span>
#include <string>
#include <vector>

#include "tools/makesis/package.h"
#include "tools/makesis/text.h"

namespace tw::makesis {

// Parses decoded script text. Touches no file. Throws ScriptError at the token at fault.
Package ParseScript(const Text& text);

// Decodes (text.h) and parses the script's bytes.
Package ParseScriptBytes(std::span<const std::uint8_t> bytes, const std::string& codePage);

// Where sources are looked for.
struct SourceRoots {
  std::string baseDir;    // for relative paths: empty for the current folder, else ending with "/"
  std::string driveRoot;  // the folder that stands for the drive of "C:\..."; empty: none
  std::string epocRoot;   // $EPOCROOT: "C:\...\epoc32\..." is looked up under its epoc32; empty: none
};

// Finds every source: backslashes are folder separators, a relative path is taken from
// roots.baseDir, and a path written with a drive letter is looked for without it under
// roots.driveRoot, then (when it runs through an epoc32 folder) the part from epoc32 on under
// roots.epocRoot + "epoc32". A path missing as written is looked up again ignoring letter case,
// folder by folder, as the Windows tool would find it. Each must be a regular file within the
// size limits; a component must carry the UID its line gives; a text file (FT) is checked to
// convert. Reads no more than a component's header and a text file. Throws ScriptError at the
// source's line, saying where it looked.
void ResolveSources(Package& package, const SourceRoots& roots, const std::string& codePage);

// The script path with its extension replaced by ".SIS" ("dir/MP3.pkg" -> "dir/MP3.SIS").
std::string DefaultOutputPath(const std::string& scriptPath);

// The language code of a two-letter name ("EN" is 1), or -1.
int LanguageCode(const Text& name);

}  // namespace tw::makesis
