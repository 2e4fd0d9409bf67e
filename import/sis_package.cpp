#include "import/sis_package.h"
#include "platform/i18n.h"

#include <zlib.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/error.h"
#include "tools/makesis/sis_format.h"

namespace tw {

namespace {

// Deflate codes at most 258 bytes in two bits, so a stream gives at most 1032 bytes for each of
// its bytes: a recorded size beyond that is a lie the data cannot back.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// The first piece of output a stream is given; it grows as the stream fills it.
constexpr std::size_t kFirstOutput = 64u << 10;

[[noreturn]] void Refuse(const std::string& name, const sis::Fault& f) {
  switch (f.cause) {
    case sis::Fault::Symbian9:
      throw Error(Fill(Tr("tw", "Пакет \"%1\" сделан для Symbian OS 9 и новее: плеер этого телефона (Symbian OS 6.1) "
                                "такие пакеты не берёт"),
                       {name}));
    case sis::Fault::NotPackage:
      throw Error(Fill(Tr("tw", "Файл \"%1\" — не установочный пакет Symbian OS 6 (.SIS): %2"), {name, f.text}));
    case sis::Fault::PastEnd:
      throw Error(Fill(Tr("tw", "Пакет \"%1\" повреждён: %2; файл обрезан — скачайте его заново"), {name, f.text}));
    case sis::Fault::Damaged:
      break;
  }
  throw Error(Fill(Tr("tw", "Пакет \"%1\" повреждён: %2"), {name, f.text}));
}

[[noreturn]] void Damaged(const Package& p, const std::string& why) { Refuse(p.name, sis::Fault{why, sis::Fault::Damaged}); }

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

// A string of the package in UTF-8, cut after `limit` characters with "…": UTF-16 LE in a wide
// package, 8-bit (taken as Latin-1) in a narrow one.
std::string Decode(const Package& p, std::uint32_t at, std::uint32_t length, std::size_t limit) {
  const std::span<const std::uint8_t> s = p.bytes.subspan(at, length);
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++chars) {
    if (chars == limit) return out + "…";
    std::uint32_t c = s[i++];
    if (p.wide) {
      if (i >= s.size()) break;  // an odd last byte, which the walk refuses
      c |= std::uint32_t(s[i++]) << 8;
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) {
        const std::uint32_t low = s[i] | std::uint32_t(s[i + 1]) << 8;
        if (low >= 0xDC00 && low < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      if (c >= 0xD800 && c < 0xE000) c = '?';
    }
    AppendUtf8(out, c);
  }
  return out;
}

// The record's string ends with the ASCII `suffix`, compared where it lies: a unit that is not
// ASCII matches no character of it.
bool DestinationEndsWith(const Package& p, const PackageRecord& r, std::string_view suffix) {
  const std::size_t unit = p.wide ? 2 : 1;
  const std::size_t units = r.destinationLength / unit;
  if (suffix.size() > units) return false;
  const std::uint8_t* tail = p.bytes.data() + r.destinationAt + (units - suffix.size()) * unit;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const std::uint32_t c = p.wide ? sis::U16(std::span(tail, 2 * suffix.size()), 2 * i) : tail[i];
    if (c >= 0x80 || AsciiLower(char(c)) != AsciiLower(suffix[i])) return false;
  }
  return true;
}

}  // namespace

bool LooksLikePackage(std::span<const std::uint8_t> bytes) { return sis::Sniff(bytes) != sis::Kind::None; }

Package ReadPackage(std::span<const std::uint8_t> b, const std::string& name) {
  if (b.size() > kMaxPackageSize) {
    throw Error(Fill(Tr("tw", "Пакет \"%1\" слишком велик: больше %2 МБ"), {name, std::to_string(kMaxPackageSize >> 20)}));
  }
  Package p;
  p.bytes = b;
  p.name = name;
  try {
    sis::MemorySource source(b);
    const sis::Header h = sis::ReadHeader(source);
    p.wide = h.wide;
    p.compressed = h.compressed;
    p.languages = sis::Languages(source, h);
    // One small entry per file line: what a language block claims per language is read from
    // the record when it is asked for. The count of lines was held against the file.
    p.records.reserve(h.lineCount);
    sis::WalkLines(source, h, [&](const sis::FileLine& f) {
      p.records.push_back({std::uint32_t(f.at), f.type, f.copies, f.languageBlock, f.destination.at,
                           f.destination.length, f.source.at, f.source.length});
    });
  } catch (const sis::Fault& f) {
    Refuse(name, f);
  }
  return p;
}

