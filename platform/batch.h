#pragma once
// Running a Windows batch file the way "open" on a .bat does, without a shell: each line is split
// into a program and its arguments as the Windows command interpreter splits them, and the
// programs run one after another, detached, in the working folder.
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace tw::batch {

// Splits a command line: blanks separate words, double quotes group (and are dropped).
std::vector<std::string> SplitCommandLine(std::string_view line);

// The commands of a batch text: lines end CR LF or LF; blank lines, "@echo off", "rem" and "::"
// lines are passed over; a leading "@" is dropped.
std::vector<std::vector<std::string>> ParseBatch(std::string_view text);

// Where a batch's programs are looked for, in order: the working folder, the folder of the running
// program, our private tools folder when the build names one; PATH comes after these.
std::vector<std::string> ProgramFolders(const std::string& workDir);

// A program of a batch line, looked for in ProgramFolders and then PATH; a name ending in ".exe"
// is also tried without it. Empty when nothing is found.
std::string FindBatchProgram(const std::string& name, const std::string& workDir);

// Where the programs' output goes: the batch file's name with ".log" in place of ".bat".
std::string LogPathFor(const std::string& batchFile);

// Runs workDir + batchFile, detached. True when its first program was found and started; programs
// that cannot be found are noted in the log.
bool RunBatchFile(const std::string& batchFile, const std::string& workDir);

// A batch started to be watched to its end.
struct Started {
  process::Child child;  // not started when `error` says why
  std::string error;     // which program was looked for and where, or why it did not start
  std::string log;       // the programs' output
};

// Runs workDir + batchFile as our child. Nothing starts unless every program of the batch is
// found.
Started StartBatchFile(const std::string& batchFile, const std::string& workDir);

// The end of a log for a message: at most maxChars, cut at a line start, trimmed.
std::string LogTail(const std::string& logFile, std::size_t maxChars = 600);

}  // namespace tw::batch
