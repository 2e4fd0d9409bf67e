#pragma once
// The old .SIS format of Symbian OS 6 to 8 (FORMAT.md) in one place: its constants, its CRC, where
// each field of a record lies, and one walk over the header and the package lines that checks
// every count, length and pointer against the file. The package tool writes by these constants;
// the program's package reader and the build's check of a written package walk by this walker,
// so what one of them takes the other takes too.
//
// The walker reads the file through a Source a record at a time, keeps nothing and decodes
// nothing: its cost is bounded by the file's size whatever the counts claim.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tw::sis {

inline constexpr std::uint32_t kUid2Wide = 0x10003A12;    // release 6, wide (UTF-16) strings
inline constexpr std::uint32_t kUid2Narrow = 0x1000006D;  // release 5 and narrow release 6
inline constexpr std::uint32_t kUid3 = 0x10000419;
// The first word of a Symbian OS 9 package (the later "SISX" format), which this phone does not install.
inline constexpr std::uint32_t kUid1Symbian9 = 0x10201A7A;
inline constexpr std::uint32_t kInstallerVersion = 200;
inline constexpr std::size_t kHeaderSize = 100;

// Header fields (FORMAT.md, "Header").
namespace header {
inline constexpr std::size_t kUid1 = 0x00, kUid2 = 0x04, kUid3 = 0x08, kUidChecksum = 0x0C, kChecksum = 0x10,
                             kLanguageCount = 0x12, kLineCount = 0x14, kRequisiteCount = 0x16, kInstallDrive = 0x1C,
                             kCapabilityCount = 0x1E, kInstallerVersion = 0x20, kOptions = 0x24, kType = 0x26,
                             kMajor = 0x28, kMinor = 0x2A, kVariant = 0x2C, kLanguages = 0x30, kLines = 0x34,
                             kRequisites = 0x38, kNames = 0x40, kCapabilities = 0x48, kMaxInstalled = 0x50;
}  // namespace header

inline constexpr std::uint16_t kOptionWide = 0x0001, kOptionNoCompress = 0x0008, kOptionShutdown = 0x0010;
inline constexpr std::uint16_t kLanguageEnglish = 1;
inline constexpr std::uint32_t kMaxOptions = 128;

// The kinds of package line.
enum : std::uint32_t { kLineFile = 0, kLineLanguageFile = 1, kLineOptions = 2, kLineIf = 3, kLineElseIf = 4,
                       kLineElse = 5, kLineEndIf = 6 };
// The kinds of file of a file line.
enum : std::uint32_t { kFileSimple = 0, kFileText = 1, kFileComponent = 2, kFileRun = 3, kFileNull = 4,
                       kFileMime = 5, kLastFileType = kFileMime };

// A file line with k sources (1 for kind 0, the number of languages for kind 1): the type, the
// details, the source name and the destination (length, pointer), then k stored lengths, k data
// pointers and k original lengths, then the MIME type (length, pointer).
namespace file_line {
inline constexpr std::size_t kType = 4, kDetails = 8, kSource = 12, kDestination = 20, kSizes = 28;
constexpr std::uint64_t Size(std::uint64_t k) { return 4 + 24 + 12 * k + 8; }
constexpr std::uint64_t StoredLength(std::uint64_t i) { return kSizes + 4 * i; }
constexpr std::uint64_t DataPointer(std::uint64_t k, std::uint64_t i) { return kSizes + 4 * k + 4 * i; }
constexpr std::uint64_t OriginalLength(std::uint64_t k, std::uint64_t i) { return kSizes + 8 * k + 4 * i; }
constexpr std::uint64_t Mime(std::uint64_t k) { return kSizes + 12 * k; }
}  // namespace file_line

// CRC-16, polynomial 0x1021, initial value `crc`, not reflected, no final XOR ("123456789" gives
// 0x31C3). Passing the last result back continues over more bytes.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0);

// UID4 of the header from UID1..3: low half the CRC of their even bytes, high half of the odd.
std::uint32_t UidChecksum(std::uint32_t uid1, std::uint32_t uid2, std::uint32_t uid3);

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at);
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at);

// What the first bytes say the file is.
enum class Kind { None, Package, Symbian9 };
Kind Sniff(std::span<const std::uint8_t> firstBytes);

// Why the walk stopped, in Russian words for the user (the callers add the file's name).
struct Fault {
  enum Cause {
    Damaged,     // a field that cannot be so
    PastEnd,     // something lies beyond the end of the file, as in a download cut short
    NotPackage,  // no UIDs of this format
    Symbian9,    // a package of the later format
  };
  std::string text;
  Cause cause = Damaged;
};

// The file the walker reads: the whole of it in memory, or read piece by piece.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::uint64_t Size() const = 0;
  // `length` bytes at `at`, which lie inside the file; valid until the next call.
  virtual std::span<const std::uint8_t> View(std::uint64_t at, std::size_t length) = 0;

  // Throws Fault{fault, PastEnd} unless [at, at + length) lies inside the file.
  void Inside(std::uint64_t at, std::uint64_t length, const char* fault) const;
  // Inside, then View.
  std::span<const std::uint8_t> Read(std::uint64_t at, std::uint64_t length, const char* fault);
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::span<const std::uint8_t> View(std::uint64_t at, std::size_t length) override {
    return bytes_.subspan(std::size_t(at), length);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

struct Header {
  std::array<std::uint8_t, kHeaderSize> bytes{};  // as they are
  bool wide = true;
  bool compressed = true;
  std::uint16_t languageCount = 0, lineCount = 0, requisiteCount = 0, capabilityCount = 0;
  std::uint16_t options = 0;
  std::uint32_t languagesAt = 0, linesAt = 0, requisitesAt = 0, namesAt = 0, capabilitiesAt = 0;
};

// The header: the UIDs and their checksum, the number of languages and where their list lies.
// A Symbian OS 9 package is its own Fault. The file's checksum is not held against it: the phone
// fills in fields of the header when it installs, so a package copied off a phone may rightly
// differ from it (the build's check compares it, FileChecksum).
Header ReadHeader(Source& source);

// The languages in stored order (the script's reversed).
std::vector<std::uint16_t> Languages(Source& source, const Header& h);

// A (length, pointer) pair of a record.
struct Span {
  std::uint32_t length = 0, at = 0;
};

// A file line as the walker passes it on. `record` views the record's bytes and is valid only
// during the call.
struct FileLine {
  std::uint32_t index = 0;  // the package line's number in stored order
  std::uint64_t at = 0;     // where the record lies
  std::uint32_t type = 0, details = 0;
  bool languageBlock = false;  // kind 1
  std::uint32_t copies = 1;    // k
  Span source, destination, mime;
  std::span<const std::uint8_t> record;

  struct Copy {
    std::uint32_t storedSize = 0, offset = 0, size = 0;
  };
  Copy CopyAt(std::uint32_t i) const;
};

// Walks the package lines. Each one lies in the file, is of a known kind, and so is a file's
// type; every string and every file's data lies in the file; a wide string has an even length;
// a file stored as it is has equal stored and original sizes; an options line has at most
// kMaxOptions options; a condition lies in the file. Calls onFile for each file line in stored
// order; throws Fault at the first that is not so.
void WalkLines(Source& source, const Header& h, const std::function<void(const FileLine&)>& onFile);

// The checks of a package this program's tool wrote, beyond the walk: the requisites, the
// capabilities and the component names lie in the file.
void CheckTail(Source& source, const Header& h);

// The CRC of the whole file but the two bytes of the checksum itself, read a piece at a time.
std::uint16_t FileChecksum(Source& source);

}  // namespace tw::sis
