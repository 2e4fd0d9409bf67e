#pragma once
// Archives and pictures for tests: written and read by libzip as any archive tool would, and the
// hostile forms a project may take.
#include <zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs.h"
#include "platform/test_support.h"
#include "skin/project_file.h"
#include "skin/skin_value.h"

namespace tw::testing {

using Entries = std::vector<std::pair<std::string, Bytes>>;

// An archive of exactly these entries, written by libzip as any archive tool would.
inline Bytes Zip(const Entries& entries, zip_int32_t method = ZIP_CM_DEFLATE) {
  testing::TempDir dir;
  const std::string path = dir.path() + "a.zip";
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* s = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    const zip_int64_t i = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (i < 0) throw std::runtime_error("zip: cannot add " + name);
    zip_set_file_compression(za, zip_uint64_t(i), method, 0);
  }
  if (zip_close(za) != 0) throw std::runtime_error("zip: cannot write");
  return fs::ReadFile(path);
}

// What an archive tool sees inside.
inline Entries Unzip(const Bytes& archive) {
  testing::TempDir dir;
  fs::WriteFileReplacing(dir.path() + "a.zip", archive);
  int err = 0;
  zip_t* za = zip_open((dir.path() + "a.zip").c_str(), ZIP_RDONLY, &err);
  Entries out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, zip_uint64_t(i), 0, &st);
    Bytes b(st.size);
    zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
    zip_fread(f, b.data(), b.size());
    zip_fclose(f);
    out.emplace_back(st.name, b);
  }
  zip_discard(za);
  return out;
}

// A small RLE8 BMP whose header claims w x h pixels: what a file of a few KB can ask a careless
// reader to allocate.
inline Bytes Rle8Claiming(int w, int h) {
  Bytes b(14 + 40 + 1024 + 2, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = std::uint8_t(v >> (8 * k));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, std::uint32_t(b.size()));
  put32(10, 14 + 40 + 1024);
  put32(14, 40);
  put32(18, std::uint32_t(w));
  put32(22, std::uint32_t(h));
  b[26] = 1, b[28] = 8;  // one plane, 8 bits
  put32(30, 1);          // RLE8
  put32(46, 256);
  b[b.size() - 2] = 0, b[b.size() - 1] = 1;  // the end of the picture, at once
  return b;
}

// A project as `skin` is, but marked as written by format `version`.
inline Bytes ProjectOfVersion(const SkinValue& skin, int version) {
  Entries entries = Unzip(EncodeProject(skin));
  for (auto& [name, bytes] : entries) {
    if (name != "skin.txt") continue;
    std::string text(bytes.begin(), bytes.end());
    text.replace(text.find("project 1\n"), 10, "project " + std::to_string(version) + "\n");
    bytes.assign(text.begin(), text.end());
  }
  return Zip(entries);
}

}  // namespace tw::testing
