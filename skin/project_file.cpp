/*
 * Turns a skin into the bytes of a zip archive and back: one text entry holds the state, and each
 * skin file has a BMP entry. EncodeProject writes the text with FormatProjectState and builds the
 * archive in memory. DecodeProject checks the entry list and the declared sizes first, then reads
 * the state through ParseProjectState, then the pictures. The project path and the autosave name
 * travel inside the state text, so their escaping and token rules must match on both sides.
 * SaveProjectFile and LoadProjectFile add the disk, and OpenProject changes the document only
 * after a whole load has succeeded.
 */
#include "skin/project_file.h"
#include "platform/i18n.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/safe_save.h"
#include "raster/bmp.h"
#include "skin/cmd_colors.h"

namespace tw {

namespace {

// Does not return, so the code after a failed check may rely on what was checked, as `take` in
// ParseProjectState does with its iterator.
[[noreturn]] void Damaged(const std::string& why) { throw Error(Fill(Tr("tw", "Файл проекта повреждён: %1"), {why})); }

// Two words on purpose of the reader: ParseProjectState splits the first line at spaces and wants
// these two tokens and the version, three in all.
constexpr const char* kHeader = "Taliwen project";

// The size each asset picture must have: that of the built-in one.
const std::array<std::pair<int, int>, kSkinFileCount>& AssetSizes() {
  // Built at the first call and kept, so the built-in pictures are loaded once. If loading one
  // throws, nothing is kept and the next call tries again.
  static const auto sizes = [] {
    std::array<std::pair<int, int>, kSkinFileCount> s{};
    for (std::size_t i = 0; i < kSkinFileCount; ++i) {
      const Bitmap b = LoadBuiltinBitmap(AssetResourceNames[i]);
      s[i] = {b.Width(), b.Height()};
    }
    return s;
  }();
  return sizes;
}

// Room for any BMP variant of a w x h picture: 4 bytes a pixel, the largest header and palette.
std::size_t MaxBmpSize(int w, int h) { return std::size_t(w) * std::size_t(h) * 4 + 2048; }
// Room for the values and the longest path (PATH_MAX bytes) with every byte escaped as %XX.
constexpr std::size_t kMaxPathBytes = 4096;
// 1040 + 3 * 4096 = 13328 bytes. DecodeProject holds the entry's declared size to this before
// unpacking it, and ParseProjectState checks the text itself again.
constexpr std::size_t kMaxStateSize = 1024 + 16 + 3 * kMaxPathBytes;

// libzip's own texts are English and technical: say what is wrong in the user's words.
std::string ZipReason(int code) {
  switch (code) {
    case ZIP_ER_NOZIP: return Tr("tw", "это не архив zip");
    case ZIP_ER_CRC: return Tr("tw", "файл повреждён (не сходится контрольная сумма)");
    case ZIP_ER_EXISTS: return Tr("tw", "в архиве два файла с одним именем");
    case ZIP_ER_MEMORY: return Tr("tw", "не хватает памяти");
    case ZIP_ER_COMPNOTSUPP: return Tr("tw", "неизвестный способ сжатия");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return Tr("tw", "архив зашифрован");
    // These three and any code without a case of its own come out as plain "damaged".
    case ZIP_ER_EOF:
    case ZIP_ER_INCONS:
    case ZIP_ER_ZLIB:
    default: return Tr("tw", "файл повреждён");
  }
}
std::string ZipMessage(zip_error_t* ze) { return ZipReason(zip_error_code_zip(ze)); }
std::string ZipMessage(zip_t* za) { return ZipReason(zip_error_code_zip(zip_get_error(za))); }
std::string ZipMessage(zip_file_t* f) { return ZipReason(zip_error_code_zip(zip_file_get_error(f))); }

// A name out of the archive, fit to be shown: control characters, a NUL among them, and bytes
// that are not UTF-8 become "?", and a long one is cut.
std::string Shown(std::string_view raw) {
  std::string out;
  // The limit is tested before a whole character is added, so the result can reach 83 bytes (79
  // and a four-byte character), and the cut never splits a character.
  for (std::size_t i = 0; i < raw.size() && out.size() < 80;) {
    const auto c = static_cast<unsigned char>(raw[i]);
    // The length comes from the lead byte: 0xD0 >> 5 is 6, so two bytes; 0x90, a continuation byte
    // with no lead, gives 0 and becomes "?".
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= raw.size();
    for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(raw[i + k]) >> 6) == 2;
    if (ok && len == 1 && (c < 0x20 || c == 0x7F)) ok = false;
    if (ok) {
      out.append(raw.substr(i, len));
      i += len;
    } else {
      out += '?';
      // Steps over one byte, not the claimed length, so that a good character right after a broken
      // one is still shown.
      ++i;
    }
  }
  return out;
}

// Drops an archive without writing it. That suits reading, where there is nothing to write, and a
// throw in EncodeProject before zip_close has succeeded.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Reads exactly `size` bytes of entry `index`; never more than `size` even if the stream goes on.
Bytes ReadEntry(zip_t* za, zip_uint64_t index, std::size_t size, const std::string& name) {
  std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(za, index, 0));
  if (!f) Damaged(name + ": " + ZipMessage(za));
  // One byte more than declared, so that a longer stream fills it and fails the comparison below
  // instead of passing as if it ended there.
  Bytes out(size + 1);
  std::size_t got = 0;
  while (got < out.size()) {
    const zip_int64_t n = zip_fread(f.get(), out.data() + got, out.size() - got);
    if (n < 0) Damaged(name + ": " + ZipMessage(f.get()));
    if (n == 0) break;
    got += std::size_t(n);
  }
  if (got != size) Damaged(Fill(Tr("tw", "%1: размер не совпадает"), {name}));
  // Reading to the end lets the library check the entry's CRC.
  std::uint8_t extra;
  if (zip_fread(f.get(), &extra, 1) != 0) Damaged(name + ": " + ZipMessage(f.get()));
  out.resize(size);
  return out;
}

