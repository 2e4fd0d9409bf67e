#pragma once
// Running a Windows batch file the way "open" on a .bat does, without a shell: each line is split
// into a program and its arguments as the Windows command interpreter splits them, and the
// programs run one after another, detached, in the working folder.
#include <string>
#include <string_view>
#include <vector>

namespace tw::batch {

// Splits a command line: blanks separate words, double quotes group (and are dropped).
std::vector<std::string> SplitCommandLine(std::string_view line);

// The commands of a batch text: lines end CR LF or LF; blank lines, "@echo off", "rem" and "::"
// lines are passed over; a leading "@" is dropped.
std::vector<std::vector<std::string>> ParseBatch(std::string_view text);

// A program of a batch line: the working folder first, then the folder of the running program,
// then PATH; a name ending in ".exe" is also tried without it. Empty when nothing is found.
std::string FindBatchProgram(const std::string& name, const std::string& workDir);

// Where the programs' output goes: the batch file's name with ".log" in place of ".bat".
std::string LogPathFor(const std::string& batchFile);

// Runs workDir + batchFile. True when its first program was found and started; programs that
// cannot be found are noted in the log.
bool RunBatchFile(const std::string& batchFile, const std::string& workDir);

}  // namespace tw::batch
