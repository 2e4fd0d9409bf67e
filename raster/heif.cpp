/*
 * Decodes the primary image of a HEIF file through libheif and samples it to the size the target
 * asks for. LoadHeifFile hands the library a set of callbacks over the open file, checks the
 * claimed size against the memory budget, and only then has the image decoded whole and its rows
 * passed to the sampler. Source is shared by the callbacks and the loader, which looks there for a
 * read error before it trusts the library's own account. Colours picks the conversion that is
 * applied when the sampler finishes.
 */
#include "raster/heif.h"
#include "platform/i18n.h"

#include <libheif/heif.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"

namespace tw {

namespace {

// What the decoder holds besides the picture itself: the coded planes and the codec's frames.
constexpr std::uint64_t kBytesPerPixel = 12;

// The size is taken once, when the file is opened, and bounds Seek and WaitForSize. The position
// is kept here because pread does not move the descriptor's own offset.
struct Source {
  int fd = -1;
  std::int64_t size = 0;
  std::int64_t position = 0;
  int readErrno = 0;
};

std::int64_t Position(void* user) { return static_cast<Source*>(user)->position; }

// Returns 0 only when the whole request was met. The end of the file and a read error both give 1,
// but only the error sets readErrno: with 40 bytes left and 100 asked, the first pread brings 40,
// the second 0, and readErrno stays 0.
int Read(void* data, std::size_t size, void* user) {
  auto& s = *static_cast<Source*>(user);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(s.fd, static_cast<char*>(data) + got, size - got, off_t(s.position));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) s.readErrno = errno;
      return 1;
    }
    got += std::size_t(n);
    s.position += n;
  }
  return 0;
}

int Seek(std::int64_t position, void* user) {
  auto& s = *static_cast<Source*>(user);
  // A position equal to the size is allowed, as seeking to the very end is valid; a read from
  // there then fails.
  if (position < 0 || position > s.size) return 1;
  s.position = position;
  return 0;
}

// The file is taken as complete, so the answer is given at once, with no waiting for more data.
heif_reader_grow_status WaitForSize(std::int64_t target, void* user) {
  return target <= static_cast<Source*>(user)->size ? heif_reader_grow_status_size_reached
                                                     : heif_reader_grow_status_size_beyond_eof;
}

// The 1 is the version of the reader interface; the functions follow in the order heif_reader
// declares them.
constexpr heif_reader kReader = {1, Position, Read, Seek, WaitForSize};

// These deleters let the loader throw at any step and still release what libheif has handed out so
// far.
struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageFree {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
struct NclxFree {
  void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
};

// The colours' conversion: the ICC profile, or nclx primaries with sRGB's transfer.
SrgbConversion Colours(const heif_image_handle* handle) {
  // An ICC profile goes before nclx. If it cannot be fetched, the nclx description is tried
  // instead.
  const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
  if (size > 0) {
    std::vector<std::uint8_t> icc(size);
    if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok) return SrgbConversion(icc);
  }
  heif_color_profile_nclx* raw = nullptr;
  const heif_error e = heif_image_handle_get_nclx_color_profile(handle, &raw);
  const std::unique_ptr<heif_color_profile_nclx, NclxFree> nclx(raw);  // handed out even with an error
  if (e.code != heif_error_Ok || !nclx) return {};
  const bool srgbPrimaries = nclx->color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                             nclx->color_primaries == heif_color_primaries_unspecified;
  // BT.709 primaries are sRGB's own, so there is nothing to convert. Other primaries are converted
  // only with sRGB's transfer curve, since the conversion below is built on that curve; the rest
  // get the default one.
  if (srgbPrimaries || nclx->transfer_characteristics != heif_transfer_characteristic_IEC_61966_2_1) return {};
  return SrgbConversion::WithSrgbCurve({nclx->color_primary_red_x, nclx->color_primary_red_y,
                                        nclx->color_primary_green_x, nclx->color_primary_green_y,
                                        nclx->color_primary_blue_x, nclx->color_primary_blue_y,
                                        nclx->color_primary_white_x, nclx->color_primary_white_y});
}

}  // namespace

bool StartsHeif(std::span<const std::uint8_t> head) {
  // The box starts with a four-byte size, then its type at 4 and the major brand at 8, hence the
  // 12 bytes. The compatible brands that may follow are not looked at.
  if (head.size() < 12 || std::memcmp(head.data() + 4, "ftyp", 4) != 0) return false;
  static const char* const kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif"};
  for (const char* brand : kBrands) {
    if (std::memcmp(head.data() + 8, brand, 4) == 0) return true;
  }
  return false;
}

