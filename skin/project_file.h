#pragma once
// Project files (".taliwen"): a zip archive any archive tool can open, holding the asset pictures
// as the BMP files they are, under their names, and "skin.txt", a short UTF-8 text with the state
// and the format version.
#include <cstdint>
#include <span>
#include <string>

#include "skin/editor.h"
#include "skin/skin_value.h"

namespace tw {

inline constexpr int kProjectVersion = 1;
inline constexpr const char* kProjectStateEntry = "skin.txt";
inline constexpr const char* kProjectExtension = ".taliwen";
// Larger files are refused before they are read.
inline constexpr std::size_t kMaxProjectFileSize = 8u << 20;

// The state as the text entry holds it, and back. ParseProjectState checks the text and the values
// (positions inside the play area, no overlaps, FileInfo in its fixed place, colours and settings in
// range); Error otherwise.
std::string FormatProjectState(const SkinState& state);
SkinState ParseProjectState(std::string_view text);

// The archive's bytes.
Bytes EncodeProject(const SkinValue& skin);
// Reads an archive, checking everything before anything is used: only the known entry names, each
// once; sizes bounded before anything is inflated; every picture a valid BMP of its asset's size
// (stored in the plain 24-bit form); a known version and a valid state. Error otherwise.
SkinValue DecodeProject(std::span<const std::uint8_t> bytes);

// Writes the project to a temporary file beside `path` and renames it over `path`.
void SaveProjectFile(const std::string& path, const SkinValue& skin);
SkinValue LoadProjectFile(const std::string& path);

// Where the autosave goes: $XDG_STATE_HOME/taliwen/ (default ~/.local/state/taliwen/).
std::string AutosaveFolder();
inline std::string AutosavePath() { return AutosaveFolder() + "autosave.taliwen"; }
// Writes the project at `path`, creating its folders (mode 0700) when missing.
void WriteAutosave(const std::string& path, const SkinValue& skin);

// "Открыть проект": reads and checks the file, then replaces the asset files and the state and
// recomposes. A file that does not pass changes nothing (Error).
void OpenProject(Editor& editor, const std::string& path);
// "Новый проект": the stock pictures and the default state, as after start-up.
void NewProject(Editor& editor);

}  // namespace tw