// Splits at runs of spaces; a line of spaces alone gives no tokens, and a tab does not separate.
// The views point into the caller's text and last only as long as it does.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> t;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) t.push_back(line.substr(start, i - start));
  }
  return t;
}

// Takes the whole token or throws: "12x" stops at the x, and from_chars accepts no leading "+".
// Holding the value to 32 bits here lets the later casts to int32_t lose nothing.
std::int64_t Number(std::string_view token, std::size_t line) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size() || v < INT32_MIN || v > INT32_MAX) {
    Damaged(Fill(Tr("tw", "%1, строка %2: не число"), {kProjectStateEntry, std::to_string(line)}));
  }
  return v;
}

// The project file an autosave belongs to, kept on one line whatever the name holds: every byte
// outside printable ASCII, and "%", as %XX.
std::string EscapePath(std::string_view path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    // The space (0x20) is escaped too, so "/a b" becomes "/a%20b" and stays one token for Tokens.
    // Escaping "%" itself keeps a literal one from being read back as the start of an escape.
    if (c <= 0x20 || c >= 0x7F || c == '%') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// Reverses EscapePath. The result must be an absolute path, with no NUL and shorter than
// kMaxPathBytes, or the project counts as damaged; `line` only serves the message.
std::string UnescapePath(std::string_view text, std::size_t line) {
  // Upper-case digits only, as EscapePath writes them: "%2f" is refused, "%2F" is not.
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      // Only what EscapePath leaves as it is, so that the name is written back the same length.
      if (static_cast<unsigned char>(text[i]) >= 0x7F) {
        Damaged(Fill(Tr("tw", "%1, строка %2: имя файла"), {kProjectStateEntry, std::to_string(line)}));
      }
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text. For "%41" at i = 0, 2 < 3 holds and the byte is 4 * 16
    // + 1 = 65, "A"; a text ending in "%4" gives -1 and is refused.
    const int hi = i + 2 < text.size() ? digit(text[i + 1]) : -1;
    const int lo = i + 2 < text.size() ? digit(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) Damaged(Fill(Tr("tw", "%1, строка %2: имя файла"), {kProjectStateEntry, std::to_string(line)}));
    out += char(hi * 16 + lo);
    i += 2;
  }
  if (out.empty() || out[0] != '/' || out.find('\0') != std::string::npos || out.size() >= kMaxPathBytes) {
    Damaged(Fill(Tr("tw", "%1, строка %2: имя файла"), {kProjectStateEntry, std::to_string(line)}));
  }
  return out;
}

