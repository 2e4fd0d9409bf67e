#pragma once
// The input of a fuzz target that reads a file by its path: one file in memory for the whole
// process (a memfd), rewritten for each input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tw::fuzzing {

inline const std::string& MemfdInput(const std::uint8_t* data, std::size_t size) {
  static const int file = [] {
    const int f = memfd_create("fuzz_input", MFD_CLOEXEC);
    if (f < 0) std::abort();
    return f;
  }();
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  if (ftruncate(file, 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(file, data + done, size - done, off_t(done));
    if (n <= 0) std::abort();
    done += std::size_t(n);
  }
  return path;
}

}  // namespace tw::fuzzing
