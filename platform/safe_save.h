#pragma once
// Saving a document the way a desktop editor does: the file is replaced whole or not at all, a
// power cut leaves either the old file or the new one, a link is followed to the file it names,
// the file keeps its mode, and a file the user marked read-only is never written.
#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>

namespace tw::fs {

// The end of a chain of symbolic links (the path itself when it is no link). The file it names
// need not exist.
std::string FollowLinks(const std::string& path);

// Whether the mode bits let the running user write the file: the owner's bit for the owner, the
// group's for a member, the others' else. Root, who may write anything, is held to the bits too:
// at least one write bit must be set, as a file manager shows it.
bool ModeAllowsWriting(const struct stat& st);

// Writes `bytes` to the file `path` names (through links), by a temporary file beside it that is
// synced and renamed over it, the folder synced before and after. Throws Error (in words a user
// reads) when the target is read-only or not a file, or the write fails; the old file is then
// untouched and no temporary file is left. ReplaceFile, synced, does the writing.
void SaveDocument(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace tw::fs
