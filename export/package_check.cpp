/*
 * Follows a package file from its fixed header outwards and turns the first problem met into text.
 * PackageFault opens the file and runs Check, which tests the size, the UIDs and the whole-file
 * CRC, and only then follows the header's offsets to the tables and records. Positions and lengths
 * taken from the file go through PackageReader::Inside before they are used for reading. A problem
 * in the contents travels as a thrown Fault and a failed system call as an Error; PackageFault
 * turns both into its return value.
 */
#include "export/package_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"

namespace tw {

// Passing an earlier result back in as crc continues the sum, so a buffer fed in pieces gives the
// same value as one call over the whole.
unsigned PackageCrc(const unsigned char* data, std::size_t size, unsigned crc) {
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= unsigned(data[i]) << 8;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
    // Bits shifted past bit 15 pile up in the wider unsigned. They do not disturb the test of
    // 0x8000 within one byte, and are cut off here before the next byte or the return.
    crc &= 0xFFFF;
  }
  return crc;
}

namespace {

constexpr std::uint32_t kUid2Wide = 0x10003A12;
constexpr std::uint32_t kUid2Narrow = 0x1000006D;
constexpr std::uint32_t kUid3 = 0x10000419;
// The furthest header field used, the 32-bit value at 0x48, ends at byte 76, so the fixed offsets
// in Check and CheckHeader fit once this many bytes are read.
constexpr std::size_t kHeaderBytes = 100;

// A fault found: its text goes to the user.
struct Fault {
  std::string text;
};

// The size is taken once, at opening, and all bounds are judged by it. A file that shrinks
// afterwards shows as an early end in Read.
class PackageReader {
 public:
  explicit PackageReader(const std::string& path) : fd_(fs::OpenRegularFile(path)), path_(path) {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) throw OpenError(path, errno);
    size_ = std::uint64_t(st.st_size);
  }

  std::uint64_t Size() const { return size_; }

