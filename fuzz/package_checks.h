#pragma once
// The check of fuzz_package_check, shared with its replay in export/fuzz_inputs_test.cpp: the
// package check on the input as a file never reads outside what it read (the sanitizers watch)
// and passes only a file with a whole header: the size, the UIDs and their checksum.
#include <cstdint>
#include <span>
#include <string>

#include "export/package_check.h"
#include "tools/makesis/sis_format.h"

namespace tw::fuzzing {

inline bool PackageCheckHolds(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (!PackageFault(path).empty()) return true;
  if (bytes.size() < 100) return false;
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
  };
  if (u32(4) != sis::kUid2Wide && u32(4) != sis::kUid2Narrow) return false;
  if (u32(8) != sis::kUid3) return false;
  return u32(12) == sis::UidChecksum(u32(0), u32(4), u32(8));
}

}  // namespace tw::fuzzing