constexpr const char* kProjectFileKey = "ProjectFile";
constexpr const char* kAutosaveKey = "Autosave";

// The allowed characters leave out the space and "/", so the name stays one token in the state
// text without escaping and carries no folder. The writer and the reader both use this test.
bool IsAutosaveToken(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
  });
}

// Checks what the numbers mean, since Number only knows their 32-bit range. Some become indexes
// later: DrawPreviews multiplies DistinctButtons into an index of ButtonFiles, so a value other
// than 0 or 1 could point past its end.
void CheckState(const SkinState& s) {
  if (s.DistinctButtons != 0 && s.DistinctButtons != 1) Damaged("DistinctButtons");
  if (s.SelectedButton < 1 || s.SelectedButton > 4) Damaged("SelectedButton");
  for (int i = 0; i < 4; ++i) {
    if (s.ButtonPicture(i) < 0 || s.ButtonPicture(i) >= int(ButtonFiles.size())) Damaged("SkinStyle");
  }
  for (const StyleColour c : {StyleColour::Text, StyleColour::Timer}) {
    if (s.ColourValue(c) < 0 || s.ColourValue(c) > 0xFFFFFF) Damaged("SkinStyle");
    // The parts kept for a colour must be the components of its value; a state where the two
    // disagree is refused.
    if (s.ColourParts(c) != ColorComponents(s.ColourValue(c))) Damaged("SkinStyle");
  }
  if (s.DialogColour > 0xFFFFFF) Damaged("DialogColour");
  if (!PositionsValid(s)) Damaged(Tr("tw", "объекты вне экрана или друг на друге"));
  // FileInfo is accepted at its default place only, unlike the other objects, which need only pass
  // PositionsValid.
  if (s.ObjectLeft[FileInfo] != kDefaultLeft[FileInfo] || s.ObjectTop[FileInfo] != kDefaultTop[FileInfo]) {
    Damaged("FileInfo");
  }
}

}  // namespace

// Writes the header with the version, then one key to a line. An empty project path or autosave
// name leaves its key out, and ParseProjectState gives an empty string back for it.
std::string FormatProjectState(const SkinState& s, const std::string& projectFile, const std::string& autosaveName) {
  std::string t = std::string(kHeader) + " " + std::to_string(kProjectVersion) + "\n";
  auto list = [&t](const char* key, const auto& values) {
    t += key;
    for (const auto v : values) {
      t += ' ';
      t += std::to_string(v);
    }
    t += "\n";
  };
  list("ObjectLeft", s.ObjectLeft);
  list("ObjectTop", s.ObjectTop);
  list("SkinStyle", s.SkinStyle);
  t += "DistinctButtons " + std::to_string(s.DistinctButtons) + "\n";
  t += "SelectedButton " + std::to_string(s.SelectedButton) + "\n";
  t += "DialogColour " + std::to_string(s.DialogColour) + "\n";
  if (!projectFile.empty()) t += std::string(kProjectFileKey) + " " + EscapePath(projectFile) + "\n";
  if (!autosaveName.empty()) {
    // Refused before anything is written: a name with a space, say, would give a text that
    // ParseProjectState rejects.
    if (!IsAutosaveToken(autosaveName)) throw Error(Fill(Tr("tw", "Автосохранение не записано: имя \"%1\""), {autosaveName}));
    t += std::string(kAutosaveKey) + " " + autosaveName + "\n";
  }
  return t;
}

