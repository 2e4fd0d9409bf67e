#include "platform/error.h"

#include <cstring>

namespace tw {

Error OpenError(const std::string& path, int err) {
  return Error("Cannot open file \"" + path + "\". " + std::string(std::strerror(err)));
}

Error CreateError(const std::string& path, int err) {
  return Error("Cannot create file \"" + path + "\". " + std::string(std::strerror(err)));
}

}  // namespace tw
