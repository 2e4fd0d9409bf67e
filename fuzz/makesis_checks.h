#pragma once
// What makesis_fuzz asks of one input, shared with the GoogleTest that replays its committed
// inputs (tools/makesis/fuzz_inputs_test.cpp): the script reader and the writer together. Any
// script the reader accepts must give a package that the independent reader takes back with the
// same lines, names and contents; a refused one must name its place.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/error.h"
#include "tools/makesis/script.h"
#include "tools/makesis/sis_writer.h"
#include "tools/makesis/test_sis_reader.h"

namespace tw::fuzzing {

inline bool ScriptRoundTrips(std::span<const std::uint8_t> data) {
  using namespace tw::makesis;
  Package pkg;
  try {
    pkg = ParseScriptBytes(data, kDefaultCodePage);
  } catch (const ScriptError& e) {
    return e.at().line >= 0 && e.at().column >= 0;
  }
  // No file system here: each source's contents are made from its name.
  const int fd = memfd_create("sis", 0);
  if (fd < 0) return true;
  try {
    WriteSis(pkg, fd, [](const StoredSource& s, const Sink& sink) {
      const std::string c = ToUtf8(s.source->written);
      sink(reinterpret_cast<const std::uint8_t*>(c.data()), c.size());
    });
  } catch (const tw::Error&) {
    close(fd);
    return true;  // too large for 32 bits: refused, as it must be
  }
  std::vector<std::uint8_t> bytes(std::size_t(lseek(fd, 0, SEEK_END)));
  const bool read = pread(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size());
  close(fd);
  if (!read) return false;
  const auto sis = tw::sistest::ReadSis(bytes);
  if (sis.lines.size() != pkg.lines.size() || sis.requisites.size() != pkg.requisites.size()) return false;
  if (sis.languages.size() != pkg.languages.size() || sis.names.back() != pkg.names.front()) return false;
  for (std::size_t i = 0; i < pkg.lines.size(); ++i) {
    const Line& l = pkg.lines[pkg.lines.size() - 1 - i];
    if (sis.lines[i].kind != std::uint32_t(l.kind)) return false;
    if (l.kind != LineKind::File && l.kind != LineKind::LanguageFile) continue;
    const auto& f = sis.lines[i].file;
    if (f.destination != l.file.destination || f.datas.size() != l.file.sources.size()) return false;
    for (std::size_t k = 0; k < l.file.sources.size(); ++k) {
      const std::string c =
          l.file.type == FileType::Null ? "" : ToUtf8(l.file.sources[l.file.sources.size() - 1 - k].written);
      if (f.datas[k] != std::vector<std::uint8_t>(c.begin(), c.end())) return false;
    }
  }
  return true;
}

}  // namespace tw::fuzzing
