#include "tools/makesis/test_sis_reader.h"

#include <zlib.h>

#include <stdexcept>

namespace tw::sistest {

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
  for (char c : latin1) out += char16_t(static_cast<unsigned char>(c));
  return out;
}

namespace {

[[noreturn]] void Fault(const std::string& what) { throw std::runtime_error(what); }

class Bytes {
 public:
  explicit Bytes(const std::vector<std::uint8_t>& b) : b_(b) {}

  void Inside(std::uint64_t at, std::uint64_t size, const std::string& what) const {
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
    return std::uint32_t(b_[at]) | (std::uint32_t(b_[at + 1]) << 8) | (std::uint32_t(b_[at + 2]) << 16) |
           (std::uint32_t(b_[at + 3]) << 24);
  }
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
    if (at != next) Fault(what + " starts at " + std::to_string(at) + ", expected " + std::to_string(next));
    next = at + size;
  }
};

std::u16string String(const Bytes& b, std::uint64_t record, Packing& packing, const std::string& what) {
  const std::uint32_t length = b.U32(record, what + " length");
  const std::uint32_t pointer = b.U32(record + 4, what + " pointer");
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
  const int rc = inflate(&z, Z_FINISH);
  const auto produced = z.total_out;
  const auto left = z.avail_in;
  inflateEnd(&z);
  if (rc != Z_STREAM_END) Fault(what + ": not one complete zlib stream (zlib " + std::to_string(rc) + ")");
  if (left != 0) Fault(what + ": " + std::to_string(left) + " stored bytes after the end of the stream");
  if (produced != outSize)
    Fault(what + ": inflates to " + std::to_string(produced) + " bytes, original length says " + std::to_string(outSize));
  out.resize(outSize);
  return out;
}

}  // namespace

SisPackage ReadSis(const std::vector<std::uint8_t>& bytes) {
  const Bytes b(bytes);
  b.Inside(0, 100, "header");
  SisPackage p;
  p.uid1 = b.U32(0x00, "UID1");
  p.uid2 = b.U32(0x04, "UID2");
  p.uid3 = b.U32(0x08, "UID3");
  p.uid4 = b.U32(0x0C, "UID4");
  std::uint8_t even[6], odd[6];
  for (int i = 0; i < 6; ++i) even[i] = bytes[2 * i], odd[i] = bytes[2 * i + 1];
  const std::uint32_t uid4 = ReferenceCrc(even, 6) | (std::uint32_t(ReferenceCrc(odd, 6)) << 16);
  if (p.uid4 != uid4) Fault("UID4 is " + std::to_string(p.uid4) + ", recomputed " + std::to_string(uid4));
  const std::uint16_t checksum = ReferenceCrc(b.At(0x12), bytes.size() - 0x12, ReferenceCrc(b.At(0), 0x10));
  if (b.U16(0x10, "checksum") != checksum) Fault("checksum does not match the file");

  const std::uint16_t languages = b.U16(0x12, "language count");
  const std::uint16_t files = b.U16(0x14, "file count");
  const std::uint16_t requisites = b.U16(0x16, "requisite count");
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
  const std::uint32_t filesAt = b.U32(0x34, "");
  const std::uint32_t requisitesAt = b.U32(0x38, "");
  p.certificatesPointer = b.U32(0x3C, "");
  const std::uint32_t nameAt = b.U32(0x40, "");
  p.signaturePointer = b.U32(0x44, "");
  const std::uint32_t capabilitiesAt = b.U32(0x48, "");
  p.installedSpace = b.U32(0x4C, "");
  p.maxInstalledSpace = b.U32(0x50, "");
  for (int i = 0x54; i < 0x64; ++i) {
    if (bytes[i] != 0) Fault("reserved header byte " + std::to_string(i) + " is not zero");
  }
  if (!(p.options & 0x0001)) Fault("strings are not wide; this reader reads release-6 packages only");
  if (p.options & 0x0008) Fault("data is not compressed; this reader expects zlib streams");
  if (languages != 1) Fault("this reader handles packages with one language");

  // The sections follow each other with no padding.
  if (languagesAt != 100) Fault("language records do not follow the header");
  b.Inside(languagesAt, 2ull * languages, "language records");
  for (int i = 0; i < languages; ++i) p.languages.push_back(b.U16(languagesAt + 2 * i, "language"));
  if (filesAt != languagesAt + 2ull * languages) Fault("file records do not follow the language records");
  b.Inside(filesAt, 48ull * files, "file records");
  if (requisitesAt != filesAt + 48ull * files) Fault("requisite records do not follow the file records");
  b.Inside(requisitesAt, 20ull * requisites, "requisite records");
  if (nameAt != requisitesAt + 20ull * requisites) Fault("component name record does not follow the requisites");
  b.Inside(nameAt, 8, "component name record");
  if (capabilitiesAt != nameAt) Fault("capabilities pointer differs from the component name pointer");

  Packing strings{nameAt + 8ull};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> data;  // pointer, stored length
  for (int i = 0; i < files; ++i) {
    const std::uint64_t r = filesAt + 48ull * i;
    const std::string what = "file record " + std::to_string(i);
    SisFile f;
    f.recordType = b.U32(r, what);
    f.fileType = b.U32(r + 4, what);
    f.details = b.U32(r + 8, what);
    f.source = String(b, r + 12, strings, what + " source");
    f.destination = String(b, r + 20, strings, what + " destination");
    f.storedLength = b.U32(r + 28, what);
    data.emplace_back(b.U32(r + 32, what), f.storedLength);
    f.originalLength = b.U32(r + 36, what);
    f.mime = String(b, r + 40, strings, what + " MIME type");
    p.files.push_back(std::move(f));
  }
  for (int i = 0; i < requisites; ++i) {
    const std::uint64_t r = requisitesAt + 20ull * i;
    SisRequisite q;
    q.uid = b.U32(r, "requisite");
    q.major = b.U16(r + 4, "requisite");
    q.minor = b.U16(r + 6, "requisite");
    q.variant = b.U32(r + 8, "requisite");
    q.name = String(b, r + 12, strings, "requisite " + std::to_string(i) + " name");
    p.requisites.push_back(std::move(q));
  }
  p.name = String(b, nameAt, strings, "component name");

  Packing packed{strings.next};
  for (int i = 0; i < files; ++i) {
    const std::string what = "file " + std::to_string(i) + " data";
    const auto [at, length] = data[i];
    b.Inside(at, length, what);
    packed.Expect(at, length, what);
    p.files[i].data = Inflate(b.At(at), length, p.files[i].originalLength, what);
  }
  if (packed.next != bytes.size())
    Fault(std::to_string(bytes.size() - packed.next) + " bytes after the last file's data");
  return p;
}

}  // namespace tw::sistest
