#pragma once
// Writing a Package as a Symbian OS 6.x installation package: a 100-byte header, the language,
// file, requisite and component name records, the string block (UTF-16LE, lengths in bytes) and
// one zlib stream per file. File records are stored in the reverse of the script's order, as the
// phone installs from the last record to the first.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tools/makesis/package.h"

namespace tw::makesis {

inline constexpr std::uint32_t kUid2 = 0x10003A12;  // release 6, wide strings
inline constexpr std::uint32_t kUid3 = 0x10000419;
inline constexpr std::uint32_t kInstallerVersion = 200;
inline constexpr std::uint16_t kOptionWide = 0x0001;
inline constexpr std::size_t kHeaderSize = 100;
inline constexpr std::size_t kFileRecordSize = 48;
inline constexpr std::size_t kRequisiteRecordSize = 20;
inline constexpr std::size_t kNameRecordSize = 8;

// CRC-16, polynomial 0x1021, initial value `crc`, not reflected, no final XOR. Passing the last
// result back continues over more bytes.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0);

// UID4 of the header from UID1..3: low half the CRC of their even bytes, high half of the odd.
std::uint32_t UidChecksum(std::uint32_t uid1, std::uint32_t uid2, std::uint32_t uid3);

// The install drive of the header: the one drive letter (lower case) that every destination
// names, else '!'. A package without files gets '!'.
char InstallDrive(const Package& package);

// Where everything goes, worked out in 64 bits so that nothing wraps.
struct Layout {
  std::uint64_t files = 0;       // the file records
  std::uint64_t requisites = 0;  // the requisite records
  std::uint64_t name = 0;        // the component name record
  std::uint64_t strings = 0;     // the string block
  std::uint64_t data = 0;        // the file data
  std::uint64_t end = 0;         // the size of the package
  std::uint64_t maxInstalled = 0;
};

// Lays out the package for files whose stored (compressed) and original sizes are given, in
// script order. Throws Error when an offset, a length or the installed space does not fit the
// format's 32 bits, or when a count does not fit its 16 bits.
Layout PlanLayout(const Package& package, std::span<const std::uint64_t> storedSizes,
                  std::span<const std::uint64_t> originalSizes);

// The package bytes. Compresses every File::data with zlib at its default level. Throws Error.
std::vector<std::uint8_t> WriteSis(const Package& package);

}  // namespace tw::makesis
