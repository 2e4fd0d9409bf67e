// What reading a package costs in memory, whatever its counts and sizes claim. Every allocation
// of this program goes through the counting operator new below, which also refuses to go past a
// budget, so a reader that would take gigabytes fails here at once with bad_alloc instead of
// taking them.
#include <malloc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "import/player_files.h"
#include "import/test_hand_packages.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "import/sheet_png.h"
#include "import/sis_package.h"
#include "skin/skin_import.h"

namespace {

std::atomic<std::size_t> live{0}, peak{0}, limit{0};

void* Allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const std::size_t size = malloc_usable_size(p);
  const std::size_t now = live.fetch_add(size) + size;
  const std::size_t cap = limit.load();
  if (cap && now > cap) {
    live.fetch_sub(size);
    std::free(p);
    throw std::bad_alloc();
  }
  for (std::size_t top = peak.load(); now > top && !peak.compare_exchange_weak(top, now);) {
  }
  return p;
}

void Release(void* p) noexcept {
  if (!p) return;
  live.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace tw {
namespace {

using testing::HandPackage;

// What `run` takes at most beyond what was held before, with no more than `budget` allowed.
// Returns -1 when it ran out.
long long PeakOf(std::size_t budget, const std::function<void()>& run) {
  const std::size_t base = live.load();
  peak = base;
  limit = base + budget;
  long long used = -1;
  try {
    run();
    used = (long long)(peak.load() - base);
  } catch (const std::bad_alloc&) {
  }
  limit = 0;
  return used;
}

std::string Repeat(std::string_view s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

class PackageMemory : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::string Write(const std::vector<std::uint8_t>& bytes) {
    fs::WriteFileReplacing(dir.path() + "p.SIS", bytes);
    return dir.path() + "p.SIS";
  }
};

// Two shapes a reported package took: one language block of every language with a long destination, and
// many records that share one very long destination. The reader keeps a small entry per line and
// compares the destinations where they lie, so the cost is the file and little more; the player's
// file still comes out whole.
TEST_F(PackageMemory, SharedDestinationsAndLanguageBlocksCostTheFileNotItsClaims) {
  const std::string aif = "the player's aif";
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    std::vector<std::uint16_t> languages(65535);
    for (std::size_t i = 0; i < languages.size(); ++i) languages[i] = std::uint16_t(i % 97 + 2);
    languages[40000] = 1;  // English, the copy taken
    HandPackage p(languages);
    const auto dest = p.Wide("e:\\" + Repeat("long", 4000) + "\\Mp3Player\\Mp3Player.aif");  // 32 KB
    const auto english = p.Data(aif), other = p.Data("another language");
    std::vector<HandPackage::Copy> copies(languages.size(), other);
    copies[40000] = english;
    p.File(dest, copies, 0, true);
    cases.push_back({"one block of 65535 languages, a 32 KB destination", p.Bytes()});
  }
  {
    HandPackage p;
    const auto dest = p.Wide(Repeat("d", 400000 - 24) + "\\Mp3Player\\Mp3Player.aif");
    const auto data = p.Data(aif);
    for (int i = 0; i < 20000; ++i) p.File(dest, {data});
    cases.push_back({"20,000 records sharing one 400,000-character destination", p.Bytes()});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write(c.bytes);
    const std::string target = dir.path() + "out/";
    fs::CreateDir(target);
    const long long used = PeakOf(2 * c.bytes.size() + (1u << 20), [&] {
      const PlayerFilesResult r = TakePlayerFiles(path, target, {});
      EXPECT_EQ(r.found, std::vector<std::string>{"Mp3Player.aif"});
    });
    EXPECT_GE(used, 0) << "ran out of a budget of twice the file (" << c.bytes.size() << " bytes)";
    RecordProperty(std::string("peak_per_file_byte_") + std::to_string(&c - cases.data()),
                   std::to_string(double(used) / double(c.bytes.size())));
    EXPECT_EQ(fs::ReadFile(target + "Mp3Player.aif"), std::vector<std::uint8_t>(aif.begin(), aif.end()));
  }
}

// A size the stored data cannot back is refused before anything is allocated for it, and one it
// might back costs only what the stream really gives before it fails. The skin's picture and
// the player's file each claim the most they may, over 680 records apiece.
TEST_F(PackageMemory, ClaimedSizesAreNotAllocatedBeforeTheDataProvesThem) {
  std::string noise(20000, '\0');
  std::uint32_t s = 1;
  for (char& c : noise) c = char((s = s * 1103515245u + 12345u) >> 24);
  const struct {
    const char* what;
    bool backed;  // the stored data is long enough to inflate to the claim
  } cases[] = {{"a few stored bytes", false}, {"a stream of 20 KB that ends early", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HandPackage p;
    // Deflate cannot shrink the noise, so the stream is about 20 KB: enough for 16 MB by deflate's
    // ratio, and it gives 20 KB.
    HandPackage::Copy aif = p.Data(c.backed ? noise : "x");
    HandPackage::Copy png = aif;
    aif.size = kMaxPackagedFileSize;
    png.size = kMaxSheetPngSize;
    for (int i = 0; i < 680; ++i) {
      p.File(p.Wide("e:\\system\\apps\\Mp3Player\\Mp3Player.aif"), {aif});
      p.File(p.Wide("e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png"), {png});
    }
    p.File(p.Wide("e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.txt"), {p.Data("text")});
    const std::vector<std::uint8_t> bytes = p.Bytes();
    const std::string path = Write(bytes);
    const long long used = PeakOf(bytes.size() + (1u << 20), [&] {
      EXPECT_THROW(TakePlayerFiles(path, dir.path() + "out/", {}), Error);
      EXPECT_THROW(ReadSkin(path), Error);
    });
    EXPECT_GE(used, 0) << "a claimed size was allocated";
    EXPECT_FALSE(fs::IsDirectory(dir.path() + "out/"));
  }
}

}  // namespace
}  // namespace tw
