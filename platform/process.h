#pragma once
// Starting outside programs: detached, in their own session, with no terminal and never through
// a shell.
#include <string>
#include <vector>

namespace tw::process {

// Finds a program: a name with a "/" is taken as it is; otherwise each folder of `searchDirs`
// in turn, then PATH. Empty when nothing executable is found.
std::string FindProgram(const std::string& name, const std::vector<std::string>& searchDirs = {});

// Starts argv[0] (a full path) with argv, in workDir (current folder when empty), standard input
// from /dev/null and both outputs appended to logFile (/dev/null when empty). Returns at once;
// true when the program was started.
bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir = "",
                   const std::string& logFile = "");

// Runs the commands one after another (each waits for the one before) in a detached process of
// its own; returns at once, true when the first one was started.
bool StartDetachedSequence(const std::vector<std::vector<std::string>>& commands, const std::string& workDir = "",
                           const std::string& logFile = "");

}  // namespace tw::process
