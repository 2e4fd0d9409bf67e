#pragma once
// The one error type of the core. Its text is what the user reads in the error box.
#include <stdexcept>
#include <string>

namespace tw {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The cause of a failed system call in plain Russian words ("нет места на диске").
std::string ErrnoText(int err);

// Why path cannot be reached when the system says ENOENT or ENOTDIR: the first folder on its way
// that is missing (and why it could not be made when the disk above it is read-only or closed to
// us), or what stands in its place when that is no folder. Empty when every folder is there.
std::string MissingFolderText(const std::string& path);

// For a path that is there and is no folder (links followed): "<path> — это файл, а не папка", or
// "— это не папка" for a pipe or a device. Empty for a folder and for nothing there.
std::string NotAFolderText(const std::string& path);

// The cause of err on path in words: what MissingFolderText says of the folders on its way when
// there is something to say (a folder missing, a file in place of one), else ErrnoText(err).
// Every system error the program shows goes through this or ErrnoText.
std::string CauseText(const std::string& path, int err);

// "Не удалось открыть файл "<path>": <cause>" for a file that cannot be read.
Error OpenError(const std::string& path, int err);
// "Не удалось записать файл "<path>": <cause>" for a file that cannot be written.
Error CreateError(const std::string& path, int err);
// The open error of something that is there but is no regular file (a pipe, a device).
Error NotRegularFileError(const std::string& path);

inline const char* kInvalidBitmap = "Bitmap image is not valid";

}  // namespace tw
