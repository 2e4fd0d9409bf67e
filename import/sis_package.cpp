#include "import/sis_package.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>

#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/fs.h"

namespace tw {

namespace {

constexpr std::uint32_t kUid2Wide = 0x10003A12;
constexpr std::uint32_t kUid2Narrow = 0x1000006D;
constexpr std::uint32_t kUid3 = 0x10000419;
constexpr std::uint16_t kOptionNoCompress = 0x0008;
constexpr std::uint16_t kLanguageEnglish = 1;
// The fields this reader takes from the header end before 0x4C.
constexpr std::size_t kHeaderFields = 0x4C;
// File types whose record carries no file to take: FN and embedded packages.
constexpr std::uint32_t kTypeComponent = 2, kTypeNull = 4;
// Record kinds.
enum : std::uint32_t { kFile = 0, kLanguageFile = 1, kOptions = 2, kIf = 3, kElseIf = 4, kElse = 5, kEndIf = 6 };

[[noreturn]] void Damaged(const std::string& why) { throw Error("Пакет повреждён: " + why); }

std::uint32_t U32At(std::span<const std::uint8_t> b, std::size_t at) {
  if (at > b.size() || b.size() - at < 4) Damaged("запись выходит за конец файла");
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16At(std::span<const std::uint8_t> b, std::size_t at) {
  if (at > b.size() || b.size() - at < 2) Damaged("запись выходит за конец файла");
  return std::uint16_t(b[at] | b[at + 1] << 8);
}

std::uint16_t Crc16(const std::uint8_t* p, std::size_t n) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= std::uint16_t(p[i] << 8);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? std::uint16_t(crc << 1 ^ 0x1021) : std::uint16_t(crc << 1);
  }
  return crc;
}

// A span [offset, offset + length) that must lie inside the file.
void CheckInside(std::span<const std::uint8_t> b, std::uint64_t offset, std::uint64_t length, const char* what) {
  if (offset > b.size() || length > b.size() - offset) Damaged(std::string(what) + " выходит за конец файла");
}

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// A string of the package: UTF-16 LE in a wide package, 8-bit (taken as Latin-1) in a narrow one.
std::string StringAt(std::span<const std::uint8_t> b, std::uint32_t length, std::uint32_t pointer, bool wide) {
  CheckInside(b, pointer, length, "строка");
  std::string out;
  if (!wide) {
    for (std::uint32_t i = 0; i < length; ++i) AppendUtf8(out, b[pointer + i]);
    return out;
  }
  if (length % 2) Damaged("строка нечётной длины");
  for (std::uint32_t i = 0; i < length; i += 2) {
    std::uint32_t c = U16At(b, pointer + i);
    if (c >= 0xD800 && c < 0xDC00 && i + 2 < length) {
      const std::uint32_t low = U16At(b, pointer + i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c >= 0xD800 && c < 0xE000) c = '?';
    AppendUtf8(out, c);
  }
  return out;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (suffix.size() > s.size()) return false;
  return EqualIgnoringAsciiCase(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

bool LooksLikePackage(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12) return false;
  const std::uint32_t uid2 = U32At(bytes, 4);
  return (uid2 == kUid2Wide || uid2 == kUid2Narrow) && U32At(bytes, 8) == kUid3;
}

Package ReadPackage(std::span<const std::uint8_t> b) {
  if (b.size() > kMaxPackageSize) Damaged("слишком большой файл");
  if (!LooksLikePackage(b)) throw Error("Это не установочный пакет Symbian OS 6 (.SIS)");
  if (b.size() < kHeaderFields) Damaged("заголовок обрезан");
  // The UIDs carry their own checksum; the phone refuses a package whose UID4 does not match.
  std::uint8_t even[6], odd[6];
  for (int i = 0; i < 6; ++i) even[i] = b[2 * i], odd[i] = b[2 * i + 1];
  const std::uint32_t uid4 = Crc16(even, 6) | std::uint32_t(Crc16(odd, 6)) << 16;
  if (U32At(b, 0x0C) != uid4) Damaged("контрольная сумма UID не сходится");
  // The checksum of the whole file is not held against it: the phone fills in fields of the header
  // when it installs, so a package copied off a phone may rightly differ from it.

  const bool wide = U32At(b, 4) == kUid2Wide;
  Package p;
  p.bytes = b;
  const std::size_t languages = U16At(b, 0x12);
  const std::size_t lines = U16At(b, 0x14);
  const std::uint16_t options = U16At(b, 0x24);
  const std::uint32_t languagesAt = U32At(b, 0x30);
  std::uint64_t at = U32At(b, 0x34);
  if (languages == 0) Damaged("нет ни одного языка");
  CheckInside(b, languagesAt, 2 * std::uint64_t(languages), "список языков");
  for (std::size_t i = 0; i < languages; ++i) p.languages.push_back(U16At(b, languagesAt + 2 * i));
  const bool compressed = !(options & kOptionNoCompress);

  for (std::size_t line = 0; line < lines; ++line) {
    CheckInside(b, at, 4, "запись");
    const std::uint32_t kind = U32At(b, at);
    switch (kind) {
      case kFile:
      case kLanguageFile: {
        const std::uint64_t k = kind == kFile ? 1 : languages;
        const std::uint64_t size = 4 + 24 + 12 * k + 8;
        CheckInside(b, at, size, "запись файла");
        const std::uint32_t type = U32At(b, at + 4);
        if (type > 5) Damaged("неизвестный вид файла " + std::to_string(type));
        const std::uint32_t destLength = U32At(b, at + 20), destAt = U32At(b, at + 24);
        // The MIME string is checked too, though nothing here uses it.
        StringAt(b, U32At(b, at + 28 + 12 * k), U32At(b, at + 32 + 12 * k), false);
        const std::string destination = StringAt(b, destLength, destAt, wide);
        for (std::uint64_t i = 0; i < k; ++i) {
          PackageFile f;
          f.destination = destination;
          // Both lists are stored reversed, so copy i belongs to stored language i.
          f.language = kind == kFile ? 0 : p.languages[std::size_t(i)];
          f.storedSize = U32At(b, at + 28 + 4 * i);
          f.offset = U32At(b, at + 28 + 4 * k + 4 * i);
          f.size = U32At(b, at + 28 + 8 * k + 4 * i);
          f.compressed = compressed;
          if (type == kTypeNull || type == kTypeComponent) continue;
          CheckInside(b, f.offset, f.storedSize, "данные файла");
          if (f.size > kMaxPackagedFileSize) Damaged("файл \"" + destination + "\" слишком велик");
          if (!compressed && f.size != f.storedSize) Damaged("длины файла \"" + destination + "\" не сходятся");
          p.files.push_back(std::move(f));
        }
        at += size;
        break;
      }
      case kOptions: {
        CheckInside(b, at, 8, "список вариантов");
        const std::uint64_t count = U32At(b, at + 4);
        if (count > 128) Damaged("слишком много вариантов");
        const std::uint64_t size = 8 + count * 8 * languages + 16;
        CheckInside(b, at, size, "список вариантов");
        at += size;
        break;
      }
      case kIf:
      case kElseIf: {
        CheckInside(b, at, 8, "условие");
        const std::uint64_t size = 8 + std::uint64_t(U32At(b, at + 4));
        CheckInside(b, at, size, "условие");
        at += size;
        break;
      }
      case kElse:
      case kEndIf:
        at += 4;
        break;
      default:
        Damaged("неизвестная запись " + std::to_string(kind));
    }
  }
  return p;
}

std::vector<std::uint8_t> PackageFileData(const Package& package, const PackageFile& f) {
  CheckInside(package.bytes, f.offset, f.storedSize, "данные файла");
  const std::span<const std::uint8_t> stored = package.bytes.subspan(f.offset, f.storedSize);
  if (!f.compressed) return {stored.begin(), stored.end()};
  if (f.size > kMaxPackagedFileSize) Damaged("файл \"" + f.destination + "\" слишком велик");
  // One byte more than recorded: a stream that gives more than its size is caught, not cut.
  std::vector<std::uint8_t> out(f.size + 1);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw Error("Не хватает памяти для распаковки");
  z.next_in = const_cast<Bytef*>(stored.data());
  z.avail_in = uInt(stored.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int rc = inflate(&z, Z_FINISH);
  const std::size_t got = z.total_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || got != f.size) Damaged("данные файла \"" + f.destination + "\" не распаковываются");
  out.resize(f.size);
  return out;
}

const PackageFile* FindPackageFile(const Package& package, std::string_view suffix) {
  const PackageFile* first = nullptr;
  for (const PackageFile& f : package.files) {
    if (!EndsWithNoCase(f.destination, suffix)) continue;
    if (!first) first = &f;
    else if (first->destination != f.destination) break;  // another record: the first one found stands
    if (f.language == kLanguageEnglish) return &f;
  }
  return first;
}

}  // namespace tw
