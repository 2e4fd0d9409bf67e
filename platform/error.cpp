#include "platform/error.h"

#include <cstring>

namespace tw {

namespace {
std::string Reason(int err) {
  std::string r = std::strerror(err);
  return r;
}
}  // namespace

Error OpenError(const std::string& path, int err) {
  return Error("Cannot open file \"" + path + "\". " + Reason(err));
}

Error CreateError(const std::string& path, int err) {
  return Error("Cannot create file \"" + path + "\". " + Reason(err));
}

}  // namespace tw
