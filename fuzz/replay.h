#pragma once
// The one replay of a fuzz target's committed inputs in the GoogleTests: every file of
// fuzz/corpus/<target>/ and fuzz/regressions/<target>/ through the check its fuzzer makes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/inputs.h"

namespace tw::fuzzing {

// Fails when the target has no inputs (the source folder not found) or when check is false for
// one of them; check gets each input's path and bytes and may add expectations of its own.
inline void ReplayCommittedInputs(const std::string& target,
                                  const std::function<bool(const std::string&, const std::vector<std::uint8_t>&)>& check) {
  const std::vector<std::string> paths = CommittedInputs(target);
  ASSERT_FALSE(paths.empty()) << "no inputs of " << target << " under " << FuzzDir() << " (TALIWEN_SOURCE_DIR unset?)";
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(check(path, ReadInput(path)));
  }
}

}  // namespace tw::fuzzing
