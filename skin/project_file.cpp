#include "skin/project_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <set>

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"
#include "skin/cmd_colors.h"

namespace tw {

namespace {

[[noreturn]] void Damaged(const std::string& why) { throw Error("Файл проекта повреждён: " + why); }

constexpr const char* kHeader = "Taliwen project";

// The size each asset picture must have: that of the built-in one.
const std::array<std::pair<int, int>, kSkinFileCount>& AssetSizes() {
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
constexpr std::size_t kMaxStateSize = 4096;

std::string ZipMessage(zip_error_t* ze) {
  const char* text = zip_error_strerror(ze);
  return text ? text : "zip";
}

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Reads exactly `size` bytes of entry `index`; never more than `size` even if the stream goes on.
Bytes ReadEntry(zip_t* za, zip_uint64_t index, std::size_t size, const std::string& name) {
  std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(za, index, 0));
  if (!f) Damaged(name + ": " + zip_strerror(za));
  Bytes out(size + 1);
  std::size_t got = 0;
  while (got < out.size()) {
    const zip_int64_t n = zip_fread(f.get(), out.data() + got, out.size() - got);
    if (n < 0) Damaged(name + ": " + zip_file_strerror(f.get()));
    if (n == 0) break;
    got += std::size_t(n);
  }
  if (got != size) Damaged(name + ": размер не совпадает");
  // Reading to the end lets the library check the entry's CRC.
  std::uint8_t extra;
  if (zip_fread(f.get(), &extra, 1) != 0) Damaged(name + ": " + zip_file_strerror(f.get()));
  out.resize(size);
  return out;
}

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

std::int64_t Number(std::string_view token) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size() || v < INT32_MIN || v > INT32_MAX) {
    Damaged("число \"" + std::string(token) + "\"");
  }
  return v;
}

void CheckState(const SkinState& s) {
  if (s.DistinctButtons != 0 && s.DistinctButtons != 1) Damaged("DistinctButtons");
  if (s.SelectedButton < 1 || s.SelectedButton > 4) Damaged("SelectedButton");
  for (int i = 0; i < 4; ++i) {
    if (s.SkinStyle[i] < 0 || s.SkinStyle[i] >= int(ButtonFiles.size())) Damaged("SkinStyle");
  }
  for (int slot = 4; slot <= 5; ++slot) {
    if (s.SkinStyle[slot] < 0 || s.SkinStyle[slot] > 0xFFFFFF) Damaged("SkinStyle");
    const auto rgb = ColorComponents(s.SkinStyle[slot]);
    for (int c = 0; c < 3; ++c) {
      if (s.SkinStyle[slot + 2 + 2 * c] != rgb[c]) Damaged("SkinStyle");
    }
  }
  if (s.DialogColour > 0xFFFFFF) Damaged("DialogColour");
  if (!PositionsValid(s)) Damaged("объекты вне экрана или друг на друге");
  if (s.ObjectLeft[FileInfo] != kDefaultLeft[FileInfo] || s.ObjectTop[FileInfo] != kDefaultTop[FileInfo]) {
    Damaged("FileInfo");
  }
}

}  // namespace

std::string FormatProjectState(const SkinState& s) {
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
  return t;
}

SkinState ParseProjectState(std::string_view text) {
  if (text.size() > kMaxStateSize) Damaged(kProjectStateEntry);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  if (lines.empty()) Damaged(kProjectStateEntry);
  const auto head = Tokens(lines[0]);
  if (head.size() != 3 || std::string(head[0]) + " " + std::string(head[1]) != kHeader) Damaged("не проект Taliwen");
  if (Number(head[2]) != kProjectVersion) {
    throw Error("Проект записан версией формата " + std::string(head[2]) + ", эта программа знает версию " +
                std::to_string(kProjectVersion));
  }
  SkinState s;
  std::map<std::string, std::vector<std::int64_t>> values;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto t = Tokens(lines[i]);
    if (t.empty()) continue;
    const std::string key(t[0]);
    if (values.count(key)) Damaged("ключ " + key + " дважды");
    std::vector<std::int64_t> numbers;
    for (std::size_t k = 1; k < t.size(); ++k) numbers.push_back(Number(t[k]));
    values[key] = std::move(numbers);
  }
  auto take = [&](const std::string& key, std::size_t count) {
    const auto it = values.find(key);
    if (it == values.end() || it->second.size() != count) Damaged("ключ " + key);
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
  if (colour < 0 || colour > 0xFFFFFF) Damaged("DialogColour");
  s.DialogColour = Color(colour);
  if (!values.empty()) Damaged("ключ " + values.begin()->first);
  CheckState(s);
  return s;
}

