#include "tools/makesis/sis_writer.h"

#include <zlib.h>

#include <array>
#include <string>

#include "platform/error.h"

namespace tw::makesis {

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    table[i] = static_cast<std::uint16_t>(crc);
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

constexpr std::uint64_t kMax32 = 0xFFFFFFFF;

void Put16(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint64_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint64_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// The script's Latin-1 text as UTF-16LE: each byte is its own code unit.
std::uint64_t WideSize(const std::string& s) { return 2 * std::uint64_t(s.size()); }
void PutWide(std::vector<std::uint8_t>& b, std::uint64_t at, const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    b[at + 2 * i] = static_cast<std::uint8_t>(s[i]);
    b[at + 2 * i + 1] = 0;
  }
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  uLongf size = compressBound(uLong(data.size()));
  std::vector<std::uint8_t> out(size);
  const int rc = compress2(out.data(), &size, data.data(), uLong(data.size()), Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) throw Error("zlib could not compress a file (error " + std::to_string(rc) + ")");
  out.resize(size);
  return out;
}

}  // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
  for (std::uint8_t b : bytes) crc = std::uint16_t((crc << 8) ^ kCrcTable[((crc >> 8) ^ b) & 0xFF]);
  return crc;
}

std::uint32_t UidChecksum(std::uint32_t uid1, std::uint32_t uid2, std::uint32_t uid3) {
  std::array<std::uint8_t, 6> even{};
  std::array<std::uint8_t, 6> odd{};
  const std::uint32_t uids[3] = {uid1, uid2, uid3};
  for (int i = 0; i < 12; ++i) {
    const auto byte = std::uint8_t(uids[i / 4] >> (8 * (i % 4)));
    (i % 2 == 0 ? even : odd)[i / 2] = byte;
  }
  return std::uint32_t(Crc16(even)) | (std::uint32_t(Crc16(odd)) << 16);
}

char InstallDrive(const Package& package) {
  if (package.files.empty()) return '!';
  auto drive = [](const File& f) {
    const char c = f.destination.empty() ? '!' : f.destination[0];
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  };
  const char first = drive(package.files.front());
  for (const File& f : package.files) {
    if (drive(f) != first) return '!';
  }
  return first;
}

Layout PlanLayout(const Package& package, std::span<const std::uint64_t> storedSizes,
                  std::span<const std::uint64_t> originalSizes) {
  const std::size_t n = package.files.size();
  if (storedSizes.size() != n || originalSizes.size() != n) throw Error("package layout: one size per file is needed");
  if (package.languages.size() != 1) throw Error("a package needs exactly one language");
  if (n > kMaxRecords) throw Error("too many files (the limit is 65535)");
  if (package.requisites.size() > kMaxRecords) throw Error("too many requisites (the limit is 65535)");

  Layout l;
  l.files = kHeaderSize + 2 * package.languages.size();
  l.requisites = l.files + kFileRecordSize * n;
  l.name = l.requisites + kRequisiteRecordSize * package.requisites.size();
  l.strings = l.name + kNameRecordSize;
  std::uint64_t strings = WideSize(package.name);
  for (const File& f : package.files) strings += WideSize(f.source) + WideSize(f.destination);
  for (const Requisite& r : package.requisites) strings += WideSize(r.name);
  l.data = l.strings + strings;
  l.end = l.data;
  for (std::size_t i = 0; i < n; ++i) {
    // Each term is checked, so the sums cannot wrap even in 64 bits.
    if (storedSizes[i] > kMax32 || originalSizes[i] > kMax32) throw Error("a file is too large for the package");
    l.end += storedSizes[i];
    l.maxInstalled += originalSizes[i];
  }
  if (l.end > kMax32) throw Error("the package would pass 4 GiB, more than its 32-bit offsets can address");
  if (l.maxInstalled > kMax32) throw Error("the files together pass 4 GiB, more than the package can record");
  return l;
}

std::vector<std::uint8_t> WriteSis(const Package& package) {
  const std::size_t n = package.files.size();
  std::vector<std::vector<std::uint8_t>> stored;
  std::vector<std::uint64_t> storedSizes, originalSizes;
  for (const File& f : package.files) {
    stored.push_back(Deflate(f.data));
    storedSizes.push_back(stored.back().size());
    originalSizes.push_back(f.data.size());
  }
  const Layout l = PlanLayout(package, storedSizes, originalSizes);

  std::vector<std::uint8_t> b(l.end);
  Put32(b, 0x00, package.uid);
  Put32(b, 0x04, kUid2);
  Put32(b, 0x08, kUid3);
  Put32(b, 0x0C, UidChecksum(package.uid, kUid2, kUid3));
  Put16(b, 0x12, package.languages.size());
  Put16(b, 0x14, n);
  Put16(b, 0x16, package.requisites.size());
  Put16(b, 0x1C, std::uint8_t(InstallDrive(package)));
  Put32(b, 0x20, kInstallerVersion);
  Put16(b, 0x24, kOptionWide);
  Put16(b, 0x28, package.major);
  Put16(b, 0x2A, package.minor);
  Put32(b, 0x2C, package.variant);
  Put32(b, 0x30, kHeaderSize);
  Put32(b, 0x34, l.files);
  Put32(b, 0x38, l.requisites);
  Put32(b, 0x40, l.name);
  Put32(b, 0x48, l.name);  // no capabilities, but the pointer is still set
  Put32(b, 0x50, l.maxInstalled);

  for (std::size_t i = 0; i < package.languages.size(); ++i) Put16(b, kHeaderSize + 2 * i, package.languages[i]);

  std::uint64_t str = l.strings;
  auto putString = [&](std::uint64_t record, const std::string& s) {
    Put32(b, record, WideSize(s));
    Put32(b, record + 4, str);
    PutWide(b, str, s);
    str += WideSize(s);
  };
  std::uint64_t data = l.data;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = n - 1 - k;  // stored order is the script's, reversed
    const File& f = package.files[i];
    const std::uint64_t r = l.files + kFileRecordSize * k;
    // Record type, file type (FF) and file details are all 0.
    putString(r + 12, f.source);
    putString(r + 20, f.destination);
    Put32(b, r + 28, storedSizes[i]);
    Put32(b, r + 32, data);
    Put32(b, r + 36, originalSizes[i]);
    Put32(b, r + 44, str);  // no MIME type: length 0, pointing at the next string
    std::copy(stored[i].begin(), stored[i].end(), b.begin() + std::ptrdiff_t(data));
    data += storedSizes[i];
  }
  for (std::size_t i = 0; i < package.requisites.size(); ++i) {
    const Requisite& q = package.requisites[i];
    const std::uint64_t r = l.requisites + kRequisiteRecordSize * i;
    Put32(b, r, q.uid);
    Put16(b, r + 4, q.major);
    Put16(b, r + 6, q.minor);
    Put32(b, r + 8, q.variant);
    putString(r + 12, q.name);
  }
  putString(l.name, package.name);

  const std::span<const std::uint8_t> all(b);
  Put16(b, 0x10, Crc16(all.subspan(0x12), Crc16(all.first(0x10))));
  return b;
}

}  // namespace tw::makesis
