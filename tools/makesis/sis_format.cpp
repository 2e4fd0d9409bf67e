/*
 * Checks an old-format package against the length of its file and computes the checksums it
 * carries. ReadHeader comes first: the Header it returns holds the counts and offsets that
 * Languages, WalkLines and CheckTail start from. They get bytes through Source::Read, which tests
 * the range before viewing it, and test the strings and data a record points to with
 * Source::Inside alone, without reading them. The first thing wrong ends the work with a thrown
 * Fault. Nothing is kept between calls, but a view from the Source lasts only until the next one.
 */
#include "tools/makesis/sis_format.h"
#include "platform/i18n.h"

#include <algorithm>

namespace tw::sis {

namespace {

// Entry i is what byte i adds to the CRC after its eight shifts. For i = 1, 0x0100 reaches 0x8000
// after seven shifts; the eighth pushes the bit out and brings in the polynomial, giving 0x1021.
constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    // Bits shifted above the 16th stay in `crc` until this cast drops them; the loop tests only
    // bit 15, so they do not disturb it.
    table[i] = static_cast<std::uint16_t>(crc);
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

[[noreturn]] void Damaged(std::string text) { throw Fault{std::move(text), Fault::Damaged}; }

Span SpanAt(std::span<const std::uint8_t> record, std::size_t at) { return {U32(record, at), U32(record, at + 4)}; }

// Each list of n (length, pointer) pairs of the per-language texts: n lengths first, then n pointers.
void CheckTexts(Source& s, std::span<const std::uint8_t> record, std::uint64_t at, std::uint64_t n, const char* fault) {
  // The record must already hold 8 * n bytes from `at`, since U32 checks nothing. With n = 2 and
  // at = 12, the lengths are at 12 and 16 and the pointers at 20 and 24.
  for (std::uint64_t i = 0; i < n; ++i) {
    s.Inside(U32(record, std::size_t(at + 4 * n + 4 * i)), U32(record, std::size_t(at + 4 * i)), fault);
  }
}

}  // namespace

// The high byte of the running CRC, mixed with the next byte, picks the table entry. No bytes at
// all leave `crc` as it was, so an empty piece can be chained in freely.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
  for (std::uint8_t b : bytes) crc = std::uint16_t((crc << 8) ^ kCrcTable[((crc >> 8) ^ b) & 0xFF]);
  return crc;
}

std::uint32_t UidChecksum(std::uint32_t uid1, std::uint32_t uid2, std::uint32_t uid3) {
  std::array<std::uint8_t, 6> even{};
  std::array<std::uint8_t, 6> odd{};
  const std::uint32_t uids[3] = {uid1, uid2, uid3};
  for (int i = 0; i < 12; ++i) {
    // Takes the UIDs as the 12 bytes they occupy in the file, lowest byte first. 0x10003A12 is 12
    // 3A 00 10: 12 and 00 go to the even half, 3A and 10 to the odd.
    const auto byte = std::uint8_t(uids[i / 4] >> (8 * (i % 4)));
    (i % 2 == 0 ? even : odd)[i / 2] = byte;
  }
  return std::uint32_t(Crc16(even)) | (std::uint32_t(Crc16(odd)) << 16);
}

// Neither reader checks its range: the caller must know that the 2 or 4 bytes from `at` are there.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  // Bytes are widened before the shift because they would otherwise become int, where a high byte
  // of 0x80 or more shifted by 24 reaches the sign bit.
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// The two UIDs of a package end at byte 12, while the later format shows in its first 4 bytes,
// hence the two size tests. Fewer than 4 bytes are None.
Kind Sniff(std::span<const std::uint8_t> b) {
  if (b.size() >= 12) {
    const std::uint32_t uid2 = U32(b, header::kUid2);
    if ((uid2 == kUid2Wide || uid2 == kUid2Narrow) && U32(b, header::kUid3) == kUid3) return Kind::Package;
  }
  if (b.size() >= 4 && U32(b, header::kUid1) == kUid1Symbian9) return Kind::Symbian9;
  return Kind::None;
}

void Source::Inside(std::uint64_t at, std::uint64_t length, const char* fault) const {
  const std::uint64_t size = Size();
  // Compares by subtraction because at + length could wrap round. With a size of 100, at = 96 and
  // length 8 fail as 8 > 4; at = 100 with length 0 passes. The message is translated only here, so
  // callers pass it marked with TrNoop.
  if (at > size || length > size - at) throw Fault{Tr("tw", fault), Fault::PastEnd};
}

std::span<const std::uint8_t> Source::Read(std::uint64_t at, std::uint64_t length, const char* fault) {
  Inside(at, length, fault);
  return View(at, std::size_t(length));
}

