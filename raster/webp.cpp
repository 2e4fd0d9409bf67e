/*
 * Decodes a WebP held whole in memory into a sampled Bitmap. LoadWebpFile reads the file, checks
 * its features against the memory budget, then lets the demuxer confirm that the container is
 * complete and find the EXIF and ICCP chunks. From there an animation goes through WebPAnimDecoder
 * and a still picture through WebPDecode, and both feed RGBA rows to the same ShownSampler. The
 * demuxer, the animation decoder and the chunk spans point into the file's bytes, so that buffer
 * must outlive them.
 */
#include "raster/webp.h"
#include "platform/i18n.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/exif.h"

namespace tw {

namespace {

struct DemuxFree {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct AnimFree {
  void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

// Turns a libwebp status into the message for the user and never returns. LoadWebpFile also passes
// statuses it picked itself; any status not named here reads as damage.
[[noreturn]] void Refuse(const std::string& path, VP8StatusCode status) {
  if (status == VP8_STATUS_NOT_ENOUGH_DATA) throw Error(Fill(Tr("tw", "Файл %1 обрезан: картинка WebP в нём не вся"), {path}));
  if (status == VP8_STATUS_OUT_OF_MEMORY) throw Error(Fill(Tr("tw", "Не хватает памяти для чтения картинки WebP из файла %1"), {path}));
  if (status == VP8_STATUS_UNSUPPORTED_FEATURE) {
    throw Error(Fill(Tr("tw", "Файл %1: такая картинка WebP не поддерживается"), {path}));
  }
  throw Error(Fill(Tr("tw", "Файл %1 повреждён: картинку WebP в нём не прочесть"), {path}));
}

// Returns the first chunk of that name, or an empty span when there is none.
std::span<const std::uint8_t> Chunk(WebPDemuxer* demux, const char* fourcc) {
  WebPChunkIterator it;
  if (!WebPDemuxGetChunk(demux, fourcc, 1, &it)) return {};
  const std::span<const std::uint8_t> bytes(it.chunk.bytes, it.chunk.size);
  WebPDemuxReleaseChunkIterator(&it);  // the bytes are the file's, which outlives this
  return bytes;
}

}  // namespace

bool StartsWebp(std::span<const std::uint8_t> head) {
  return head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WEBP", 4) == 0;
}

Bitmap LoadWebpFile(const std::string& path, const PictureTarget& target) {
  const std::uint64_t budget = PictureMemoryBudget();
  const std::vector<std::uint8_t> file =
      fs::ReadFileAtMost(path, budget, Fill(Tr("tw", "Файл %1 слишком велик для картинки WebP"), {path}));
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &features);
  if (status != VP8_STATUS_OK) Refuse(path, status);
  const std::uint64_t w = std::uint64_t(features.width), h = std::uint64_t(features.height);
  // The picture as decoded and the decoder's own planes; an animation also keeps the canvas
  // before the frame.
  const std::uint64_t need = ClaimedBytes(w * h, features.has_animation ? 12 : 8, file.size());
  if (need > budget) throw Error(TooLargeForMemory("WebP", path, w, h, need));

  const WebPData data = {file.data(), file.size()};
  // Starts as an error, so a demuxer that fails without reporting a state counts as damage.
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  // The partial form accepts an incomplete file and reports how far it got, which lets a cut file
  // be told from a broken one.
  const std::unique_ptr<WebPDemuxer, DemuxFree> demux(WebPDemuxPartial(&data, &state));
  if (!demux || state != WEBP_DEMUX_DONE) {
    Refuse(path, state == WEBP_DEMUX_PARSE_ERROR ? VP8_STATUS_BITSTREAM_ERROR : VP8_STATUS_NOT_ENOUGH_DATA);
  }
  const int orientation = TiffOrientation(Chunk(demux.get(), "EXIF"));
  const SrgbConversion colours(Chunk(demux.get(), "ICCP"));
  const bool transposes = OrientationTransposes(orientation);
  // The target is asked with the shown size, width and height swapped for a transposing
  // orientation; the sampler below takes the stored size and the turn.
  const PictureSize size = target.For(std::int64_t(transposes ? h : w), std::int64_t(transposes ? w : h));
  ShownSampler sampler(orientation, std::int64_t(w), std::int64_t(h), size.w, size.h);
  if (sampler.LastRow() < 0) return Bitmap();

  const std::size_t stride = std::size_t(w) * 4;
  if (features.has_animation) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) Refuse(path, VP8_STATUS_OUT_OF_MEMORY);
    // RGBA here is not multiplied by alpha, unlike what libtiff gives, so the rows go to the
    // sampler as they are.
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const std::unique_ptr<WebPAnimDecoder, AnimFree> anim(WebPAnimDecoderNew(&data, &options));
    if (!anim) Refuse(path, VP8_STATUS_BITSTREAM_ERROR);
    WebPAnimInfo info;
    // The rows below are stepped with w and h from the features; a canvas of another size would be
    // read at wrong offsets or past its end.
    if (!WebPAnimDecoderGetInfo(anim.get(), &info) || info.canvas_width != w || info.canvas_height != h) {
      Refuse(path, VP8_STATUS_BITSTREAM_ERROR);
    }
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    // The first call gives the first frame composed on the canvas. The canvas belongs to the
    // decoder, so the rows are sampled while anim is alive.
    if (!WebPAnimDecoderGetNext(anim.get(), &canvas, &timestamp) || !canvas) {
      // No frame at all means that the file ended before one; a frame that is there but does not
      // decode is damage.
      Refuse(path, WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT) == 0 ? VP8_STATUS_NOT_ENOUGH_DATA
                                                                        : VP8_STATUS_BITSTREAM_ERROR);
    }
    for (std::int64_t y = 0; y <= sampler.LastRow(); ++y) sampler.Put(y, canvas + std::size_t(y) * stride);
    return sampler.Finish(colours);
  }
  // Allocated only after the budget check above: a picture of 1000 by 1000 takes 4000000 bytes
  // here.
  std::vector<std::uint8_t> pixels(stride * std::size_t(h));
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) Refuse(path, VP8_STATUS_OUT_OF_MEMORY);
  config.output.colorspace = MODE_RGBA;
  // The decoder writes straight into pixels and does not own it, so freeing the output buffer
  // below leaves the rows intact.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels.data();
  config.output.u.RGBA.stride = int(stride);
  config.output.u.RGBA.size = pixels.size();
  const VP8StatusCode decoded = WebPDecode(file.data(), file.size(), &config);
  // Comes before the status check because Refuse throws, and the release would then be skipped.
  WebPFreeDecBuffer(&config.output);
  if (decoded != VP8_STATUS_OK) Refuse(path, decoded);
  // Rows after the last one the sampler wants are decoded but not handed over.
  for (std::int64_t y = 0; y <= sampler.LastRow(); ++y) sampler.Put(y, pixels.data() + std::size_t(y) * stride);
  return sampler.Finish(colours);
}

}  // namespace tw