  // `bytes` bytes at `at`, which must lie inside the file.
  std::vector<std::uint8_t> Read(std::uint64_t at, std::uint64_t bytes, const char* what) {
    // Must come before the allocation: a length taken from the file is thereby limited to the
    // file's size.
    Inside(at, bytes, what);
    std::vector<std::uint8_t> out(bytes);
    std::size_t got = 0;
    // pread may deliver less than asked or be interrupted by a signal, so it is repeated from the
    // first byte still lacking.
    while (got < out.size()) {
      const ssize_t n = ::pread(fd_.get(), out.data() + got, out.size() - got, off_t(at + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw OpenError(path_, errno);
      if (n == 0) throw Fault{"файл изменился во время проверки"};
      got += std::size_t(n);
    }
    return out;
  }

  void Inside(std::uint64_t at, std::uint64_t bytes, const char* what) const {
    // Subtracting instead of adding keeps the sum from wrapping. In a file of 100 bytes, 20 bytes
    // at 90 fail because 20 > 10, while 0 bytes at 100 pass.
    if (at > size_ || bytes > size_ - at) throw Fault{std::string(what) + " выходит за конец файла"};
  }

  // The CRC of the whole file but the two bytes of the checksum itself, a piece at a time.
  unsigned FileCrc() {
    unsigned crc = 0;
    std::vector<std::uint8_t> buf(1 << 16);
    for (std::uint64_t at = 0; at < size_;) {
      const std::uint64_t n = std::min<std::uint64_t>(buf.size(), size_ - at);
      const std::vector<std::uint8_t> piece = Read(at, n, "файл");
      for (std::uint64_t i = 0; i < n; ++i) {
        // The two bytes are left out of the sum, not counted as zeros, which would give a
        // different CRC.
        if (at + i == 0x10 || at + i == 0x11) continue;
        crc = PackageCrc(&piece[i], 1, crc);
      }
      at += n;
    }
    return crc;
  }

 private:
  fs::Fd fd_;
  std::string path_;
  std::uint64_t size_ = 0;
};

// Little-endian: the bytes 12 3A 00 10 give 0x10003A12. The caller makes sure that at + 3 lies
// within b.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint16_t(b[at] | b[at + 1] << 8);
}

// A (length, pointer) pair at `at` of a record: the string or data it names lies in the file.
void CheckSpan(PackageReader& r, const std::vector<std::uint8_t>& rec, std::size_t at, const char* what) {
  // The record holds the length first and the pointer 4 bytes later, while Inside takes the
  // position first.
  r.Inside(U32(rec, at + 4), U32(rec, at), what);
}

// Each list of n (length, pointer) pairs: n lengths first, then n pointers.
void CheckSpans(PackageReader& r, const std::vector<std::uint8_t>& rec, std::size_t at, std::size_t n,
                const char* what) {
  // With n = 2 and at = 8, the lengths are at 8 and 12 and their pointers at 16 and 20.
  for (std::size_t i = 0; i < n; ++i) r.Inside(U32(rec, at + 4 * n + 4 * i), U32(rec, at + 4 * i), what);
}

void CheckHeader(const std::vector<std::uint8_t>& h) {
  const std::uint32_t uid2 = U32(h, 4), uid3 = U32(h, 8);
  // The word at 0 is not compared with a value; it counts only through the checksum below.
  if ((uid2 != kUid2Wide && uid2 != kUid2Narrow) || uid3 != kUid3) {
    throw Fault{"в заголовке нет UID пакета Symbian"};
  }
  // The first 12 bytes are split by even and odd position, and each half gets its own CRC: even in
  // the low 16 bits of the checksum, odd in the high 16.
  std::uint8_t even[6], odd[6];
  for (int i = 0; i < 6; ++i) {
    even[i] = h[std::size_t(2 * i)];
    odd[i] = h[std::size_t(2 * i + 1)];
  }
  const std::uint32_t uid4 = PackageCrc(even, 6) | std::uint32_t(PackageCrc(odd, 6)) << 16;
  if (U32(h, 12) != uid4) throw Fault{"неверная контрольная сумма UID"};
}

// The package lines from `at`, one after another; returns nothing, throws the first fault.
void CheckLines(PackageReader& r, std::uint64_t at, unsigned lines, unsigned languages) {
  for (unsigned i = 0; i < lines; ++i) {
    const std::uint32_t kind = U32(r.Read(at, 4, "строка пакета"), 0);
    switch (kind) {
      case 0:
      case 1: {
        // Kind 0 carries one file, kind 1 one for each language. With k = 1 the record is 48
        // bytes: data length at 28, pointer at 32, MIME pair at 40. With k = 2 it grows to 60.
        const std::size_t k = kind == 0 ? 1 : languages;
        const std::vector<std::uint8_t> rec = r.Read(at, 4 + 24 + 12 * k + 8, "запись файла");
        CheckSpan(r, rec, 12, "имя файла");
        CheckSpan(r, rec, 20, "путь файла");
        for (std::size_t j = 0; j < k; ++j) {
          r.Inside(U32(rec, 28 + 4 * k + 4 * j), U32(rec, 28 + 4 * j), "содержимое файла");
        }
        CheckSpan(r, rec, 28 + 12 * k, "тип MIME");
        at += rec.size();
        break;
      }
      case 2: {
        // The count is read on its own first, because the record's size depends on it. With 3
        // options and 2 languages the record is 8 + 48 + 16 = 72 bytes.
        const std::uint32_t options = U32(r.Read(at + 4, 4, "список вариантов"), 0);
        const std::uint64_t bytes = 8 + std::uint64_t(options) * 8 * languages + 16;
        const std::vector<std::uint8_t> rec = r.Read(at, bytes, "список вариантов");
        for (std::uint32_t o = 0; o < options; ++o) CheckSpans(r, rec, 8 + std::size_t(o) * 8 * languages, languages, "текст варианта");
        at += bytes;
        break;
      }
      case 3:
      case 4: {
        const std::uint32_t size = U32(r.Read(at + 4, 4, "условие"), 0);
        // The body is only measured and stepped over; its contents are not looked at.
        r.Inside(at + 8, size, "условие");
        at += 8 + std::uint64_t(size);
        break;
      }
      case 5:
      case 6:
        at += 4;
        break;
      default:
        // The length of an unknown kind is not known either, so the start of the next record
        // cannot be found.
        throw Fault{"неизвестная запись вида " + std::to_string(kind)};
    }
  }
}

void Check(PackageReader& r) {
  if (r.Size() == 0) throw Fault{"файл пуст"};
  if (r.Size() < kHeaderBytes) throw Fault{"файл короче заголовка пакета (" + std::to_string(r.Size()) + " байт)"};
  const std::vector<std::uint8_t> h = r.Read(0, kHeaderBytes, "заголовок");
  CheckHeader(h);
  // Done before the offsets are followed, so ordinary damage is reported as a bad checksum and not
  // as whichever record it happened to hit.
  if (U16(h, 0x10) != r.FileCrc()) throw Fault{"неверная контрольная сумма файла"};
  const unsigned languages = U16(h, 0x12), lines = U16(h, 0x14), requisites = U16(h, 0x16),
                 capabilities = U16(h, 0x1E);
  // With no languages the loops over language tables would run zero times and pass without
  // checking a name.
  if (languages == 0) throw Fault{"в пакете нет ни одного языка"};
  r.Inside(U32(h, 0x30), 2 * std::uint64_t(languages), "список языков");
  CheckLines(r, U32(h, 0x34), lines, languages);
  // Requisites follow one another without gaps, 12 fixed bytes and then the name table: 28 bytes
  // each for two languages.
  std::uint64_t at = U32(h, 0x38);
  for (unsigned i = 0; i < requisites; ++i) {
    const std::vector<std::uint8_t> rec = r.Read(at, 12 + 8 * std::uint64_t(languages), "зависимость");
    CheckSpans(r, rec, 12, languages, "имя зависимости");
    at += rec.size();
  }
  r.Inside(U32(h, 0x48), 8 * std::uint64_t(capabilities), "список возможностей");
  const std::vector<std::uint8_t> name = r.Read(U32(h, 0x40), 8 * std::uint64_t(languages), "имя пакета");
  CheckSpans(r, name, 0, languages, "имя пакета");
}

}  // namespace

// Only Fault and Error become text; another exception, such as std::bad_alloc, goes on to the
// caller.
std::string PackageFault(const std::string& path) {
  try {
    PackageReader reader(path);
    Check(reader);
    return "";
  } catch (const Fault& f) {
    return f.text;
  } catch (const Error& e) {
    return e.what();
  }
}

}  // namespace tw
