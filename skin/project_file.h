#pragma once
// Project files (".taliwen"): a zip archive any archive tool can open, holding the asset pictures
// as the BMP files they are, under their names, and "skin.txt", a short UTF-8 text with the state
// and the format version.
#include <cstdint>
#include <span>
#include <string>

#include "skin/document.h"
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
// An autosave also names the project file it belongs to (`projectFile`, "" for none) and its own
// file name (`autosaveName`: letters, digits, ".", "-", "_"), the mark that the file was written
// as an autosave, which no project the user saves carries.
std::string FormatProjectState(const SkinState& state, const std::string& projectFile = {},
                               const std::string& autosaveName = {});
SkinState ParseProjectState(std::string_view text, std::string* projectFile = nullptr, std::string* autosaveName = nullptr);

// The archive's bytes.
Bytes EncodeProject(const SkinValue& skin, const std::string& projectFile = {}, const std::string& autosaveName = {});
// Reads an archive, checking everything before anything is used: only the known entry names, each
// once; sizes bounded before anything is inflated; every picture a valid BMP of its asset's size
// (stored in the plain 24-bit form); a known version and a valid state. Error otherwise.
SkinValue DecodeProject(std::span<const std::uint8_t> bytes, std::string* projectFile = nullptr,
                        std::string* autosaveName = nullptr);

// Saves as a desktop editor does (fs::SaveDocument): whole or not at all, through links, keeping
// the file's mode, never over a read-only file.
void SaveProjectFile(const std::string& path, const SkinValue& skin, const std::string& projectFile = {});
SkinValue LoadProjectFile(const std::string& path, std::string* projectFile = nullptr, std::string* autosaveName = nullptr);

// "Открыть проект": reads and checks the file, then replaces the asset files and the state and
// recomposes. A file that does not pass changes nothing (Error).
void OpenProject(Document& document, const std::string& path);
// "Новый проект": the stock pictures and the default state, as after start-up.
void NewProject(Document& document);

}  // namespace tw
