#pragma once
// The check of fuzz_package_check, shared with its replay in export/fuzz_inputs_test.cpp: the
// package check on the input as a file never reads outside what it read (the sanitizers watch)
// and passes only a file with a whole header: the size, the UIDs and their checksum.
#include <cstdint>
#include <span>
#include <string>

#include "export/package_check.h"

namespace tw::fuzzing {

inline bool PackageCheckHolds(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (!PackageFault(path).empty()) return true;
  if (bytes.size() < 100) return false;
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
  };
  if (u32(4) != 0x10003A12 && u32(4) != 0x1000006D) return false;
  if (u32(8) != 0x10000419) return false;
  std::uint8_t even[6], odd[6];
  for (int i = 0; i < 6; ++i) even[i] = bytes[std::size_t(2 * i)], odd[i] = bytes[std::size_t(2 * i + 1)];
  return u32(12) == (PackageCrc(even, 6) | std::uint32_t(PackageCrc(odd, 6)) << 16);
}

}  // namespace tw::fuzzing
