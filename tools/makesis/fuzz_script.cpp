// Fuzzes the script reader and the writer together: any script the reader accepts must give a
// package that the independent reader takes back with the same lines, names and contents.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "tools/makesis/script.h"
#include "tools/makesis/sis_writer.h"
#include "tools/makesis/test_sis_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tw::makesis;
  Package pkg;
  try {
    pkg = ParseScriptBytes(std::span(data, size), kDefaultCodePage);
  } catch (const ScriptError& e) {
    if (e.at().line < 0 || e.at().column < 0) __builtin_trap();
    return 0;
  }
  // No file system here: each source's contents are made from its name.
  const int fd = memfd_create("sis", 0);
  if (fd < 0) return 0;
  try {
    WriteSis(pkg, fd, [](const StoredSource& s, const Sink& sink) {
      const std::string c = ToUtf8(s.source->written);
      sink(reinterpret_cast<const std::uint8_t*>(c.data()), c.size());
    });
  } catch (const tw::Error&) {
    close(fd);
    return 0;  // too large for 32 bits: refused, as it must be
  }
  std::vector<std::uint8_t> bytes(std::size_t(lseek(fd, 0, SEEK_END)));
  if (pread(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) __builtin_trap();
  close(fd);
  const auto sis = tw::sistest::ReadSis(bytes);
  if (sis.lines.size() != pkg.lines.size() || sis.requisites.size() != pkg.requisites.size()) __builtin_trap();
  if (sis.languages.size() != pkg.languages.size() || sis.names.back() != pkg.names.front()) __builtin_trap();
  for (std::size_t i = 0; i < pkg.lines.size(); ++i) {
    const Line& l = pkg.lines[pkg.lines.size() - 1 - i];
    if (sis.lines[i].kind != std::uint32_t(l.kind)) __builtin_trap();
    if (l.kind != LineKind::File && l.kind != LineKind::LanguageFile) continue;
    const auto& f = sis.lines[i].file;
    if (f.destination != l.file.destination || f.datas.size() != l.file.sources.size()) __builtin_trap();
    for (std::size_t k = 0; k < l.file.sources.size(); ++k) {
      const std::string c = l.file.type == FileType::Null ? "" : ToUtf8(l.file.sources[l.file.sources.size() - 1 - k].written);
      if (f.datas[k] != std::vector<std::uint8_t>(c.begin(), c.end())) __builtin_trap();
    }
  }
  return 0;
}