// Works in two passes: the lines are gathered by key, in whatever order they stand, then `take`
// fetches each required key with its exact count. Unknown and repeated keys are refused. Either
// out pointer may be null when the caller does not want that string.
SkinState ParseProjectState(std::string_view text, std::string* projectFile, std::string* autosaveName) {
  if (text.size() > kMaxStateSize) Damaged(kProjectStateEntry);
  if (text.find('\0') != std::string_view::npos) Damaged(Fill(Tr("tw", "%1: не текст"), {kProjectStateEntry}));
  std::vector<std::pair<std::string_view, std::size_t>> lines;  // with its number in the text
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Lines ending in CR LF are read like those ending in LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Empty lines are counted though they are not kept, so the number in a message is the line's
    // real place in the text.
    ++number;
    if (!line.empty()) lines.emplace_back(line, number);
    start = end + 1;
  }
  if (lines.empty()) Damaged(kProjectStateEntry);
  const auto head = Tokens(lines[0].first);
  if (head.size() != 3 || std::string(head[0]) + " " + std::string(head[1]) != kHeader) Damaged(Tr("tw", "не проект Taliwen"));
  if (Number(head[2], lines[0].second) != kProjectVersion) {
    // Not Damaged, as the file may be whole and merely of another format version. The test comes
    // before the keys are read, because another version may hold keys unknown here.
    throw Error(Fill(Tr("tw", "Проект записан версией формата %1, эта программа знает версию %2"),
                     {head[2], std::to_string(kProjectVersion)}));
  }
  SkinState s;
  std::map<std::string, std::vector<std::int64_t>> values;
  std::optional<std::string> project, autosave;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto t = Tokens(lines[i].first);
    const std::size_t at = lines[i].second;
    if (t.empty()) continue;
    const std::string key(t[0]);
    static const std::set<std::string> known = {"ObjectLeft",     "ObjectTop",      "SkinStyle",  "DistinctButtons",
                                                "SelectedButton", "DialogColour", kProjectFileKey, kAutosaveKey};
    // What the text holds beyond the known keys is not shown: it may be anything.
    if (!known.count(key)) Damaged(Fill(Tr("tw", "%1, строка %2: неизвестный ключ"), {kProjectStateEntry, std::to_string(at)}));
    if (values.count(key) || (key == kProjectFileKey && project) || (key == kAutosaveKey && autosave)) {
      Damaged(Fill(Tr("tw", "%1, строка %2: ключ %3 дважды"), {kProjectStateEntry, std::to_string(at), key}));
    }
    if (key == kProjectFileKey) {
      if (t.size() != 2) Damaged(Fill(Tr("tw", "%1, строка %2: имя файла"), {kProjectStateEntry, std::to_string(at)}));
      project = UnescapePath(t[1], at);
      continue;
    }
    if (key == kAutosaveKey) {
      if (t.size() != 2 || !IsAutosaveToken(t[1])) {
        Damaged(Fill(Tr("tw", "%1, строка %2: имя автосохранения"), {kProjectStateEntry, std::to_string(at)}));
      }
      autosave = std::string(t[1]);
      continue;
    }
    std::vector<std::int64_t> numbers;
    for (std::size_t k = 1; k < t.size(); ++k) numbers.push_back(Number(t[k], at));
    values[key] = std::move(numbers);
  }
  // Hands over a key's numbers and removes them from the map. A missing key or a wrong count
  // throws, so the fixed loops and the [0] below stay in range.
  auto take = [&](const std::string& key, std::size_t count) {
    const auto it = values.find(key);
    if (it == values.end()) Damaged(Fill(Tr("tw", "нет ключа %1"), {key}));
    if (it->second.size() != count) Damaged(Fill(Tr("tw", "ключ %1: не столько чисел"), {key}));
    std::vector<std::int64_t> v = it->second;
    values.erase(it);
    return v;
  };
  const auto left = take("ObjectLeft", kObjectCount);
  const auto top = take("ObjectTop", kObjectCount);
  const auto style = take("SkinStyle", 12);
  for (int i = 0; i < kObjectCount; ++i) s.ObjectLeft[i] = std::int32_t(left[i]), s.ObjectTop[i] = std::int32_t(top[i]);
  for (int i = 0; i < 12; ++i) s.SkinStyle[i] = std::int32_t(style[i]);
  s.DistinctButtons = std::int32_t(take("DistinctButtons", 1)[0]);
  s.SelectedButton = std::int32_t(take("SelectedButton", 1)[0]);
  const std::int64_t colour = take("DialogColour", 1)[0];
  // Tested before the cast, while a negative number is still negative; CheckState looks only at
  // the upper bound.
  if (colour < 0 || colour > 0xFFFFFF) Damaged("DialogColour");
  s.DialogColour = Color(colour);
  CheckState(s);
  // Set only after the state has passed, so a throw from this function leaves the caller's strings
  // as they were.
  if (projectFile) *projectFile = project.value_or(std::string());
  if (autosaveName) *autosaveName = autosave.value_or(std::string());
  return s;
}

