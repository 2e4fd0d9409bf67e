#pragma once
// Packages put together byte by byte, for the cases our package tool never writes: hostile counts
// and sizes, shared strings and data, types and options past the format's limits. The layout is
// legal but not the tool's: the header, the languages, then one block of strings and data, then
// the package lines, then an empty component name record.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/makesis/sis_writer.h"

namespace tw::testing {

class HandPackage {
 public:
  struct Copy {
    std::uint32_t at = 0, storedSize = 0, size = 0;
  };
  struct Text {
    std::uint32_t at = 0, length = 0;
  };

  explicit HandPackage(std::vector<std::uint16_t> languages = {1}, std::uint16_t options = 0x0001)
      : languages_(std::move(languages)), options_(options) {}

  // Bytes put into the block; returns where they will lie in the package.
  std::uint32_t Put(std::string_view bytes) {
    const std::uint32_t at = BlockAt() + std::uint32_t(block_.size());
    block_.insert(block_.end(), bytes.begin(), bytes.end());
    return at;
  }
  Text Wide(std::string_view ascii) {
    std::string wide;
    for (char c : ascii) wide += {c, '\0'};
    return {Put(wide), std::uint32_t(wide.size())};
  }
  // The data of a file: deflated, or as it is when the package says so.
  Copy Data(std::string_view bytes) {
    if (options_ & 0x0008) return {Put(bytes), std::uint32_t(bytes.size()), std::uint32_t(bytes.size())};
    std::string z(compressBound(uLong(bytes.size())), '\0');
    uLongf n = uLongf(z.size());
    if (compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size())) != Z_OK) {
      throw std::runtime_error("compress");
    }
    z.resize(n);
    return {Put(z), std::uint32_t(n), std::uint32_t(bytes.size())};
  }

  // A file line: kind 0 with one copy, kind 1 with one copy per language.
  void File(Text destination, const std::vector<Copy>& copies, std::uint32_t type = 0, bool languageBlock = false) {
    Word(languageBlock ? 1 : 0);
    Word(type);
    Word(0);  // details
    Word(0), Word(destination.at);  // an empty source name
    Word(destination.length), Word(destination.at);
    for (const Copy& c : copies) Word(c.storedSize);
    for (const Copy& c : copies) Word(c.at);
    for (const Copy& c : copies) Word(c.size);
    Word(0), Word(destination.at);  // no MIME type
    ++lineCount_;
  }
  // An options line of `count` options, every text empty.
  void Options(std::uint32_t count) {
    Word(2);
    Word(count);
    for (std::uint64_t i = 0; i < 2 * std::uint64_t(count) * languages_.size(); ++i) Word(0);
    for (int i = 0; i < 4; ++i) Word(0xFFFFFFFF);
    ++lineCount_;
  }

  // The whole package, its UID checksum and file checksum right.
  std::vector<std::uint8_t> Bytes() const {
    const std::uint32_t linesAt = BlockAt() + std::uint32_t(block_.size());
    const std::uint32_t namesAt = linesAt + std::uint32_t(lines_.size());
    std::vector<std::uint8_t> b(100);
    const auto put16 = [&](std::size_t at, std::uint32_t v) { b[at] = std::uint8_t(v), b[at + 1] = std::uint8_t(v >> 8); };
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    const std::uint32_t uid1 = 0x101F75EC;
    put32(0x00, uid1);
    put32(0x04, makesis::kUid2);
    put32(0x08, makesis::kUid3);
    put32(0x0C, makesis::UidChecksum(uid1, makesis::kUid2, makesis::kUid3));
    put16(0x12, std::uint32_t(languages_.size()));
    put16(0x14, lineCount_);
    put32(0x20, 200);
    put16(0x24, options_);
    put32(0x30, 100);
    put32(0x34, linesAt);
    put32(0x38, namesAt);
    put32(0x40, namesAt);
    put32(0x48, namesAt);
    for (std::uint16_t l : languages_) b.push_back(std::uint8_t(l)), b.push_back(std::uint8_t(l >> 8));
    b.insert(b.end(), block_.begin(), block_.end());
    b.insert(b.end(), lines_.begin(), lines_.end());
    b.resize(b.size() + 8 * languages_.size());  // the component names: empty, pointing at 0
    const std::span<const std::uint8_t> all(b);
    put16(0x10, makesis::Crc16(all.subspan(0x12), makesis::Crc16(all.first(0x10))));
    return b;
  }

 private:
  std::uint32_t BlockAt() const { return 100 + 2 * std::uint32_t(languages_.size()); }
  void Word(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) lines_.push_back(std::uint8_t(v >> (8 * i)));
  }

  std::vector<std::uint16_t> languages_;
  std::uint16_t options_;
  std::vector<std::uint8_t> block_, lines_;
  std::uint32_t lineCount_ = 0;
};

}  // namespace tw::testing
