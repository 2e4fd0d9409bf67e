// The picture import as the editor runs it: a file judged by its content, decoded by the
// streaming scaler at the picture's and an icon's size; and the JPEG decoder on the bytes, whose
// scaled result must be StretchDraw of the whole decode whenever both succeed (fuzz/checks.h).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/checks.h"

namespace {

// One file in memory for the whole process, rewritten for each input.
const std::string& InputPath(int& fd) {
  static int file = [] {
    const int f = memfd_create("fuzz_picture", MFD_CLOEXEC);
    if (f < 0) std::abort();
    return f;
  }();
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  fd = file;
  return path;
}

void WriteInput(int fd, const std::uint8_t* data, std::size_t size) {
  if (ftruncate(fd, 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
    if (n <= 0) std::abort();
    done += std::size_t(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = -1;
  const std::string& path = InputPath(fd);
  WriteInput(fd, data, size);
  if (!tw::fuzzing::PictureImportHolds(path, std::span<const std::uint8_t>(data, size))) std::abort();
  return 0;
}