// Returns the finished archive as bytes, with no file involved. A skin file that is null throws,
// since a project without it could not be read back.
Bytes EncodeProject(const SkinValue& skin, const std::string& projectFile, const std::string& autosaveName) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (!buffer) throw Error(Fill(Tr("tw", "Проект не записан: %1"), {ZipMessage(&ze)}));
  // Makes a second reference: the archive takes one and gives it up when it is closed, and `keep`
  // holds the other so that the buffer can still be read after zip_close.
  zip_source_keep(buffer);
  struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
  };
  std::unique_ptr<zip_source_t, SourceFree> keep(buffer);
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
  if (!za) {
    zip_source_free(buffer);  // the reference the archive would have taken
    throw Error(Fill(Tr("tw", "Проект не записан: %1"), {ZipMessage(&ze)}));
  }
  std::unique_ptr<zip_t, ZipCloser> archive(za);

  const std::string state = FormatProjectState(skin.state, projectFile, autosaveName);
  const std::time_t now = std::time(nullptr);
  auto add = [&](const char* name, const void* data, std::size_t size) {
    // The last 0 leaves the data owned by the caller, and libzip does not copy it: `state` and the
    // skin's files must stay alive and unchanged until zip_close has read them.
    zip_source_t* s = zip_source_buffer(za, data, size, 0);
    if (!s) throw Error(Fill(Tr("tw", "Проект не записан: %1"), {ZipMessage(za)}));
    const zip_int64_t index = zip_file_add(za, name, s, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // zip_file_add takes the source over only when it succeeds; after a failure it is still ours
      // to free.
      zip_source_free(s);
      throw Error(Fill(Tr("tw", "Проект не записан: %1"), {ZipMessage(za)}));
    }
    zip_file_set_mtime(za, zip_uint64_t(index), now, 0);
  };
  add(kProjectStateEntry, state.data(), state.size());
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (!skin.files[i]) throw Error(Fill(Tr("tw", "Проект не записан: нет рабочего файла %1"), {AssetFileNames[i]}));
    add(std::string(AssetFileNames[i]).c_str(), skin.files[i]->data(), skin.files[i]->size());
  }
  if (zip_close(za) != 0) throw Error(Fill(Tr("tw", "Проект не записан: %1"), {ZipMessage(za)}));  // discarded all the same
  // A successful zip_close has already freed the archive, so ZipCloser must not discard it again.
  archive.release();

  // The archive is written into the buffer only by zip_close, so reading it back has to wait until
  // here. A read of 0 bytes marks its end.
  if (zip_source_open(buffer) != 0) throw Error(Tr("tw", "Проект не записан: не хватает памяти"));
  Bytes out;
  std::uint8_t chunk[65536];
  for (;;) {
    const zip_int64_t n = zip_source_read(buffer, chunk, sizeof chunk);
    if (n < 0) {
      zip_source_close(buffer);
      throw Error(Tr("tw", "Проект не записан: не хватает памяти"));
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  zip_source_close(buffer);
  return out;
}

// No entry is unpacked until the whole list has passed on names, duplicates, compression,
// encryption and declared sizes. `bytes` is read in place, not copied.
SkinValue DecodeProject(std::span<const std::uint8_t> bytes, std::string* projectFile, std::string* autosaveName) {
  if (bytes.size() > kMaxProjectFileSize) Damaged(Tr("tw", "слишком большой файл"));
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  if (!src) Damaged(ZipMessage(&ze));
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
  if (!za) {
    // A failed open does not take the source over, so it is freed here. The message is copied out
    // before the error it comes from is released.
    zip_source_free(src);
    const std::string why = ZipMessage(&ze);
    zip_error_fini(&ze);
    Damaged(why);
  }
  std::unique_ptr<zip_t, ZipCloser> archive(za);

  std::map<std::string, std::size_t> known;  // name -> asset index, or kSkinFileCount for the state
  known[kProjectStateEntry] = kSkinFileCount;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) known[std::string(AssetFileNames[i])] = i;

  const zip_int64_t count = zip_get_num_entries(za, 0);
  // With exactly this many entries, each of them known and none there twice, no name can be
  // missing; the entries.at calls below rely on that.
  if (count < 0 || std::size_t(count) != known.size()) Damaged(Tr("tw", "не те файлы в архиве"));
  struct Entry {
    zip_uint64_t index;
    std::size_t size;
  };
  std::map<std::size_t, Entry> entries;
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // ZIP_FL_ENC_RAW gives the name as the bytes stored in the archive, so it is compared without
    // any character set conversion.
    if (zip_stat_index(za, i, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD)) {
      Damaged(Fill(Tr("tw", "запись %1"), {std::to_string(i)}));
    }
    const std::string name = st.name;
    const auto it = known.find(name);
    if (it == known.end()) Damaged(Fill(Tr("tw", "лишний файл \"%1\""), {Shown(name)}));
    if (entries.count(it->second)) Damaged(Fill(Tr("tw", "в архиве два файла с одним именем \"%1\""), {name}));
    if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) Damaged(Fill(Tr("tw", "%1: метод сжатия"), {name}));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) Damaged(Fill(Tr("tw", "%1: шифр"), {name}));
    // Bounds the declared size before ReadEntry allocates by it; ReadEntry then holds the stream
    // to that size. A picture of 28 x 28, for example, may take 28 * 28 * 4 + 2048 = 5184 bytes.
    const std::size_t bound =
        it->second == kSkinFileCount ? kMaxStateSize : MaxBmpSize(AssetSizes()[it->second].first, AssetSizes()[it->second].second);
    if (st.size > bound) Damaged(Fill(Tr("tw", "%1: слишком большой"), {name}));
    entries[it->second] = {i, std::size_t(st.size)};
  }

  SkinValue v;
  const Entry stateEntry = entries.at(kSkinFileCount);
  const Bytes stateText = ReadEntry(za, stateEntry.index, stateEntry.size, kProjectStateEntry);
  v.state = ParseProjectState(std::string_view(reinterpret_cast<const char*>(stateText.data()), stateText.size()),
                              projectFile, autosaveName);
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    const std::string name(AssetFileNames[i]);
    const Entry e = entries.at(i);
    const Bytes raw = ReadEntry(za, e.index, e.size, name);
    Bitmap picture;
    try {
      // The size first: a small compressed file may claim a huge picture.
      if (BmpSize(raw) != AssetSizes()[i]) Damaged(Fill(Tr("tw", "%1: картинка не того размера"), {name}));
      picture = DecodeBmp(raw);
    } catch (const Error& e) {
      // Only the invalid-bitmap error is reworded, to name the entry. The wrong-size error thrown
      // just above is an Error too and must pass through as it is.
      if (std::string_view(e.what()) != kInvalidBitmap) throw;
      Damaged(Fill(Tr("tw", "%1: не картинка BMP"), {name}));
    }
    // The working folder holds the plain 24-bit form, whatever wrote the entry.
    v.files[i] = EncodeBmp(picture);
  }
  return v;
}

