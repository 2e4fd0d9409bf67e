#pragma once
// Reading an installation package of Symbian OS 6 (the old .SIS format, tools/makesis/FORMAT.md):
// every file record it carries, by destination, with the data taken out on demand. Every count,
// length and pointer is checked against the file before it is used, and the sizes are bounded,
// so a damaged or hostile package can only end in Error.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Larger packages are refused before they are read: the player with a skin is well under 1 MiB.
inline constexpr std::size_t kMaxPackageSize = 32u << 20;
// Larger files inside a package are refused before they are inflated.
inline constexpr std::size_t kMaxPackagedFileSize = 16u << 20;

struct PackageFile {
  std::string destination;  // as the package stores it, in UTF-8 ("e:\system\apps\...")
  std::uint32_t language = 0;  // the language of this copy in a language block; 0 for a plain file
  std::size_t offset = 0;      // the stored data: where it lies in the package and how long it is
  std::size_t storedSize = 0;
  std::size_t size = 0;        // the size once inflated
  bool compressed = true;
};

struct Package {
  std::span<const std::uint8_t> bytes;  // the whole package, which the reader does not own
  std::vector<std::uint16_t> languages;
  std::vector<PackageFile> files;  // in stored order; FN records and embedded packages left out
};

// Checks the header (UIDs, their checksum, the file's checksum) and every record; Error otherwise.
Package ReadPackage(std::span<const std::uint8_t> bytes);

// The file's data, inflated and checked against its recorded size; Error when it does not match.
std::vector<std::uint8_t> PackageFileData(const Package& package, const PackageFile& file);

// The file whose destination ends with `suffix` (a backslash-separated tail such as
// "\mp3player\mp3player.aif"), compared without regard to ASCII letter case. Of the copies of a
// language block, the English one when there is one, else the first stored.
const PackageFile* FindPackageFile(const Package& package, std::string_view suffix);

// True when the bytes begin like a package of this kind (UID2 and UID3).
bool LooksLikePackage(std::span<const std::uint8_t> bytes);

}  // namespace tw