Header ReadHeader(Source& s) {
  const std::uint64_t size = s.Size();
  if (size == 0) Damaged(Tr("tw", "файл пуст"));
  // Takes what there is, up to 100 bytes, so that a file cut short can still be recognised by its
  // UIDs.
  const std::span<const std::uint8_t> first = s.View(0, std::size_t(std::min<std::uint64_t>(size, kHeaderSize)));
  const Kind kind = Sniff(first);
  if (kind == Kind::Symbian9) throw Fault{Tr("tw", "пакет Symbian OS 9, а не Symbian OS 6"), Fault::Symbian9};
  // A file under 12 bytes cannot show its UIDs, so it is not called foreign: it falls through to
  // the message about being too short.
  if (kind == Kind::None && size >= 12) throw Fault{Tr("tw", "в заголовке нет UID пакета Symbian"), Fault::NotPackage};
  if (size < kHeaderSize) {
    throw Fault{Fill(Tr("tw", "файл короче заголовка пакета (%1 байт)"), {std::to_string(size)}), Fault::PastEnd};
  }
  Header h;
  // Copied because the view dies at the next read of the Source. By now the file is known to have
  // the full 100 bytes, so the array is filled.
  std::copy(first.begin(), first.end(), h.bytes.begin());
  const std::span<const std::uint8_t> b = h.bytes;
  // The phone refuses a package whose UID4 does not match.
  if (U32(b, header::kUidChecksum) != UidChecksum(U32(b, header::kUid1), U32(b, header::kUid2), U32(b, header::kUid3))) {
    Damaged(Tr("tw", "неверная контрольная сумма UID"));
  }
  h.wide = U32(b, header::kUid2) == kUid2Wide;
  h.languageCount = U16(b, header::kLanguageCount);
  h.lineCount = U16(b, header::kLineCount);
  h.requisiteCount = U16(b, header::kRequisiteCount);
  h.capabilityCount = U16(b, header::kCapabilityCount);
  h.options = U16(b, header::kOptions);
  h.compressed = !(h.options & kOptionNoCompress);
  h.languagesAt = U32(b, header::kLanguages);
  h.linesAt = U32(b, header::kLines);
  h.requisitesAt = U32(b, header::kRequisites);
  h.namesAt = U32(b, header::kNames);
  h.capabilitiesAt = U32(b, header::kCapabilities);
  if (h.languageCount == 0) Damaged(Tr("tw", "в пакете нет ни одного языка"));
  // Counts the file cannot hold are refused before anything is walked.
  s.Inside(h.languagesAt, 2 * std::uint64_t(h.languageCount), TrNoop("tw", "список языков выходит за конец файла"));
  // The shortest line is a bare 4-byte kind, so this is the least room the lines can take.
  s.Inside(h.linesAt, 4 * std::uint64_t(h.lineCount), TrNoop("tw", "строка пакета выходит за конец файла"));
  return h;
}

std::vector<std::uint16_t> Languages(Source& s, const Header& h) {
  const std::span<const std::uint8_t> list =
      s.Read(h.languagesAt, 2 * std::uint64_t(h.languageCount), TrNoop("tw", "список языков выходит за конец файла"));
  std::vector<std::uint16_t> out(h.languageCount);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = U16(list, 2 * i);
  return out;
}

FileLine::Copy FileLine::CopyAt(std::uint32_t i) const {
  // The three values lie in separate lists, and `i` must be below `copies`. For copy 1 of 2, the
  // stored length is at 32, the pointer at 40 and the original length at 48.
  return {U32(record, std::size_t(file_line::StoredLength(i))), U32(record, std::size_t(file_line::DataPointer(copies, i))),
          U32(record, std::size_t(file_line::OriginalLength(copies, i)))};
}

