#pragma once
// Writing a Package as a Symbian OS 6.x installation package, laid out as the SDK's makesis lays
// it out (tools/makesis/FORMAT.md): a 100-byte header, the languages, the package lines, the
// requisites, the capabilities, the component names, the string block and the file data. Every
// list is stored in the reverse of the script's order, languages included, as the phone reads
// them from the last to the first.
//
// The data is streamed: each source is compressed as it is read and written straight to the
// output, so memory does not grow with the package.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tools/makesis/package.h"
#include "tools/makesis/sis_format.h"

namespace tw::makesis {

inline constexpr std::uint32_t kUid2 = sis::kUid2Wide;  // release 6, wide strings
using sis::kUid2Narrow;
using sis::kUid3;
using sis::kInstallerVersion;
using sis::kHeaderSize;

std::string Hex(std::uint32_t v);

using sis::Crc16;
using sis::UidChecksum;

// The install drive of the header: the first character of every destination when they all
// share it, exactly as written, else '!'; 0 when no file line has a destination.
std::uint16_t InstallDrive(const Package& package);

// One source's data as stored, in stored order.
struct StoredSource {
  const Line* line = nullptr;
  const Source* source = nullptr;
  // The source name the record stores: "X:\MKS0\" and the file's own name, as the SDK's tool
  // names its working copy (a repeated name gets 0, 1, ... appended). Empty for FN.
  Text name;
};
std::vector<StoredSource> StoredOrder(const Package& package);

// Where everything goes, worked out in 64 bits so that nothing wraps.
struct Layout {
  std::uint64_t lines = 0;         // the package line records
  std::uint64_t requisites = 0;    // the requisite records
  std::uint64_t capabilities = 0;  // the capability records
  std::uint64_t names = 0;         // the component name record
  std::uint64_t strings = 0;       // the string block
  std::uint64_t data = 0;          // the file data
  std::uint64_t end = 0;           // the size of the package
  std::uint64_t maxInstalled = 0;  // what installing it takes at most
};

// Lays out the package for data of the given stored (compressed) and original sizes, one of
// each per StoredOrder entry. Throws Error when an offset, a length or the installed space
// does not fit the format's 32 bits, or a count its 16 bits.
Layout PlanLayout(const Package& package, std::span<const std::uint64_t> storedSizes,
                  std::span<const std::uint64_t> originalSizes);

// Hands a source's bytes to `sink` in pieces.
using Sink = std::function<void(const std::uint8_t* data, std::size_t size)>;
using Feed = std::function<void(const StoredSource& source, const Sink& sink)>;

// Reads each source from ResolveSources' path through fs::OpenRegularFile; text files (FT) are
// made UTF-16 LE as the phone shows them.
Feed FileFeed(const std::string& codePage);

struct Written {
  Layout layout;
  std::vector<std::uint64_t> storedSizes, originalSizes;  // per StoredOrder entry
};

// Writes the package into fd, an empty file open for reading and writing. Throws Error.
Written WriteSis(const Package& package, int fd, const Feed& feed);

}  // namespace tw::makesis
