#pragma once
// For tests: a reader of Symbian OS 6.x packages written from the format description alone
// (tools/makesis/FORMAT.md), with nothing of the writer's code, so that a shared mistake cannot
// hide.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tw::sistest {

struct SisExpr {
  std::uint32_t type = 0;
  std::uint32_t value = 0;  // number or variable
  std::uint32_t spare = 0;  // the unused half of a number's slot
  std::u16string string;
  std::vector<SisExpr> args;
};

// A package line of the file kinds (0 a file, 1 a file per language); the per-language fields
// hold one entry per language, in stored order, and the plain ones the first of them.
struct SisFile {
  std::uint32_t recordType = 0;
  std::uint32_t fileType = 0;
  std::uint32_t details = 0;
  std::u16string source;
  std::u16string destination;
  std::u16string mime;  // stored 8-bit, widened here
  std::uint32_t storedLength = 0;
  std::uint32_t originalLength = 0;
  std::vector<std::uint8_t> data;  // inflated
  std::vector<std::uint32_t> storedLengths, originalLengths;
  std::vector<std::vector<std::uint8_t>> datas;
};

struct SisLine {
  std::uint32_t kind = 0;  // 0 file, 1 language file, 2 options, 3 IF, 4 ELSEIF, 5 ELSE, 6 ENDIF
  SisFile file;
  std::vector<std::vector<std::u16string>> options;  // per option, per language
  std::vector<std::uint32_t> selected;               // the four words after the options
  std::uint32_t conditionSize = 0;
  SisExpr condition;
};

struct SisRequisite {
  std::uint32_t uid = 0;
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint32_t variant = 0;
  std::u16string name;  // the first stored
  std::vector<std::u16string> names;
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
  std::vector<SisLine> lines;  // in stored order
  std::vector<SisFile> files;  // the file lines among them, in stored order
  std::vector<SisRequisite> requisites;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> capabilityList;  // key, value
  std::u16string name;  // the first stored
  std::vector<std::u16string> names;
};

// Reads a package the way the phone would and checks it on the way: UID4 and the checksum
// recomputed, every pointer and length inside the file, sections and strings packed in the
// documented order, every condition's size matching its expression, every file's data
// inflating to exactly its original length (stored as is with the no-compression option).
// Throws std::runtime_error naming the first fault.
SisPackage ReadSis(const std::vector<std::uint8_t>& bytes);

// CRC-16 (polynomial 0x1021, initial 0), bit by bit.
std::uint16_t ReferenceCrc(const std::uint8_t* data, std::size_t size, std::uint16_t crc = 0);

// Latin-1 text as UTF-16, to compare with what the reader decodes.
std::u16string Wide(const std::string& latin1);

}  // namespace tw::sistest
