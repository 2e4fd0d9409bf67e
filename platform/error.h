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

// Why path cannot be reached when the system says ENOENT: the first folder on its way that is
// missing, and why that folder could not be made when the disk above it is read-only or closed
// to us. Empty when every folder is there (the file itself is missing).
std::string MissingFolderText(const std::string& path);

// "Не удалось открыть файл "<path>": <cause>" for a file that cannot be read.
Error OpenError(const std::string& path, int err);
// "Не удалось записать файл "<path>": <cause>" for a file that cannot be written.
Error CreateError(const std::string& path, int err);
// The open error of something that is there but is no regular file (a pipe, a device).
Error NotRegularFileError(const std::string& path);

inline const char* kInvalidBitmap = "Bitmap image is not valid";

}  // namespace tw