Bitmap LoadHeifFile(const std::string& path, const PictureTarget& target) {
  // A local static is set up once per process, even when several threads load pictures together.
  static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
  (void)initialised;  // a failure shows in the reading below
  const fs::Fd fd = fs::OpenRegularFile(path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw OpenError(path, errno);
  // Declared before the context, so it is destroyed after it: the library holds a pointer to it
  // while the context lives.
  Source source{fd.get(), std::int64_t(st.st_size)};
  // Each path throws, so the code after a call to fail can rely on success. The order goes from
  // the surest cause to the vaguest: a read error would otherwise be reported as a damaged file.
  const auto fail = [&](const heif_error& e) {
    if (source.readErrno != 0) throw OpenError(path, source.readErrno);
    if (e.subcode == heif_suberror_End_of_data) throw Error(Fill(Tr("tw", "Файл %1 обрезан: картинка HEIF в нём не вся"), {path}));
    if (e.subcode == heif_suberror_Security_limit_exceeded) {
      throw Error(Fill(Tr("tw", "Картинка HEIF в файле %1 слишком велика"), {path}));
    }
    if (e.code == heif_error_Memory_allocation_error) {
      throw Error(Fill(Tr("tw", "Не хватает памяти для чтения картинки HEIF из файла %1"), {path}));
    }
    if (e.code == heif_error_Unsupported_filetype || e.code == heif_error_Unsupported_feature ||
        (e.code == heif_error_Decoder_plugin_error && e.subcode == heif_suberror_Unsupported_codec)) {
      throw Error(Fill(Tr("tw", "Файл %1: такая картинка HEIF не поддерживается (%2)"), {path, e.message}));
    }
    throw Error(Fill(Tr("tw", "Файл %1 повреждён: картинку HEIF в нём не прочесть (%2)"), {path, e.message}));
  };

  const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) throw Error(Fill(Tr("tw", "Не хватает памяти для чтения картинки HEIF из файла %1"), {path}));
  // The budget below decides, with the size in its message.
  heif_context_set_maximum_image_size_limit(context.get(), 1 << 20);
  heif_error e = heif_context_read_from_reader(context.get(), &kReader, &source, nullptr);
  if (e.code != heif_error_Ok) fail(e);
  heif_image_handle* rawHandle = nullptr;
  e = heif_context_get_primary_image_handle(context.get(), &rawHandle);
  if (e.code != heif_error_Ok) fail(e);
  const std::unique_ptr<heif_image_handle, HandleFree> handle(rawHandle);

  // As shown, after the irot and imir boxes; the coded size may differ by a crop.
  const std::int64_t w = heif_image_handle_get_width(handle.get()), h = heif_image_handle_get_height(handle.get());
  // The larger of the shown and coded sides is counted, as a crop does not make decoding cheaper:
  // 1000 x 800 shown out of 4000 x 3000 coded counts as 12 million pixels, which at 12 bytes each
  // is 144 million bytes.
  const std::int64_t codedW = std::max<std::int64_t>(w, heif_image_handle_get_ispe_width(handle.get()));
  const std::int64_t codedH = std::max<std::int64_t>(h, heif_image_handle_get_ispe_height(handle.get()));
  if (w <= 0 || h <= 0) fail({heif_error_Invalid_input, heif_suberror_Unspecified, "no size"});
  const std::uint64_t need = ClaimedBytes(ClaimedBytes(std::uint64_t(codedW), std::uint64_t(codedH)), kBytesPerPixel);
  if (need > PictureMemoryBudget()) throw Error(TooLargeForMemory("HEIF", path, std::uint64_t(w), std::uint64_t(h), need));

  const PictureSize size = target.For(w, h);
  ShownSampler sampler(1, w, h, size.w, size.h);
  // Nothing to sample, so the costly decoding is skipped.
  if (sampler.LastRow() < 0) return Bitmap();
  const SrgbConversion colours = Colours(handle.get());

  const std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) throw Error(Fill(Tr("tw", "Не хватает памяти для чтения картинки HEIF из файла %1"), {path}));
  // With the transformations applied, the decoded size matches the handle's width and height,
  // which the check after decoding requires.
  options->ignore_transformations = 0;
  // Deeper images are brought down to 8 bits a channel, to fit the four-byte RGBA pixels asked for
  // below.
  options->convert_hdr_to_8bit = 1;
  heif_image* rawImage = nullptr;
  e = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options.get());
  if (e.code != heif_error_Ok) fail(e);
  const std::unique_ptr<heif_image, ImageFree> image(rawImage);
  int stride = 0;
  const std::uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  // The sampler gets a bare pointer for each row, so the size and stride must be proved first: a
  // picture 101 wide needs a stride of at least 404 bytes.
  if (!pixels || heif_image_get_width(image.get(), heif_channel_interleaved) != w ||
      heif_image_get_height(image.get(), heif_channel_interleaved) != h || stride < w * 4) {
    fail({heif_error_Invalid_input, heif_suberror_Unspecified, "unexpected decoded size"});
  }
  // Rows are stepped by the stride, as the library may pad them beyond w * 4, and the loop ends at
  // the last row the output needs.
  for (std::int64_t y = 0; y <= sampler.LastRow(); ++y) sampler.Put(y, pixels + std::size_t(y) * std::size_t(stride));
  return sampler.Finish(colours);
}

}  // namespace tw
