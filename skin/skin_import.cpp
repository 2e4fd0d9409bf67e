/*
 * Loads a skin from bytes or from a path. The content of the chosen file picks the route: a
 * package supplies both halves itself, while a PNG or a description is one half and the other is
 * looked for in the same folder. Each route ends in RecoverSkin, which needs a decoded sheet and a
 * parsed description. The path helpers build the partner's name and the quoted names that go into
 * error messages.
 */
#include "skin/skin_import.h"
#include "platform/i18n.h"

#include <optional>

#include "import/sheet_png.h"
#include "import/sis_package.h"
#include "platform/error.h"
#include "platform/fs.h"

namespace tw {

// The text is parsed before the PNG is decoded, so when both are bad the description's error is
// the one reported. No file name is passed on, as only bytes are known here.
ImportedSkin DecodeSkinPair(std::span<const std::uint8_t> png, std::span<const std::uint8_t> txt) {
  const SkinDescription description =
      ParseSkinDescription(std::string_view(reinterpret_cast<const char*>(txt.data()), txt.size()));
  return RecoverSkin(DecodeSheetPng(png), description);
}

namespace {

// Keeps the trailing slash so that a name can be appended directly: "a/b.txt" gives "a/", and a
// bare "b.txt" gives "./".
std::string Folder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}
std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
// Only the last extension goes: "a/b.c.png" gives "b.c". A dot in first place starts no extension,
// so ".txt" stays whole.
std::string Stem(const std::string& path) {
  const std::string name = NameOf(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
// The view borrows the bytes, so their buffer must outlive each use of it.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The sheet's errors, naming the file it came from (`file` quoted, as in a message).
Bitmap SheetOf(std::span<const std::uint8_t> png, const std::string& file) {
  try {
    return DecodeSheetPng(png);
  } catch (const Error& e) {
    throw Error(Fill(Tr("tw", "Лист скина %1: %2"), {file, e.what()}));
  }
}

// Reads the other half of a pair: the folder and stem of `path` with `extension` in place of its
// own. `name` is an output, set to the name found by ResolveName, for the caller's later messages.
// `what` arrives untranslated and goes through Tr here.
std::vector<std::uint8_t> Beside(const std::string& path, const char* extension, std::size_t limit, const char* what,
                                 std::string& name) {
  const std::string dir = Folder(path);
  name = fs::ResolveName(dir, Stem(path) + extension);
  if (!fs::IsFile(dir + name)) {
    throw Error(Fill(Tr("tw", "Рядом с файлом \"%1\" нет %2 \"%3\": скин - это пара siemens_iw.png и siemens_iw.txt"),
                     {NameOf(path), Tr("tw", what), Stem(path) + extension}));
  }
  return fs::ReadFileAtMost(dir + name, limit, Fill(Tr("tw", "Файл \"%1\" слишком велик для скина"), {name}));
}

}  // namespace

ImportedSkin ReadSkin(const std::string& path) {
  const std::string name = NameOf(path);
  // The kind is known only from the bytes, so the package limit applies to this first read.
  const std::vector<std::uint8_t> bytes =
      fs::ReadFileAtMost(path, kMaxPackageSize, Fill(Tr("tw", "Файл \"%1\" слишком велик для скина"), {name}));
  if (LooksLikePackage(bytes)) {
    // The reader's refusals name the package.
    const Package package = ReadPackage(bytes, name);
    const std::optional<PackageFile> png = FindPackageFile(package, "\\skins\\siemens_iw.png");
    const std::optional<PackageFile> txt = FindPackageFile(package, "\\skins\\siemens_iw.txt");
    if (!png || !txt) throw Error(Fill(Tr("tw", "В пакете \"%1\" нет скина: пары siemens_iw.png и siemens_iw.txt в папке skins"), {name}));
    // The sizes in the package's entries are checked before the data of either file is asked for.
    if (png->size > kMaxSheetPngSize || txt->size > kMaxDescriptionSize) throw Error(Fill(Tr("tw", "Скин в пакете \"%1\" слишком велик"), {name}));
    const std::vector<std::uint8_t> text = PackageFileData(package, *txt);
    const SkinDescription description = ParseSkinDescription(AsText(text), Fill(Tr("tw", "\"siemens_iw.txt\" из пакета \"%1\""), {name}));
    return RecoverSkin(SheetOf(PackageFileData(package, *png), Fill(Tr("tw", "\"siemens_iw.png\" из пакета \"%1\""), {name})), description);
  }
  if (LooksLikePng(bytes)) {
    // The picture is checked before its description is looked for.
    const Bitmap sheet = SheetOf(bytes, "\"" + name + "\"");
    std::string txtName;
    const std::vector<std::uint8_t> txt = Beside(path, ".txt", kMaxDescriptionSize, TrNoop("tw", "описания"), txtName);
    return RecoverSkin(sheet, ParseSkinDescription(AsText(txt), "\"" + txtName + "\""));
  }
  // Text is tried last, after both other kinds are ruled out. The size test comes first, so an
  // overlong file is refused without looking at its content.
  if (bytes.size() > kMaxDescriptionSize || !LooksLikeText(bytes)) {
    throw Error(Fill(Tr("tw", "Файл \"%1\" не открыть как скин: это не описание скина, не картинка PNG и не пакет .SIS"), {name}));
  }
  // Parsed before the sheet is looked for: a bad description is reported even when the PNG is
  // absent.
  const SkinDescription description = ParseSkinDescription(AsText(bytes), "\"" + name + "\"");
  std::string pngName;
  const std::vector<std::uint8_t> png = Beside(path, ".png", kMaxSheetPngSize, TrNoop("tw", "картинки"), pngName);
  return RecoverSkin(SheetOf(png, "\"" + pngName + "\""), description);
}

}  // namespace tw
