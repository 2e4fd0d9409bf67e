#include "raster/jpeg.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/draw.h"

namespace tw {

namespace {

// What the decoder may use for its own buffers, on top of the bitmap it fills.
constexpr std::uint64_t kDecoderMemoryLimit = std::uint64_t(256) << 20;

const char kTruncated[] = "JPEG file is truncated";
const char kTooMuchMemory[] = "JPEG image needs too much memory to decode";

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so the library's pointer to it points at the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void SetMessage(ErrorManager& err, const char* text) {
  std::snprintf(err.message, sizeof err.message, "%s", text);
}

// Never returns: the library's state is left for jpeg_destroy_decompress, which is safe at any
// point. Only C frames and Decoder::Run's step lie between here and the setjmp.
void OnError(j_common_ptr cinfo) {
  auto& err = *reinterpret_cast<ErrorManager*>(cinfo->err);
  if (cinfo->err->msg_code == JERR_NO_BACKING_STORE) {
    // A whole-image buffer above max_memory_to_use.
    SetMessage(err, kTooMuchMemory);
  } else {
    err.message[0] = 0;
    (*cinfo->err->format_message)(cinfo, err.message);
    if (!err.message[0]) {
      std::snprintf(err.message, sizeof err.message, "JPEG error #%d", cinfo->err->msg_code);
    }
  }
  std::longjmp(err.jump, 1);
}

// The end of the file, or an end marker reached while a scan still lacks data, means the
// picture is cut short: the library would go on with grey, we stop instead. Other warnings
// (corrupt entropy data, a short restart interval) decode as far as they go.
bool CutShort(j_common_ptr cinfo) {
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF) return true;
  return code == JWRN_HIT_MARKER && cinfo->is_decompressor &&
         reinterpret_cast<j_decompress_ptr>(cinfo)->unread_marker == JPEG_EOI;
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output
  if (CutShort(cinfo)) {
    auto& err = *reinterpret_cast<ErrorManager*>(cinfo->err);
    SetMessage(err, kTruncated);
    std::longjmp(err.jump, 1);
  }
  ++cinfo->err->num_warnings;
}

// The decoder's buffers as it will allocate them: a progressive file keeps every coefficient of
// the picture (two bytes a sample); a sequential one a few bands of sample rows per component,
// with the rows above and below that smooth upsampling reads.
std::uint64_t DecoderBytes(const jpeg_decompress_struct& c) {
  std::uint64_t total = 0;
  for (int i = 0; i < c.num_components; ++i) {
    const jpeg_component_info& comp = c.comp_info[i];
    const std::uint64_t width = std::uint64_t(comp.width_in_blocks) * DCTSIZE;
    const std::uint64_t rows = c.progressive_mode
                                   ? std::uint64_t(comp.height_in_blocks) * DCTSIZE * sizeof(JCOEF)
                                   : std::uint64_t(comp.v_samp_factor) * DCTSIZE * 5;
    total += width * rows;
  }
  return total + std::uint64_t(c.image_width) * 4 * 4;  // colour conversion and our own rows
}

// Whether the file is too short for the blocks its header claims. Huffman coding spends at least
// one bit on each block's DC difference and, in a sequential scan, one more on its end of block,
// so a file of n bytes holds at most 4n blocks (8n progressive). A shorter file could only decode
// as the grey the library makes up after the data ends, and a tiny file claiming 60000 x 60000
// would keep the decoder busy for seconds doing so. Arithmetic coding has no such floor.
bool TooShortForBlocks(const jpeg_decompress_struct& c, std::uint64_t fileBytes) {
  if (c.arith_code || fileBytes == 0) return false;
  std::uint64_t blocks = 0;
  for (int i = 0; i < c.num_components; ++i) {
    blocks += std::uint64_t(c.comp_info[i].width_in_blocks) * c.comp_info[i].height_in_blocks;
  }
  return blocks > fileBytes * (c.progressive_mode ? 8 : 4);
}

std::uint8_t Scale(unsigned a, unsigned b) { return std::uint8_t((a * b + 127) / 255); }

