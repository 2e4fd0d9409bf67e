#pragma once
// What a package script says, as makesis builds it into an installation package (.SIS) for
// Symbian OS 6.x. Strings are kept as the script's 8-bit text (Latin-1); the writer widens them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::makesis {

// The longest destination path, in UTF-16 units. The phone's file names hold 256; one is kept
// spare so that no path this tool accepts is at the phone's very edge.
inline constexpr std::size_t kMaxDestinationLength = 255;
// The largest source file: the phone handles lengths as signed 32-bit numbers.
inline constexpr std::uint64_t kMaxFileSize = 0x7FFFFFFF;
// The header counts are 16-bit.
inline constexpr std::size_t kMaxRecords = 0xFFFF;

inline constexpr std::uint16_t kLanguageEnglish = 1;

struct Requisite {
  int line = 0;  // of the script, for messages
  std::uint32_t uid = 0;
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint32_t variant = 0;
  std::string name;
};

struct File {
  int line = 0;
  std::string source;       // as the script writes it; stored as the (informative) source name
  std::string localPath;    // where this system reads it from
  std::string destination;  // the full path on the phone, drive first
  std::vector<std::uint8_t> data;  // the source's bytes, once LoadSources has read them
};

struct Package {
  std::vector<std::uint16_t> languages;
  std::string name;
  std::uint32_t uid = 0;
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint32_t variant = 0;
  std::vector<Requisite> requisites;
  std::vector<File> files;  // in script order
};

}  // namespace tw::makesis
