#pragma once
// One run of the package tool: script in, package out.
#include <ostream>
#include <string>
#include <utility>

#include "tools/makesis/text.h"

namespace tw::makesis {

struct Options {
  Options() = default;
  explicit Options(std::string scriptPath, std::string outputPath = "")
      : script(std::move(scriptPath)), output(std::move(outputPath)) {}

  std::string script;
  std::string output;     // empty: DefaultOutputPath(script)
  bool verbose = false;
  std::string searchDir;  // where relative sources are looked for; empty: the script's folder
  std::string driveRoot;  // the folder that stands for the drive of a source "C:\..."; empty: none
  std::string epocRoot;   // $EPOCROOT, for a drive source through epoc32; empty: none
  std::string codePage = kDefaultCodePage;  // for 8-bit scripts and text files
};

// Builds the package and returns the exit status: 0 on success, 1 on any failure. Faults go to
// err as "<script>:<line>:<column>: <message>", and so do warnings (", warning: ...") of a
// package that is built all the same; with verbose set, each step is told on out. The
// package is written through a TempOutput (temp_output.h), so a failed or killed run leaves no
// file (an existing file of the output's name is left as it was). An output that is the script
// or one of its sources, by device and inode, is refused before anything is written.
int MakeSis(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tw::makesis
