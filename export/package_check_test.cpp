/*
 * Damages a real package in one way per case and checks that PackageFault names that damage. Cases
 * aimed at the checks behind the checksum call Reseal afterwards, because PackageFault compares
 * the whole-file checksum before it walks the records and would otherwise stop there. The header
 * cases need no resealing, since the header is read before the checksum is compared.
 */
#include "export/package_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "export/test_ports.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "tools/makesis/sis_format.h"

namespace tw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian: the bytes 78 56 34 12 read as 0x12345678.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
// The whole-file checksum made right again after a change, so the check goes on to the records.
void Reseal(Bytes& b) {
  const std::span<const std::uint8_t> all(b);
  // The checksum's own bytes at 0x10 and 0x11 are left out: the CRC of the first 16 bytes is the
  // start value for the CRC of everything from 0x12 on.
  const std::uint16_t crc = sis::Crc16(all.subspan(0x12), sis::Crc16(all.first(0x10)));
  b[0x10] = std::uint8_t(crc);
  b[0x11] = std::uint8_t(crc >> 8);
}

TEST(PackageCheck, FindsEveryKindOfDamage) {
  testing::TempDir dir;
  const Bytes good = testing::RealPackage(dir.path());
  // The size also keeps the fixed offsets used below, up to 0x43, inside the package and makes the
  // cut to 60 bytes a real cut.
  ASSERT_GT(good.size(), 150u) << "build the makesis target";
  const std::size_t lines = Get32(good, 0x34);  // the file record comes first
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* fault;  // a part of the text; "" for a whole package
  } cases[] = {
      {"as the tool wrote it", [](Bytes&) {}, ""},
      {"empty", [](Bytes& b) { b.clear(); }, "файл пуст"},
      {"cut inside the header", [](Bytes& b) { b.resize(60); }, "короче заголовка пакета (60 байт)"},
      {"another UID3", [](Bytes& b) { b[8] ^= 1; }, "нет UID пакета Symbian"},
      {"UID checksum", [](Bytes& b) { b[12] ^= 1; }, "контрольная сумма UID"},
      {"a byte of the data", [](Bytes& b) { b.back() ^= 1; }, "контрольная сумма файла"},
      {"cut in the file's data", [](Bytes& b) { b.pop_back(); Reseal(b); }, "данные файла выходят за конец файла"},
      {"package lines beyond the end", [](Bytes& b) { Put32(b, 0x34, std::uint32_t(b.size()) - 2); Reseal(b); },
       "строка пакета выходит за конец файла"},
      {"a source name beyond the end", [&](Bytes& b) { Put32(b, lines + 16, 0xFFFFFFF0u); Reseal(b); },
       "имя файла выходит за конец файла"},
      {"a destination longer than the file", [&](Bytes& b) { Put32(b, lines + 20, std::uint32_t(b.size())); Reseal(b); },
       "путь файла выходит за конец файла"},
      {"an unknown record", [&](Bytes& b) { Put32(b, lines, 9); Reseal(b); }, "неизвестная запись вида 9"},
      {"the component name beyond the end", [](Bytes& b) { Put32(b, 0x40, 0x7FFFFFFF); Reseal(b); },
       "имя пакета выходит за конец файла"},
      {"a requisite beyond the end", [](Bytes& b) { Put32(b, 0x38, std::uint32_t(b.size()) - 4); Reseal(b); },
       "зависимость выходит за конец файла"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = good;
    c.damage(b);
    fs::WriteFileReplacing(dir.path() + "p.sis", b);
    const std::string fault = PackageFault(dir.path() + "p.sis");
    // The whole package needs an exact comparison, because find with an empty string succeeds on
    // every text.
    if (*c.fault == 0) {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
  }
  // A file that cannot be opened comes back as text too, not as an exception.
  EXPECT_NE(PackageFault(dir.path() + "missing.sis").find("нет такого файла"), std::string::npos);
}

}  // namespace
}  // namespace tw