PackageFile FileCopy(const Package& p, std::size_t record, std::uint32_t copy) {
  const PackageRecord& r = p.records.at(record);
  const std::uint64_t size = sis::file_line::Size(r.copies);
  if (copy >= r.copies || r.at > p.bytes.size() || size > p.bytes.size() - r.at) {
    Damaged(p, Fill(Tr("tw", "нет копии %1 записи файла"), {std::to_string(copy)}));
  }
  sis::FileLine line;
  line.copies = r.copies;
  line.record = p.bytes.subspan(r.at, std::size_t(size));
  const sis::FileLine::Copy c = line.CopyAt(copy);
  PackageFile f;
  f.record = record;
  f.copy = copy;
  // Both lists are stored reversed, so copy i belongs to stored language i.
  f.language = r.languageBlock ? p.languages[copy] : 0;
  f.offset = c.offset;
  f.storedSize = c.storedSize;
  f.size = c.size;
  return f;
}

std::string Destination(const Package& p, const PackageRecord& r, std::size_t limit) {
  return Decode(p, r.destinationAt, r.destinationLength, limit);
}

std::string SourceName(const Package& p, const PackageRecord& r, std::size_t limit) {
  return Decode(p, r.sourceAt, r.sourceLength, limit);
}


std::vector<std::uint8_t> PackageFileData(const Package& p, const PackageFile& f) {
  if (f.offset > p.bytes.size() || f.storedSize > p.bytes.size() - f.offset) {
    Refuse(p.name, sis::Fault{Tr("tw", "данные файла выходят за конец файла"), sis::Fault::PastEnd});
  }
  const std::span<const std::uint8_t> stored = p.bytes.subspan(f.offset, f.storedSize);
  if (!p.compressed) {
    if (f.size != f.storedSize) Damaged(p, Fill(Tr("tw", "длины файла \"%1\" не сходятся"), {Destination(p, f)}));
    return {stored.begin(), stored.end()};
  }
  if (f.size > kMaxPackagedFileSize) {
    throw Error(Fill(Tr("tw", "Файл \"%1\" в пакете \"%2\" слишком велик: %3 байт, а допустимо не больше %4 МБ"),
                     {Destination(p, f), p.name, std::to_string(f.size), std::to_string(kMaxPackagedFileSize >> 20)}));
  }
  const auto broken = [&] { Damaged(p, Fill(Tr("tw", "данные файла \"%1\" не распаковываются"), {Destination(p, f)})); };
  if (f.size > kMaxInflateRatio * f.storedSize) broken();
  // One byte more than recorded: a stream that gives more than its size is caught, not cut. The
  // output starts small and doubles as the stream fills it, so a size the data does not back
  // costs no more than the data.
  const std::size_t room = f.size + 1;
  std::vector<std::uint8_t> out(std::min(room, std::max(kFirstOutput, 4 * stored.size())));
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw Error(Tr("tw", "Не хватает памяти для распаковки"));
  z.next_in = const_cast<Bytef*>(stored.data());
  z.avail_in = uInt(stored.size());
  int rc = Z_OK;
  for (;;) {
    z.next_out = out.data() + z.total_out;
    z.avail_out = uInt(out.size() - z.total_out);
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK) break;  // the end, or data that does not inflate
    if (z.avail_out > 0) break;  // the input is spent before the stream's end
    if (out.size() == room) break;  // more than recorded
    out.resize(std::min(room, 2 * out.size()));
  }
  const std::size_t got = z.total_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || got != f.size) broken();
  out.resize(f.size);
  return out;
}

std::optional<PackageFile> FindPackageFile(const Package& p, std::string_view suffix) {
  for (std::size_t i = 0; i < p.records.size(); ++i) {
    const PackageRecord& r = p.records[i];
    if (r.type == sis::kFileComponent || r.type == sis::kFileNull) continue;
    if (!DestinationEndsWith(p, r, suffix)) continue;
    std::uint32_t copy = 0;
    if (r.languageBlock) {
      const auto english = std::find(p.languages.begin(), p.languages.end(), sis::kLanguageEnglish);
      if (english != p.languages.end()) copy = std::uint32_t(english - p.languages.begin());
    }
    return FileCopy(p, i, copy);
  }
  return std::nullopt;
}

}  // namespace tw
