/*
 * Parses a package held in memory into a SisPackage and throws at the first inconsistency it
 * meets. ReadSis recomputes the two stored check values, then walks the records with one cursor,
 * `r`, and compares each section's pointer with the place the cursor has reached. Strings lie
 * apart from their records, so one Packing passes through the helpers and demands that texts
 * follow each other in the order the records are read. File contents are only noted during the
 * walk and unpacked last, because their start is known once the last string is read.
 */
#include "tools/makesis/test_sis_reader.h"

#include <zlib.h>

#include <stdexcept>

namespace tw::sistest {

// Takes each byte from its highest bit down and applies the polynomial when the incoming bit
// differs from the one shifted out. Starting from 0, the single byte 0x01 gives 0x1021. Passing an
// earlier result as `crc` continues the sum over a second block.
std::uint16_t ReferenceCrc(const std::uint8_t* data, std::size_t size, std::uint16_t crc) {
  for (std::size_t i = 0; i < size; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool in = ((data[i] >> bit) & 1) != 0;
      const bool top = (crc & 0x8000) != 0;
      crc = std::uint16_t(crc << 1);
      if (in != top) crc ^= 0x1021;
    }
  }
  return crc;
}

std::u16string Wide(const std::string& latin1) {
  std::u16string out;
  // Where char is signed, 0xE9 would widen to 0xFFE9 without the cast to unsigned; with it the
  // result is 0x00E9.
  for (char c : latin1) out += char16_t(static_cast<unsigned char>(c));
  return out;
}

namespace {

[[noreturn]] void Fault(const std::string& what) { throw std::runtime_error(what); }

class Bytes {
 public:
  explicit Bytes(const std::vector<std::uint8_t>& b) : b_(b) {}

  void Inside(std::uint64_t at, std::uint64_t size, const std::string& what) const {
    // Written as a subtraction so that no sum can wrap. In a file of 100 bytes, 4 bytes at 96 pass
    // and 4 bytes at 98 fail, since only 2 remain.
    if (at > b_.size() || size > b_.size() - at)
      Fault(what + " at " + std::to_string(at) + " (+" + std::to_string(size) + ") is outside the file of " +
            std::to_string(b_.size()) + " bytes");
  }
  std::uint16_t U16(std::uint64_t at, const std::string& what) const {
    Inside(at, 2, what);
    return std::uint16_t(b_[at] | (b_[at + 1] << 8));
  }
  std::uint32_t U32(std::uint64_t at, const std::string& what) const {
    Inside(at, 4, what);
    // Each byte is widened before its shift, since a byte of 0x80 or more moved 24 places would
    // not fit a signed int.
    return std::uint32_t(b_[at]) | (std::uint32_t(b_[at + 1]) << 8) | (std::uint32_t(b_[at + 2]) << 16) |
           (std::uint32_t(b_[at + 3]) << 24);
  }
  // Does no check of its own: callers run Inside over the range first.
  const std::uint8_t* At(std::uint64_t at) const { return b_.data() + at; }
  std::size_t size() const { return b_.size(); }