void WalkLines(Source& s, const Header& h, const std::function<void(const FileLine&)>& onFile) {
  // Lines vary in length and there is no table of them, so each record's size has to be worked out
  // to find where the next begins.
  std::uint64_t at = h.linesAt;
  const std::uint64_t languages = h.languageCount;
  for (std::uint32_t line = 0; line < h.lineCount; ++line) {
    const std::uint32_t kind = U32(s.Read(at, 4, TrNoop("tw", "строка пакета выходит за конец файла")), 0);
    switch (kind) {
      case kLineFile:
      case kLineLanguageFile: {
        FileLine f;
        f.index = line;
        f.at = at;
        f.languageBlock = kind == kLineLanguageFile;
        f.copies = f.languageBlock ? std::uint32_t(languages) : 1;
        // The record's size depends on the number of copies: 48 bytes for one, 60 for two. Up to
        // the call of onFile only Inside is used, which views nothing, so this view stays valid.
        f.record = s.Read(at, file_line::Size(f.copies), TrNoop("tw", "запись файла выходит за конец файла"));
        f.type = U32(f.record, file_line::kType);
        if (f.type > kLastFileType) Damaged(Fill(Tr("tw", "неизвестный вид файла %1"), {std::to_string(f.type)}));
        f.details = U32(f.record, file_line::kDetails);
        f.source = SpanAt(f.record, file_line::kSource);
        f.destination = SpanAt(f.record, file_line::kDestination);
        f.mime = SpanAt(f.record, std::size_t(file_line::Mime(f.copies)));
        s.Inside(f.source.at, f.source.length, TrNoop("tw", "имя файла выходит за конец файла"));
        s.Inside(f.destination.at, f.destination.length, TrNoop("tw", "путь файла выходит за конец файла"));
        // Wide text takes two bytes a unit, so an odd length would split the last one.
        if (h.wide && f.destination.length % 2) Damaged(Tr("tw", "путь файла нечётной длины"));
        s.Inside(f.mime.at, f.mime.length, TrNoop("tw", "тип MIME выходит за конец файла"));
        for (std::uint32_t i = 0; i < f.copies; ++i) {
          const FileLine::Copy c = f.CopyAt(i);
          s.Inside(c.offset, c.storedSize, TrNoop("tw", "данные файла выходят за конец файла"));
          if (!h.compressed && c.storedSize != c.size) {
            Damaged(Fill(Tr("tw", "у файла без сжатия записаны разные длины: %1 и %2 байт"),
                         {std::to_string(c.storedSize), std::to_string(c.size)}));
          }
        }
        onFile(f);
        // Uses the span's length and not its bytes, so it holds even if onFile has read from the
        // Source and ended the view.
        at += f.record.size();
        break;
      }
      case kLineOptions: {
        const std::uint64_t count = U32(s.Read(at + 4, 4, TrNoop("tw", "список вариантов выходит за конец файла")), 0);
        // Tested before the size is worked out, so the number of options alone cannot make the
        // record huge.
        if (count > kMaxOptions) {
          Damaged(Fill(Tr("tw", "слишком много вариантов (%1, а бывает не больше %2)"),
                       {std::to_string(count), std::to_string(kMaxOptions)}));
        }
        // The kind and count, then a length and a pointer for each option in each language, then
        // 16 more bytes. Two options in three languages take 8 + 48 + 16 = 72, the second option's
        // texts starting at 32.
        const std::uint64_t size = 8 + count * 8 * languages + 16;
        const std::span<const std::uint8_t> record = s.Read(at, size, TrNoop("tw", "список вариантов выходит за конец файла"));
        for (std::uint64_t o = 0; o < count; ++o) {
          CheckTexts(s, record, 8 + o * 8 * languages, languages, TrNoop("tw", "текст варианта выходит за конец файла"));
        }
        at += size;
        break;
      }
      case kLineIf:
      case kLineElseIf: {
        const std::uint64_t size = U32(s.Read(at + 4, 4, TrNoop("tw", "условие выходит за конец файла")), 0);
        // The condition is stepped over without being decoded; its size does not count the 8 bytes
        // of kind and size before it.
        s.Inside(at + 8, size, TrNoop("tw", "условие выходит за конец файла"));
        at += 8 + size;
        break;
      }
      case kLineElse:
      case kLineEndIf:
        at += 4;
        break;
      default:
        // With an unknown kind there is no telling how long the record is, so the walk cannot go
        // on to the next.
        Damaged(Fill(Tr("tw", "неизвестная запись вида %1"), {std::to_string(kind)}));
    }
  }
}

void CheckTail(Source& s, const Header& h) {
  const std::uint64_t languages = h.languageCount;
  std::uint64_t at = h.requisitesAt;
  for (unsigned i = 0; i < h.requisiteCount; ++i) {
    // A requisite has 12 fixed bytes before its names, so with two languages it takes 28.
    const std::span<const std::uint8_t> record = s.Read(at, 12 + 8 * languages, TrNoop("tw", "зависимость выходит за конец файла"));
    CheckTexts(s, record, 12, languages, TrNoop("tw", "имя зависимости выходит за конец файла"));
    at += record.size();
  }
  s.Inside(h.capabilitiesAt, 8 * std::uint64_t(h.capabilityCount), TrNoop("tw", "список возможностей выходит за конец файла"));
  const std::span<const std::uint8_t> names = s.Read(h.namesAt, 8 * languages, TrNoop("tw", "имя пакета выходит за конец файла"));
  CheckTexts(s, names, 0, languages, TrNoop("tw", "имя пакета выходит за конец файла"));
}

std::uint16_t FileChecksum(Source& s) {
  constexpr std::uint64_t kPiece = 1 << 16;
  const auto over = [&](std::uint64_t from, std::uint64_t to, std::uint16_t crc) {
    for (std::uint64_t at = from; at < to;) {
      // The last piece is whatever remains: for a file of 100000 bytes, the part after the
      // checksum is read as 65536 and then 34446.
      const std::uint64_t n = std::min(kPiece, to - at);
      crc = Crc16(s.View(at, std::size_t(n)), crc);
      at += n;
    }
    return crc;
  };
  const std::uint64_t size = s.Size();
  const std::uint64_t sumAt = std::min<std::uint64_t>(header::kChecksum, size);
  // The inner call covers bytes 0 to 15 and its result starts the outer one at byte 18. Both
  // bounds are held to the size, so a file of 17 bytes gives 16 bytes and then an empty range.
  return over(std::min<std::uint64_t>(header::kChecksum + 2, size), size, over(0, sumAt, 0));
}

}  // namespace tw::sis
