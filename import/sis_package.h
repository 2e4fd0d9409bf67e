#pragma once
// Reading an installation package of Symbian OS 6 (the old .SIS format, tools/makesis/FORMAT.md)
// to take files out of it. The package is walked by the format's one walker
// (tools/makesis/sis_format.h), which checks every count, length and pointer against the file;
// what is kept is one small entry per file line, and nothing is decoded until it is asked for:
// the destinations are compared where they lie, and a file's data is inflated only when it is
// taken, growing as the stream proves it. So the memory the reader takes is bounded by the size
// of the file, not by what its counts and sizes claim, and a damaged or hostile package can only
// end in Error, which names the file.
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
// Destinations in messages are cut to this many characters, and "…" put after them.
inline constexpr std::size_t kQuotedDestinationLength = 200;

// A file line of the package: a plain file (one copy) or a language block (a copy per language).
struct PackageRecord {
  std::uint32_t at = 0;      // where the record lies in the package
  std::uint32_t type = 0;    // the file's type (FORMAT.md): 0 FF, 1 FT, 2 embedded package, 3 FR, 4 FN, 5 FM
  std::uint32_t copies = 1;  // 1 for a plain file, the number of languages for a language block
  bool languageBlock = false;
  std::uint32_t destinationAt = 0, destinationLength = 0;  // the stored strings, lengths in bytes
  std::uint32_t sourceAt = 0, sourceLength = 0;  // informative: the name of the file the package was made of
};

// One copy of a file: its record, its language, and where its stored data lies.
struct PackageFile {
  std::size_t record = 0;      // the index in Package::records
  std::uint32_t copy = 0;      // which copy of the record (stored order)
  std::uint32_t language = 0;  // the language of this copy in a language block; 0 for a plain file
  std::size_t offset = 0;      // the stored data: where it lies in the package and how long it is
  std::size_t storedSize = 0;
  std::size_t size = 0;  // the size once inflated
};

struct Package {
  std::span<const std::uint8_t> bytes;  // the whole package, which the reader does not own
  std::string name;                     // the file's name, for messages
  bool wide = true;                     // UTF-16 strings (else 8-bit, taken as Latin-1)
  bool compressed = true;
  std::vector<std::uint16_t> languages;
  std::vector<PackageRecord> records;  // the file lines, in stored order, embedded packages and FN included
};

// Checks the header (UIDs, their checksum) and every record; Error naming `name` otherwise. A
// package of Symbian OS 9, which this phone does not install, is refused as such. The package
// refers to `bytes`, which must outlive it.
Package ReadPackage(std::span<const std::uint8_t> bytes, const std::string& name);
// A temporary's bytes would be gone before the package is used.
Package ReadPackage(std::vector<std::uint8_t>&& bytes, const std::string& name) = delete;

// Copy `copy` of a record, as stored.
PackageFile FileCopy(const Package& package, std::size_t record, std::uint32_t copy);

// The destination as the package stores it, in UTF-8 ("e:\system\apps\..."), cut after `limit`
// characters with "…" put after it.
std::string Destination(const Package& package, const PackageRecord& record,
                        std::size_t limit = kQuotedDestinationLength);
inline std::string Destination(const Package& package, const PackageFile& file,
                               std::size_t limit = kQuotedDestinationLength) {
  return Destination(package, package.records[file.record], limit);
}

// The source name of the record, the same way: the maker's name of the file it packed.
std::string SourceName(const Package& package, const PackageRecord& record,
                       std::size_t limit = kQuotedDestinationLength);

// The file's data, inflated and checked against its recorded size; Error when it does not match.
// A size that its stored data cannot inflate to is refused before anything is allocated, and the
// output grows only as far as the stream really goes.
std::vector<std::uint8_t> PackageFileData(const Package& package, const PackageFile& file);

// The file whose destination ends with `suffix`, an ASCII backslash-separated tail such as
// "\mp3player\mp3player.aif", compared without regard to ASCII letter case. Of the copies of a
// language block, the English one when there is one, else the first stored. Of several records,
// the first stored. Embedded packages and FN records are not looked at.
std::optional<PackageFile> FindPackageFile(const Package& package, std::string_view suffix);

// True when the bytes begin like an installation package of Symbian: the old kind this reader
// takes, or a Symbian OS 9 one, which ReadPackage refuses by name.
bool LooksLikePackage(std::span<const std::uint8_t> bytes);

}  // namespace tw
