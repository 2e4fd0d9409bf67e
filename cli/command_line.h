#pragma once
// The command line: help and version, and the commands that work without a window (export,
// package, new) on the same core commands as the buttons.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/i18n.h"
#include "raster/bitmap.h"
#include "skin/player_view.h"

namespace tw::cli {

extern const char kVersion[];

// What the program is to do with its arguments (argv without argv[0]).
struct Decision {
  // The exit status when the command line was handled here; nothing when the window opens.
  std::optional<int> exitCode;
  // For the window: the project to open, if one was named.
  std::string project;
};

// Handles --help, --version and the commands (each with its options from a table, its own
// --help, every option at most once, "--" ending the options), writing to out and err; an
// unknown command or option or a wrong use is said on err in one line with the exit status 1.
// `hasDisplay` tells whether a window could open: without one, and with no command, it says so
// in one line and gives 1. No command writes over a file it reads.
Decision Run(const std::vector<std::string>& args, bool hasDisplay, std::ostream& out, std::ostream& err);

// The language "--lang ru|en" (or "--lang=en") asks for, wherever it stands before "--": the
// window and every command take it over the settings and the environment. Nothing without one,
// or with a value it does not know (Run says what is wrong then).
std::optional<Language> LanguageOption(const std::vector<std::string>& args);

// The commands themselves, each with its own working folders for the run; errors throw Error.
// `exeDir` is the program's folder (where "Files/" lives for a copy run from its build folder).
void ExportProject(const std::string& project, const std::string& outDir, const std::string& exeDir,
                   std::ostream& out);
// The package is written under `target` as it is, or into it as PROJECT.SIS when it is a folder.
void PackageProject(const std::string& project, const std::string& playerDir, const std::string& target,
                    const std::string& exeDir, std::ostream& out);
struct NewPictures {
  std::string background;
  std::vector<std::pair<int, std::string>> buttons;  // 1 Stop, 2 Play, 3 Back, 4 forward
};
void NewProject(const NewPictures& pictures, const std::string& project, const std::string& exeDir,
                std::ostream& out);
// A project from an existing skin pair or package (the notes on what it could not give go to out).
void NewProjectFromSkin(const std::string& skin, const std::string& project, std::ostream& out);
// The player's files out of a package into the program's "MP3_Player/"; files there with other
// bytes are replaced only when `replace` says so.
void TakePlayerFilesInto(const std::string& package, const std::string& exeDir, bool replace, std::ostream& out);

// A skin pair as the player reads it: the sheet as the file has it and the description's lines,
// from a pair or a package as "Открыть скин..." takes it.
struct PlayerPair {
  Bitmap sheet;
  PlayerDescription description;
};
PlayerPair ReadPlayerPair(const std::string& skin);
// The player's view of a skin in one state at a zoom, written as a PNG picture; the checks' notes
// go to out.
void PreviewSkin(const std::string& skin, const PlayerState& state, int zoom, const std::string& picture,
                 std::ostream& out);

}  // namespace tw::cli