Bytes EncodeProject(const SkinValue& skin) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (!buffer) throw Error(ZipMessage(&ze));
  zip_source_keep(buffer);
  struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
  };
  std::unique_ptr<zip_source_t, SourceFree> keep(buffer);
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
  if (!za) {
    zip_source_free(buffer);  // the reference the archive would have taken
    throw Error(ZipMessage(&ze));
  }
  std::unique_ptr<zip_t, ZipCloser> archive(za);

  const std::string state = FormatProjectState(skin.state);
  const std::time_t now = std::time(nullptr);
  auto add = [&](const char* name, const void* data, std::size_t size) {
    zip_source_t* s = zip_source_buffer(za, data, size, 0);
    if (!s) throw Error(zip_strerror(za));
    const zip_int64_t index = zip_file_add(za, name, s, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(s);
      throw Error(zip_strerror(za));
    }
    zip_file_set_mtime(za, zip_uint64_t(index), now, 0);
  };
  add(kProjectStateEntry, state.data(), state.size());
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (!skin.files[i]) throw Error("Нет файла " + std::string(AssetFileNames[i]));
    add(std::string(AssetFileNames[i]).c_str(), skin.files[i]->data(), skin.files[i]->size());
  }
  if (zip_close(za) != 0) throw Error(zip_strerror(za));  // the archive is discarded all the same
  archive.release();

  if (zip_source_open(buffer) != 0) throw Error("zip");
  Bytes out;
  std::uint8_t chunk[65536];
  for (;;) {
    const zip_int64_t n = zip_source_read(buffer, chunk, sizeof chunk);
    if (n < 0) {
      zip_source_close(buffer);
      throw Error("zip");
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  zip_source_close(buffer);
  return out;
}

SkinValue DecodeProject(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxProjectFileSize) Damaged("слишком большой файл");
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  if (!src) Damaged(ZipMessage(&ze));
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
  if (!za) {
    zip_source_free(src);
    const std::string why = ZipMessage(&ze);
    zip_error_fini(&ze);
    Damaged("это не архив проекта (" + why + ")");
  }
  std::unique_ptr<zip_t, ZipCloser> archive(za);

  std::map<std::string, std::size_t> known;  // name -> asset index, or kSkinFileCount for the state
  known[kProjectStateEntry] = kSkinFileCount;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) known[std::string(AssetFileNames[i])] = i;

  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0 || std::size_t(count) != known.size()) Damaged("не те файлы в архиве");
  struct Entry {
    zip_uint64_t index;
    std::size_t size;
  };
  std::map<std::size_t, Entry> entries;
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD)) {
      Damaged("запись " + std::to_string(i));
    }
    const std::string name = st.name;
    const auto it = known.find(name);
    if (it == known.end()) Damaged("лишний файл \"" + name + "\"");
    if (entries.count(it->second)) Damaged("файл \"" + name + "\" дважды");
    if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) Damaged(name + ": метод сжатия");
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) Damaged(name + ": шифр");
    const std::size_t bound =
        it->second == kSkinFileCount ? kMaxStateSize : MaxBmpSize(AssetSizes()[it->second].first, AssetSizes()[it->second].second);
    if (st.size > bound) Damaged(name + ": слишком большой");
    entries[it->second] = {i, std::size_t(st.size)};
  }

  SkinValue v;
  const Entry stateEntry = entries.at(kSkinFileCount);
  const Bytes stateText = ReadEntry(za, stateEntry.index, stateEntry.size, kProjectStateEntry);
  v.state = ParseProjectState(std::string_view(reinterpret_cast<const char*>(stateText.data()), stateText.size()));
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    const std::string name(AssetFileNames[i]);
    const Entry e = entries.at(i);
    const Bytes raw = ReadEntry(za, e.index, e.size, name);
    Bitmap picture;
    try {
      picture = DecodeBmp(raw);
    } catch (const Error&) {
      Damaged(name + ": не картинка BMP");
    }
    if (picture.Width() != AssetSizes()[i].first || picture.Height() != AssetSizes()[i].second) {
      Damaged(name + ": картинка не того размера");
    }
    // The working folder holds the plain 24-bit form, whatever wrote the entry.
    v.files[i] = EncodeBmp(picture);
  }
  return v;
}

void SaveProjectFile(const std::string& path, const SkinValue& skin) { fs::WriteFileReplacing(path, EncodeProject(skin)); }

SkinValue LoadProjectFile(const std::string& path) {
  fs::Fd fd = fs::OpenRegularFile(path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw OpenError(path, errno);
  if (std::uint64_t(st.st_size) > kMaxProjectFileSize) Damaged("слишком большой файл");
  Bytes bytes(std::size_t(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw OpenError(path, errno);
    if (n == 0) break;
    got += std::size_t(n);
  }
  bytes.resize(got);
  return DecodeProject(bytes);
}

std::string AutosaveFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return fs::WithSlash(state) + "taliwen/";
  const char* home = std::getenv("HOME");
  return fs::WithSlash(home && home[0] ? home : "/") + ".local/state/taliwen/";
}

void WriteAutosave(const std::string& path, const SkinValue& skin) {
  // Each missing folder on the way, private to the user.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (!fs::IsDirectory(folder)) fs::CreateDir(folder, 0700);
  }
  SaveProjectFile(path, skin);
}

void OpenProject(Editor& e, const std::string& path) {
  const SkinValue v = LoadProjectFile(path);
  PutSkin(e, v);
}

void NewProject(Editor& e) { PutSkin(e, DefaultSkin()); }

}  // namespace tw