class Decoder {
 public:
  Decoder() {
    cinfo_.err = jpeg_std_error(&err_.pub);
    err_.pub.error_exit = OnError;
    err_.pub.emit_message = OnMessage;
    Run([&] { jpeg_create_decompress(&cinfo_); });
  }
  ~Decoder() {
    jpeg_destroy_decompress(&cinfo_);
    if (file_) std::fclose(file_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  void FromMemory(std::span<const std::uint8_t> bytes) {
    Run([&] { jpeg_mem_src(&cinfo_, bytes.data(), static_cast<unsigned long>(bytes.size())); });
    fileBytes_ = bytes.size();
  }

  void FromFile(const std::string& path) {
    fs::Fd fd = fs::OpenRegularFile(path);
    file_ = ::fdopen(fd.get(), "rb");
    if (!file_) throw OpenError(path, errno);
    fd.release();
    struct stat st {};
    if (::fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode)) fileBytes_ = std::uint64_t(st.st_size);
    Run([&] { jpeg_stdio_src(&cinfo_, file_); });
  }

  // Reads up to the first scan and chooses the output: RGB, or CMYK that Row converts.
  void ReadHeader() {
    Run([&] { jpeg_read_header(&cinfo_, TRUE); });
    switch (cinfo_.jpeg_color_space) {
      case JCS_GRAYSCALE:
      case JCS_RGB:
      case JCS_YCbCr:
        cinfo_.out_color_space = JCS_RGB;
        break;
      case JCS_CMYK:
      case JCS_YCCK:
        cinfo_.out_color_space = JCS_CMYK;
        break;
      default:
        throw Error("JPEG colour space is not supported");
    }
    cinfo_.dct_method = JDCT_ISLOW;
    cinfo_.do_fancy_upsampling = TRUE;
    cinfo_.scale_num = 1;
    cinfo_.scale_denom = 1;
    cinfo_.mem->max_memory_to_use = long(kDecoderMemoryLimit);
    line_.resize(std::size_t(Width()) * (Cmyk() ? 4 : 3));
  }

  int Width() const { return int(cinfo_.image_width); }
  int Height() const { return int(cinfo_.image_height); }

  void CheckFullSize() const {
    if (!BitmapSizeAllowed(Width(), Height())) {
      throw Error("JPEG image is too large: " + std::to_string(Width()) + " x " +
                  std::to_string(Height()) + " pixels");
    }
  }

  // Arithmetic coding spends next to nothing on a run of empty blocks and its decoder goes on
  // past the data's end by design, so no file size bounds what a hostile file makes it do. Such
  // files are rare; they are held to the whole-picture limit even when scaled, which keeps the
  // work to a fraction of a second.
  void CheckArithmeticSize() const {
    if (cinfo_.arith_code) CheckFullSize();
  }

  void CheckMemory() const {
    if (DecoderBytes(cinfo_) > kDecoderMemoryLimit) throw Error(kTooMuchMemory);
  }

  // After the size and memory checks, whose errors tell more.
  void Start() {
    if (TooShortForBlocks(cinfo_, fileBytes_)) throw Error(kTruncated);
    Run([&] { jpeg_start_decompress(&cinfo_); });
  }

  // The next row as RGB; valid until the next call.
  const std::uint8_t* NextRow() {
    JSAMPROW row = line_.data();
    JDIMENSION got = 0;
    Run([&] { got = jpeg_read_scanlines(&cinfo_, &row, 1); });
    if (got != 1) throw Error(kTruncated);  // only a suspending source returns none
    if (!Cmyk()) return line_.data();
    // In place: pixel x's three bytes never reach past its own four.
    const bool inverted = cinfo_.saw_Adobe_marker;
    std::uint8_t* out = line_.data();
    for (std::size_t x = 0; x < std::size_t(Width()); ++x) {
      const std::uint8_t* p = &line_[x * 4];
      const unsigned c = p[0], m = p[1], y = p[2], k = p[3];
      if (inverted) {
        out[x * 3] = Scale(c, k), out[x * 3 + 1] = Scale(m, k), out[x * 3 + 2] = Scale(y, k);
      } else {
        out[x * 3] = Scale(255 - c, 255 - k), out[x * 3 + 1] = Scale(255 - m, 255 - k),
        out[x * 3 + 2] = Scale(255 - y, 255 - k);
      }
    }
    return line_.data();
  }

 private:
  bool Cmyk() const { return cinfo_.out_color_space == JCS_CMYK; }

  // One library call under the error manager. The step must hold nothing with a destructor, as
  // the library's longjmp skips its frame.
  template <class Step>
  void Run(Step&& step) {
    if (setjmp(err_.jump)) throw Error(err_.message);
    step();
  }

  jpeg_decompress_struct cinfo_{};  // zeroed, so destroying it is safe before creation succeeds
  ErrorManager err_{};
  std::FILE* file_ = nullptr;
  std::uint64_t fileBytes_ = 0;  // 0 when unknown (not a regular file)
  std::vector<std::uint8_t> line_;
};

Bitmap DecodeScaled(Decoder& d, int w, int h) {
  d.ReadHeader();
  if (w <= 0 || h <= 0) return Bitmap();
  Bitmap out(w, h);  // refuses a size beyond the bitmap limits
  d.CheckArithmeticSize();
  d.CheckMemory();
  const int srcW = d.Width(), srcH = d.Height();
  std::vector<std::size_t> columns(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) columns[x] = std::size_t(NearestSource(x, w, srcW)) * 3;
  d.Start();
  int y = 0;
  for (int sy = 0; y < h; ++sy) {
    const std::uint8_t* row = d.NextRow();
    if (NearestSource(y, h, srcH) != sy) continue;
    std::uint8_t* o = out.Row(y);
    for (int x = 0; x < w; ++x, o += 3) std::memcpy(o, row + columns[x], 3);
    for (++y; y < h && NearestSource(y, h, srcH) == sy; ++y) {
      std::memcpy(out.Row(y), out.Row(y - 1), std::size_t(w) * 3);
    }
  }
  // The rows below the last one sampled are never decoded; destroying the decoder aborts it.
  return out;
}

}  // namespace

Bitmap DecodeJpeg(std::span<const std::uint8_t> bytes) {
  Decoder d;
  d.FromMemory(bytes);
  d.ReadHeader();
  d.CheckFullSize();
  d.CheckMemory();
  Bitmap out(d.Width(), d.Height());
  d.Start();
  for (int y = 0; y < out.Height(); ++y) {
    std::memcpy(out.Row(y), d.NextRow(), std::size_t(out.Width()) * 3);
  }
  return out;
}

Bitmap DecodeJpegScaled(std::span<const std::uint8_t> bytes, int w, int h) {
  Decoder d;
  d.FromMemory(bytes);
  return DecodeScaled(d, w, h);
}

Bitmap LoadJpegFileScaled(const std::string& path, int w, int h) {
  Decoder d;
  d.FromFile(path);
  return DecodeScaled(d, w, h);
}

}  // namespace tw