 private:
  const std::vector<std::uint8_t>& b_;
};

// Strings and file data must follow each other with no gap, in the order the format gives;
// `next` is where the next one has to start.
struct Packing {
  std::uint64_t next = 0;
  void Expect(std::uint64_t at, std::uint64_t size, const std::string& what) {
    // An empty string or block still has to point at `next`. With next at 200, 12 bytes at 200
    // move it to 212, and a block at 214 is then a fault.
    if (at != next) Fault(what + " starts at " + std::to_string(at) + ", expected " + std::to_string(next));
    next = at + size;
  }
};

std::u16string String(const Bytes& b, std::uint64_t record, Packing& packing, const std::string& what) {
  const std::uint32_t length = b.U32(record, what + " length");
  const std::uint32_t pointer = b.U32(record + 4, what + " pointer");
  // The loop below takes two bytes a turn, so an odd length would make it read one byte past the
  // checked range.
  if (length % 2 != 0) Fault(what + " has an odd byte length " + std::to_string(length));
  b.Inside(pointer, length, what);
  packing.Expect(pointer, length, what);
  std::u16string s;
  for (std::uint32_t i = 0; i < length; i += 2) s += char16_t(b.At(pointer)[i] | (b.At(pointer)[i + 1] << 8));
  return s;
}

std::vector<std::uint8_t> Inflate(const std::uint8_t* in, std::uint32_t inSize, std::uint32_t outSize,
                                  const std::string& what) {
  std::vector<std::uint8_t> out(std::size_t(outSize) + 1);  // one spare byte shows a stream too long
  z_stream z{};
  if (inflateInit(&z) != Z_OK) Fault("inflateInit failed");
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = inSize;
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  // Z_FINISH asks for the whole stream in one call. A stream one byte too long fits the spare byte
  // and is caught by the count; a longer one runs out of room and fails by its return code.
  const int rc = inflate(&z, Z_FINISH);
  const auto produced = z.total_out;
  const auto left = z.avail_in;
  // Freed before the checks, as a Fault leaves by exception and would skip it; the totals are
  // copied out first.
  inflateEnd(&z);
  if (rc != Z_STREAM_END) Fault(what + ": not one complete zlib stream (zlib " + std::to_string(rc) + ")");
  if (left != 0) Fault(what + ": " + std::to_string(left) + " stored bytes after the end of the stream");
  if (produced != outSize)
    Fault(what + ": inflates to " + std::to_string(produced) + " bytes, original length says " + std::to_string(outSize));
  out.resize(outSize);
  return out;
}

std::u16string Narrow(const Bytes& b, std::uint64_t record, Packing& packing, const std::string& what) {
  const std::uint32_t length = b.U32(record, what + " length");
  const std::uint32_t pointer = b.U32(record + 4, what + " pointer");
  b.Inside(pointer, length, what);
  packing.Expect(pointer, length, what);
  std::u16string s;
  for (std::uint32_t i = 0; i < length; ++i) s += char16_t(b.At(pointer)[i]);
  return s;
}

// Per-language texts: all the lengths, then all the pointers.
std::vector<std::u16string> Texts(const Bytes& b, std::uint64_t at, int languages, Packing& packing,
                                  const std::string& what) {
  std::vector<std::u16string> texts;
  for (int k = 0; k < languages; ++k) {
    // With 2 languages the lengths lie at 0 and 4 and the pointers at 8 and 12. `at` is a copy, so
    // callers step past the record themselves.
    const std::uint32_t length = b.U32(at + 4ull * k, what);
    const std::uint32_t pointer = b.U32(at + 4ull * (languages + k), what);
    if (length % 2 != 0) Fault(what + " has an odd byte length");
    b.Inside(pointer, length, what);
    packing.Expect(pointer, length, what);
    std::u16string s;
    for (std::uint32_t i = 0; i < length; i += 2) s += char16_t(b.At(pointer)[i] | (b.At(pointer)[i + 1] << 8));
    texts.push_back(std::move(s));
  }
  return texts;
}

// A condition: its type, then its operands; strings and numbers take an 8-byte slot.
SisExpr Expression(const Bytes& b, std::uint64_t& at, std::uint64_t end, Packing& packing, int depth) {
  // Recursion goes as deep as the file says, so this limit keeps a damaged file from exhausting
  // the stack.
  if (depth > 200) Fault("condition nested deeper than any script writes");
  if (at + 4 > end) Fault("condition runs past its size");
  SisExpr e;
  e.type = b.U32(at, "condition");
  at += 4;
  int operands = 0;
  switch (e.type) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 10: operands = 2; break;
    case 8: case 9: case 11: operands = 1; break;
    case 12:
      if (at + 8 > end) Fault("condition runs past its size");
      e.string = String(b, at, packing, "condition string");
      at += 8;
      return e;
    case 13: case 14:
      if (at + 8 > end) Fault("condition runs past its size");
      e.value = b.U32(at, "condition");
      e.spare = b.U32(at + 4, "condition");
      at += 8;
      return e;
    default: Fault("unknown condition type " + std::to_string(e.type));
  }
  // Operands follow their operator directly and `at` moves on with each, so a two-operand type
  // over two numbers takes 4 + 12 + 12 = 28 bytes. Strings inside must be packed in this same
  // order.
  for (int i = 0; i < operands; ++i) e.args.push_back(Expression(b, at, end, packing, depth + 1));
  return e;
}

}  // namespace

