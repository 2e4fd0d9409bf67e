#pragma once
// For tests: a reader of Symbian OS 6.x packages written from the format description alone, with
// nothing of the writer's code, so that a shared mistake cannot hide.
#include <cstdint>
#include <string>
#include <vector>

namespace tw::sistest {

struct SisFile {
  std::uint32_t recordType = 0;
  std::uint32_t fileType = 0;
  std::uint32_t details = 0;
  std::u16string source;
  std::u16string destination;
  std::u16string mime;
  std::uint32_t storedLength = 0;
  std::uint32_t originalLength = 0;
  std::vector<std::uint8_t> data;  // inflated
};

struct SisRequisite {
  std::uint32_t uid = 0;
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint32_t variant = 0;
  std::u16string name;
};

struct SisPackage {
  std::uint32_t uid1 = 0, uid2 = 0, uid3 = 0, uid4 = 0;
  std::uint16_t installedLanguage = 0, installedFiles = 0, drive = 0, capabilities = 0;
  std::uint32_t installerVersion = 0;
  std::uint16_t options = 0, type = 0, major = 0, minor = 0;
  std::uint32_t variant = 0;
  std::uint32_t certificatesPointer = 0, signaturePointer = 0;
  std::uint32_t installedSpace = 0, maxInstalledSpace = 0;
  std::vector<std::uint16_t> languages;
  std::vector<SisFile> files;  // in stored order
  std::vector<SisRequisite> requisites;
  std::u16string name;
};

// Reads a package the way the phone would and checks it on the way: UID4 and the checksum
// recomputed, every pointer and length inside the file, sections and strings packed in the
// documented order, every file inflating to exactly its original length. Throws
// std::runtime_error naming the first fault.
SisPackage ReadSis(const std::vector<std::uint8_t>& bytes);

// CRC-16 (polynomial 0x1021, initial 0), bit by bit.
std::uint16_t ReferenceCrc(const std::uint8_t* data, std::size_t size, std::uint16_t crc = 0);

// Latin-1 text as UTF-16, to compare with what the reader decodes.
std::u16string Wide(const std::string& latin1);

}  // namespace tw::sistest