// The archive is complete in memory before SaveDocument is called, so a failed encoding never
// reaches the file.
void SaveProjectFile(const std::string& path, const SkinValue& skin, const std::string& projectFile) {
  fs::SaveDocument(path, EncodeProject(skin, projectFile));
}

SkinValue LoadProjectFile(const std::string& path, std::string* projectFile, std::string* autosaveName) {
  // What a killed save of this project left beside it goes when it is opened (a loop of links
  // fails the read below).
  try {
    // A failure here is swallowed: clearing leftovers must not keep the project from being opened.
    fs::RemoveStaleTemps(fs::FollowLinks(path));
  } catch (const Error&) {
  }
  // The limit already applies to the read; DecodeProject repeats it for bytes that did not come
  // through here.
  return DecodeProject(fs::ReadFileAtMost(path, kMaxProjectFileSize, Fill(Tr("tw", "Файл проекта повреждён: %1"), {Tr("tw", "слишком большой файл")})),
                       projectFile, autosaveName);
}

// The path and the autosave name stored in the file are not asked for here; only the skin reaches
// the document.
void OpenProject(Document& document, const std::string& path) {
  const SkinValue v = LoadProjectFile(path);
  PutSkin(document, v);
}

void NewProject(Document& document) { PutSkin(document, DefaultSkin()); }

}  // namespace tw