SisPackage ReadSis(const std::vector<std::uint8_t>& bytes) {
  const Bytes b(bytes);
  // Covers the fixed header once, so the direct indexing of `bytes` and the subtraction of 0x12
  // from the size below stay in range.
  b.Inside(0, 100, "header");
  SisPackage p;
  p.uid1 = b.U32(0x00, "UID1");
  p.uid2 = b.U32(0x04, "UID2");
  p.uid3 = b.U32(0x08, "UID3");
  p.uid4 = b.U32(0x0C, "UID4");
  std::uint8_t even[6], odd[6];
  // UID4 is made from the 12 bytes of the first three UIDs: the CRC of the bytes at even offsets
  // is its low half, that of the odd offsets its high half.
  for (int i = 0; i < 6; ++i) even[i] = bytes[2 * i], odd[i] = bytes[2 * i + 1];
  const std::uint32_t uid4 = ReferenceCrc(even, 6) | (std::uint32_t(ReferenceCrc(odd, 6)) << 16);
  if (p.uid4 != uid4) Fault("UID4 is " + std::to_string(p.uid4) + ", recomputed " + std::to_string(uid4));
  // The sum runs over the whole file except its own two bytes at 0x10: the CRC of the first 16
  // bytes seeds the one from 0x12 on.
  const std::uint16_t checksum = ReferenceCrc(b.At(0x12), bytes.size() - 0x12, ReferenceCrc(b.At(0), 0x10));
  if (b.U16(0x10, "checksum") != checksum) Fault("checksum does not match the file");

  const int languages = b.U16(0x12, "language count");
  const int lines = b.U16(0x14, "package line count");
  const int requisites = b.U16(0x16, "requisite count");
  p.installedLanguage = b.U16(0x18, "");
  p.installedFiles = b.U16(0x1A, "");
  p.drive = b.U16(0x1C, "");
  p.capabilities = b.U16(0x1E, "");
  p.installerVersion = b.U32(0x20, "");
  p.options = b.U16(0x24, "");
  p.type = b.U16(0x26, "");
  p.major = b.U16(0x28, "");
  p.minor = b.U16(0x2A, "");
  p.variant = b.U32(0x2C, "");
  const std::uint32_t languagesAt = b.U32(0x30, "");
  const std::uint32_t linesAt = b.U32(0x34, "");
  const std::uint32_t requisitesAt = b.U32(0x38, "");
  p.certificatesPointer = b.U32(0x3C, "");
  const std::uint32_t namesAt = b.U32(0x40, "");
  p.signaturePointer = b.U32(0x44, "");
  const std::uint32_t capabilitiesAt = b.U32(0x48, "");
  p.installedSpace = b.U32(0x4C, "");
  p.maxInstalledSpace = b.U32(0x50, "");
  for (int i = 0x54; i < 0x64; ++i) {
    if (bytes[i] != 0) Fault("reserved header byte " + std::to_string(i) + " is not zero");
  }
  if (!(p.options & 0x0001)) Fault("strings are not wide; this reader reads release-6 packages only");
  const bool compressed = !(p.options & 0x0008);
  // Later code takes the first entry of per-language lists, which would be empty with no language.
  if (languages == 0) Fault("a package has at least one language");

  // The sections follow each other with no padding.
  if (languagesAt != 100) Fault("language records do not follow the header");
  b.Inside(languagesAt, 2ull * languages, "language records");
  for (int i = 0; i < languages; ++i) p.languages.push_back(b.U16(languagesAt + 2 * i, "language"));
  if (linesAt != languagesAt + 2ull * languages) Fault("package lines do not follow the language records");

  // The string area begins right behind the component name record, 8 bytes per language, though
  // the walk reaches that record last and checks namesAt only then.
  Packing strings{namesAt + 8ull * languages};
  struct Data {
    // An index and not a pointer, because p.lines can move its elements as it grows. It is taken
    // before the line is added, so p.lines.size() is the right value.
    std::size_t line;
    std::uint32_t at, length, original;
  };
  std::vector<Data> data;
  std::uint64_t r = linesAt;
  for (int i = 0; i < lines; ++i) {
    const std::string what = "package line " + std::to_string(i);
    SisLine l;
    l.kind = b.U32(r, what);
    r += 4;
    switch (l.kind) {
      case 0:
      case 1: {
        const int k = l.kind == 1 ? languages : 1;
        SisFile& f = l.file;
        f.recordType = l.kind;
        f.fileType = b.U32(r, what);
        f.details = b.U32(r + 4, what);
        f.source = String(b, r + 8, strings, what + " source");
        f.destination = String(b, r + 16, strings, what + " destination");
        r += 24;
        for (int j = 0; j < k; ++j) {
          // Three arrays of k words follow: stored lengths, data pointers, original lengths. For k
          // = 2 they start at 0, 8 and 16 and take 24 bytes.
          f.storedLengths.push_back(b.U32(r + 4ull * j, what));
          f.originalLengths.push_back(b.U32(r + 4ull * (2 * k + j), what));
          data.push_back({p.lines.size(), b.U32(r + 4ull * (k + j), what), f.storedLengths.back(), f.originalLengths.back()});
        }
        r += 12ull * k;
        f.mime = Narrow(b, r, strings, what + " MIME type");
        r += 8;
        f.storedLength = f.storedLengths.front();
        f.originalLength = f.originalLengths.front();
        break;
      }
      case 2: {
        const std::uint32_t count = b.U32(r, what);
        if (count > 128) Fault(what + " has " + std::to_string(count) + " options, more than 128");
        r += 4;
        for (std::uint32_t o = 0; o < count; ++o) {
          l.options.push_back(Texts(b, r, languages, strings, what + " option"));
          r += 8ull * languages;
        }
        for (int w = 0; w < 4; ++w) l.selected.push_back(b.U32(r + 4ull * w, what));
        r += 16;
        break;
      }
      case 3:
      case 4: {
        l.conditionSize = b.U32(r, what);
        r += 4;
        const std::uint64_t end = r + l.conditionSize;
        b.Inside(r, l.conditionSize, what + " condition");
        l.condition = Expression(b, r, end, strings, 0);
        // Expression never passes `end`, so a difference here means bytes left over.
        if (r != end) Fault(what + ": the condition is smaller than its size says");
        break;
      }
      case 5:
      case 6:
        break;
      default:
        Fault(what + " has the unknown kind " + std::to_string(l.kind));
    }
    p.lines.push_back(std::move(l));
  }
  if (requisitesAt != r) Fault("requisite records do not follow the package lines");
  for (int i = 0; i < requisites; ++i) {
    SisRequisite q;
    q.uid = b.U32(r, "requisite");
    q.major = b.U16(r + 4, "requisite");
    q.minor = b.U16(r + 6, "requisite");
    q.variant = b.U32(r + 8, "requisite");
    q.names = Texts(b, r + 12, languages, strings, "requisite " + std::to_string(i) + " name");
    q.name = q.names.front();
    p.requisites.push_back(std::move(q));
    r += 12 + 8ull * languages;
  }
  if (capabilitiesAt != r) Fault("capability records do not follow the requisites");
  for (int i = 0; i < p.capabilities; ++i) {
    p.capabilityList.emplace_back(b.U32(r, "capability"), b.U32(r + 4, "capability"));
    r += 8;
  }
  if (namesAt != r) Fault("component name record does not follow the capabilities");
  b.Inside(namesAt, 8ull * languages, "component name record");
  // Must come after the lines and requisites, since these names are the last texts in the string
  // area.
  p.names = Texts(b, namesAt, languages, strings, "component name");
  p.name = p.names.front();

  Packing packed{strings.next};
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::string what = "data " + std::to_string(i);
    const Data& d = data[i];
    SisFile& f = p.lines[d.line].file;
    b.Inside(d.at, d.length, what);
    // Runs for FN lines too: their pointer must equal the current place even though they add no
    // bytes.
    packed.Expect(d.at, d.length, what);
    if (f.fileType == 4) {  // FN: removed on uninstall, never stored
      if (d.length != 0 || d.original != 0) Fault(what + ": a file line FN carries data");
      f.datas.emplace_back();
    } else if (!compressed) {
      if (d.length != d.original) Fault(what + ": uncompressed data of another length than the original");
      f.datas.emplace_back(b.At(d.at), b.At(d.at) + d.length);
    } else {
      // An empty file is no exception: it needs a complete zlib stream that yields 0 bytes.
      f.datas.push_back(Inflate(b.At(d.at), d.length, d.original, what));
    }
  }
  if (packed.next != bytes.size())
    Fault(std::to_string(bytes.size() - packed.next) + " bytes after the last file's data");
  for (SisLine& l : p.lines) {
    if (l.kind > 1) continue;
    // Has to wait for the data loop, which fills datas; p.files then receives copies.
    l.file.data = l.file.datas.front();
    p.files.push_back(l.file);
  }
  return p;
}

}  // namespace tw::sistest
