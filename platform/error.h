#pragma once
// The one error type of the core. Its text is what the user reads in the error box.
#include <stdexcept>
#include <string>

namespace tw {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Cannot open file "<path>". <reason>" for a file that cannot be read.
Error OpenError(const std::string& path, int err);
// "Cannot create file "<path>". <reason>" for a file that cannot be written.
Error CreateError(const std::string& path, int err);

inline const char* kInvalidBitmap = "Bitmap image is not valid";

}  // namespace tw
