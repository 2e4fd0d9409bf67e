#include "raster/jpeg.h"
#include "platform/i18n.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/draw.h"
#include "raster/exif.h"

namespace tw {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
constexpr std::uint64_t kLeastBudget = 64 * kMiB;
constexpr std::uint64_t kUnknownMachineBudget = 256 * kMiB;

constexpr const char* kTruncated = TrNoop("tw", "Файл JPEG обрезан: картинка в нём не вся");

// A byte the way the message shows it, "0x%02x".
std::string Hex(unsigned long long byte) {
  static const char kHex[] = "0123456789abcdef";
  return std::string("0x") + kHex[(byte >> 4) & 15] + kHex[byte & 15];
}

// A message as the error handler leaves it, which must not allocate: its Russian template and
// the numbers that go in; translated and filled in once the handler has jumped out.
struct Message {
  const char* text = nullptr;
  unsigned long long args[4] = {};
  int count = 0;
  bool hex = false;  // bytes, shown as 0x1f
  std::string Text() const {
    std::string a[4];
    for (int i = 0; i < count; ++i) a[i] = hex ? Hex(args[i]) : std::to_string(args[i]);
    return Fill(Tr("tw", text), {a[0], a[1], a[2], a[3]});
  }
};

Message Say(const char* text, std::initializer_list<unsigned long long> args = {}, bool hex = false) {
  Message m;
  m.text = text;
  m.hex = hex;
  for (unsigned long long a : args) m.args[m.count++] = a;
  return m;
}

Message TooMuchMemoryMessage(unsigned w, unsigned h, std::uint64_t need, std::uint64_t budget) {
  const unsigned long long cap = budget / kMiB;
  if (need == 0) {
    return Say(TrNoop("tw", "Картинка JPEG %1 x %2 точек слишком велика: для её чтения нужно больше %3 МБ памяти"),
               {w, h, cap});
  }
  return Say(TrNoop("tw", "Картинка JPEG %1 x %2 точек слишком велика: для её чтения нужно %3 МБ памяти, а допустимо не "
                          "больше %4 МБ"),
             {w, h, (need + kMiB - 1) / kMiB, cap});
}

std::string TooMuchMemory(unsigned w, unsigned h, std::uint64_t need, std::uint64_t budget) {
  return TooMuchMemoryMessage(w, h, need, budget).Text();
}

// The library's message in Russian: the faults a user meets by name, the rest by number.
Message LibraryMessage(j_common_ptr cinfo) {
  const jpeg_error_mgr& e = *cinfo->err;
  const int* p = e.msg_parm.i;
  auto u = [](int v) { return static_cast<unsigned long long>(static_cast<unsigned>(v)); };
  switch (e.msg_code) {
    case JERR_INPUT_EMPTY:
      return Say(TrNoop("tw", "Файл JPEG пуст"));
    case JERR_NO_SOI:
      return Say(TrNoop("tw", "Файл не является картинкой JPEG: он начинается с байтов %1 %2"), {u(p[0]) & 255, u(p[1]) & 255},
                 true);
    case JERR_BAD_PRECISION:
      return Say(TrNoop("tw", "Картинки JPEG с точностью %1 бит на отсчёт не поддерживаются"), {u(p[0])});
    case JERR_SOF_UNSUPPORTED:
      return Say(TrNoop("tw", "Этот способ сжатия JPEG не поддерживается (маркер SOF %1)"), {u(p[0]) & 255}, true);
    case JERR_ARITH_NOTIMPL:
      return Say(TrNoop("tw", "Арифметическое кодирование JPEG не поддерживается"));
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
      return Say(TrNoop("tw", "Картинка JPEG слишком велика"));
    case JERR_EMPTY_IMAGE:
    case JERR_NO_IMAGE:
      return Say(TrNoop("tw", "В файле JPEG нет картинки"));
    case JERR_COMPONENT_COUNT:
      return Say(TrNoop("tw", "В файле JPEG слишком много цветовых каналов: %1"), {u(p[0])});
    case JERR_BAD_J_COLORSPACE:
    case JERR_CONVERSION_NOTIMPL:
      return Say(TrNoop("tw", "Цветовое пространство этого файла JPEG не поддерживается"));
    case JERR_OUT_OF_MEMORY:
      return Say(TrNoop("tw", "Не хватает памяти для чтения картинки JPEG"));
    case JERR_FILE_READ:
      return Say(TrNoop("tw", "Ошибка чтения файла JPEG"));
    case JERR_INPUT_EOF:
      return Say(kTruncated);
    default:
      return Say(TrNoop("tw", "Файл JPEG повреждён (ошибка libjpeg %1)"), {u(e.msg_code)});
  }
}

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so the library's pointer to it points at the whole
  std::jmp_buf jump;
  Message message;
  bool dataEnded = false;  // the source ran out and the library put in an end marker
  std::uint64_t budget = 0;  // for the message when the library itself finds it too small
  bool cancelled = false;  // the progress hook found the work called off
};

void SetMessage(ErrorManager& err, const char* text) { err.message = Say(text); }

// Never returns: the library's state is left for jpeg_destroy_decompress, which is safe at any
// point. Only C frames and Decoder::Run's step lie between here and the setjmp.
void OnError(j_common_ptr cinfo) {
  auto& err = *reinterpret_cast<ErrorManager*>(cinfo->err);
  if (cinfo->err->msg_code == JERR_NO_BACKING_STORE && cinfo->is_decompressor) {
    // A whole-image buffer above max_memory_to_use.
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    err.message = TooMuchMemoryMessage(d->image_width, d->image_height, 0, err.budget);
  } else if (err.dataEnded) {
    // Whatever the library found wrong after the file ended (a marker segment cut in two, no
    // scan at all) is the cut.
    SetMessage(err, kTruncated);
  } else {
    err.message = LibraryMessage(cinfo);
  }
  std::longjmp(err.jump, 1);
}

// An end marker, the file's or the one the library puts in where the file ends, reached while a
// scan still lacks data means the picture is cut short: the library would go on with grey, we
// stop instead. The Huffman decoder says so when it needs bits that are not there, also after a
// restart marker it did not find. The end of the file alone is no fault: a file without its
// closing marker ends there, and the Huffman decoder reads a little ahead of what it needs.
// Whole scans missing after the end are found once the file has been read (AllScansRead).
// Arithmetic decoding says nothing when its data runs out, so there the end of the file stays a
// cut. Other warnings (corrupt entropy data, a short restart interval) decode as far as they go.
bool CutShort(j_common_ptr cinfo, bool& dataEnded) {
  if (!cinfo->is_decompressor) return false;
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
      dataEnded = true;
      return d->arith_code;
    case JWRN_HIT_MARKER:
      return d->unread_marker == JPEG_EOI;
    default:
      return false;
  }
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output
  auto& err = *reinterpret_cast<ErrorManager*>(cinfo->err);
  if (CutShort(cinfo, err.dataEnded)) {
    SetMessage(err, kTruncated);
    std::longjmp(err.jump, 1);
  }
  ++cinfo->err->num_warnings;
}

// Which components a file's scans have covered so far, as the library reads them. The progress
// hook runs before each step of input while jpeg_start_decompress reads a file of several scans,
// so it sees every scan while that scan is read.
struct ScanWatch {
  jpeg_progress_mgr pub;  // first, as for the error manager
  unsigned components = 0;  // bit c: component c had a scan
  const CancelToken* cancel = nullptr;
};

void OnProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (const CancelToken* cancel = reinterpret_cast<ScanWatch*>(cinfo->progress)->cancel; cancel && cancel->IsCancelled()) {
    auto& err = *reinterpret_cast<ErrorManager*>(cinfo->err);
    err.cancelled = true;
    std::longjmp(err.jump, 1);
  }
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  auto& watch = *reinterpret_cast<ScanWatch*>(cinfo->progress);
  for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
    if (d->cur_comp_info[i]) watch.components |= 1u << (d->cur_comp_info[i]->component_index & 15);
  }
}

// Whether the scans read so far make the whole picture: a progressive file has brought every
// coefficient of every component to full precision, a sequential one has given each component
// its scan.
bool AllScansRead(const jpeg_decompress_struct& c, const ScanWatch& watch) {
  if (c.progressive_mode) {
    if (!c.coef_bits) return false;
    for (int ci = 0; ci < c.num_components; ++ci) {
      for (int k = 0; k < DCTSIZE2; ++k) {
        if (c.coef_bits[ci][k] != 0) return false;
      }
    }
    return true;
  }
  const unsigned all = (1u << c.num_components) - 1;
  return (watch.components & all) == all;
}

// Whether the library keeps every coefficient of the picture until its last scan: a progressive
// file, and a sequential one that gives its components scans of their own.
bool KeepsAllCoefficients(const jpeg_decompress_struct& c) {
  return c.progressive_mode || c.comps_in_scan < c.num_components;
}

// The decoder's buffers as it will allocate them: a few bands of sample rows per component, with
// the rows above and below that smooth upsampling reads, and, for a file of several scans, every
// coefficient of the picture (128 bytes a block, the blocks rounded up to whole sampling units as
// the library stores them).
std::uint64_t DecoderBytes(const jpeg_decompress_struct& c) {
  const bool coefficients = KeepsAllCoefficients(c);
  std::uint64_t total = 0;
  for (int i = 0; i < c.num_components; ++i) {
    const jpeg_component_info& comp = c.comp_info[i];
    const auto roundUp = [](std::uint64_t n, int unit) { return (n + unit - 1) / unit * unit; };
    const std::uint64_t width = std::uint64_t(comp.width_in_blocks) * DCTSIZE;
    total += width * std::uint64_t(comp.v_samp_factor) * DCTSIZE * 5;
    if (coefficients) {
      total += roundUp(comp.width_in_blocks, comp.h_samp_factor) * roundUp(comp.height_in_blocks, comp.v_samp_factor) *
               sizeof(JBLOCK);
    }
  }
  return total + std::uint64_t(c.image_width) * 4 * 4 + kMiB;  // colour conversion, our own rows, the tables
}

// Where each pixel of a w x h output comes from: nearest sampling of the picture as its
// orientation shows it, turned back into stored rows and columns. A line is an output row, or an
// output column when the orientation swaps the sides; every pixel of a line comes from one
// stored row, so the picture is still decoded a row at a time, top to bottom.
struct Sampling {
  bool transposed = false;
  bool rowsReversed = false;    // the lines take the stored rows bottom first
  bool plainRows = false;       // each line is a whole stored row, as it is stored
  std::vector<int> lineRow;     // for each line, its stored row
  std::vector<std::size_t> along;  // for each pixel along a line, its stored column's byte offset

  Sampling(int orientation, int srcW, int srcH, int w, int h) {
    transposed = OrientationTransposes(orientation);
    rowsReversed = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
    const bool columnsReversed =
        orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    const int lines = transposed ? w : h, length = transposed ? h : w;
    plainRows = !transposed && !columnsReversed && length == srcW;
    lineRow.resize(std::size_t(lines));
    along.resize(std::size_t(length));
    for (int i = 0; i < lines; ++i) {
      const int r = NearestSource(i, lines, srcH);
      lineRow[std::size_t(i)] = rowsReversed ? srcH - 1 - r : r;
    }
    for (int j = 0; j < length; ++j) {
      const int c = NearestSource(j, length, srcW);
      along[std::size_t(j)] = std::size_t(columnsReversed ? srcW - 1 - c : c) * 3;
    }
  }
};

// Whether the file is too short to hold the blocks its header claims, and so cannot be a whole
// picture. Huffman coding spends at least one bit on each block's DC coefficient: a progressive
// file's first scans carry one for every block of every component, a sequential scan one more
// for the block's end, so a file of n bytes holds at most 8n blocks (4n sequential). A shorter
// file could only decode as the grey the library makes up after the data ends: a few hundred
// bytes claiming 30000 x 30000 would otherwise have the decoder allocate gigabytes for a progressive
// picture, or keep it busy for seconds with a sequential one. Arithmetic coding has no such floor.
bool TooShortForBlocks(const jpeg_decompress_struct& c, std::uint64_t fileBytes) {
  if (c.arith_code || fileBytes == 0) return false;
  std::uint64_t blocks = 0;
  for (int i = 0; i < c.num_components; ++i) {
    blocks += std::uint64_t(c.comp_info[i].width_in_blocks) * c.comp_info[i].height_in_blocks;
  }
  return blocks > fileBytes * (c.progressive_mode ? 8 : 4);
}

std::uint8_t Scale(unsigned a, unsigned b) { return std::uint8_t((a * b + 127) / 255); }

// The APP1 blocks as the header is read: the first that turns the picture gives the orientation,
// each read into one buffer of a block's largest size and let go. The library would keep every
// block it saves for the whole decode, however many a file holds.
struct App1Reader {
  int orientation = 1;
  std::vector<std::uint8_t> block;  // sized before the header is read: the library calls below
};

boolean ReadApp1(j_decompress_ptr c) {
  auto& reader = *static_cast<App1Reader*>(c->client_data);
  jpeg_source_mgr& src = *c->src;
  // Our sources never suspend: at the end of the data they hand out an end marker.
  const auto more = [&] { return src.bytes_in_buffer > 0 || (*src.fill_input_buffer)(c); };
  std::uint8_t head[2];
  for (std::uint8_t& b : head) {
    if (!more()) return FALSE;
    b = *src.next_input_byte++;
    --src.bytes_in_buffer;
  }
  const std::size_t length = std::size_t(head[0] << 8 | head[1]);
  const std::size_t left = length >= 2 ? length - 2 : 0;
  if (reader.orientation != 1) {
    if (left > 0) (*src.skip_input_data)(c, long(left));
    return TRUE;
  }
  std::size_t got = 0;
  while (got < left) {
    if (!more()) return FALSE;
    const std::size_t n = std::min(left - got, src.bytes_in_buffer);
    std::memcpy(reader.block.data() + got, src.next_input_byte, n);
    src.next_input_byte += n;
    src.bytes_in_buffer -= n;
    got += n;
  }
  reader.orientation = ExifOrientation({reader.block.data(), got});
  return TRUE;
}

class Decoder {
 public:
  explicit Decoder(std::uint64_t budget) {
    err_.budget = budget;
    cinfo_.err = jpeg_std_error(&err_.pub);
    err_.pub.error_exit = OnError;
    err_.pub.emit_message = OnMessage;
    Run([&] { jpeg_create_decompress(&cinfo_); });
    watch_.pub.progress_monitor = OnProgress;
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

  // Checked between rows and, through the progress hook, while the library reads the scans.
  void SetCancel(const CancelToken* cancel) { watch_.cancel = cancel; }

  // Reads up to the first scan and chooses the output: RGB, or CMYK that Row converts.
  void ReadHeader() {
    // The first APP1 block that turns the picture: XMP and others share the marker.
    app1_.block.resize(0xFFFF);
    cinfo_.client_data = &app1_;
    Run([&] { jpeg_set_marker_processor(&cinfo_, JPEG_APP0 + 1, ReadApp1); });
    Run([&] { jpeg_read_header(&cinfo_, TRUE); });
    orientation_ = app1_.orientation;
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
        throw Error(Tr("tw", "Цветовое пространство этого файла JPEG не поддерживается"));
    }
    cinfo_.dct_method = JDCT_ISLOW;
    cinfo_.do_fancy_upsampling = TRUE;
    cinfo_.scale_num = 1;
    cinfo_.scale_denom = 1;
    cinfo_.mem->max_memory_to_use = long(std::min<std::uint64_t>(err_.budget, LONG_MAX));
    line_.resize(std::size_t(Width()) * (Cmyk() ? 4 : 3));
  }

  // As stored.
  int Width() const { return int(cinfo_.image_width); }
  int Height() const { return int(cinfo_.image_height); }
  int Orientation() const { return orientation_; }
  // As shown.
  int ShownWidth() const { return OrientationTransposes(orientation_) ? Height() : Width(); }
  int ShownHeight() const { return OrientationTransposes(orientation_) ? Width() : Height(); }

  void CheckFullSize() const {
    if (!BitmapSizeAllowed(Width(), Height())) {
      throw Error(Fill(Tr("tw", "Картинка JPEG слишком велика: %1 x %2 точек"), {std::to_string(Width()), std::to_string(Height())}));
    }
  }

  // Arithmetic coding spends next to nothing on a run of empty blocks and its decoder goes on
  // past the data's end by design, so no file size bounds what a hostile file makes it do. Such
  // files are rare; they are held to the whole-picture limit even when scaled, which keeps the
  // work to a fraction of a second.
  void CheckArithmeticSize() const {
    if (cinfo_.arith_code) CheckFullSize();
  }

  // What the header alone tells: a file too short for its blocks is cut, and one that could be
  // whole is decoded only if the decoder's buffers fit the budget.
  void CheckWholeAndMemory() const {
    if (TooShortForBlocks(cinfo_, fileBytes_)) throw Error(Tr("tw", kTruncated));
    const std::uint64_t need = DecoderBytes(cinfo_);
    if (need > err_.budget) throw Error(TooMuchMemory(cinfo_.image_width, cinfo_.image_height, need, err_.budget));
  }

  void Start() {
    // A file of several scans is read whole here; one that ends early, with none of them cut,
    // lacks whole scans.
    const bool severalScans = KeepsAllCoefficients(cinfo_);
    if (severalScans || watch_.cancel) cinfo_.progress = &watch_.pub;
    Run([&] { jpeg_start_decompress(&cinfo_); });
    if (severalScans && err_.dataEnded && !AllScansRead(cinfo_, watch_)) throw Error(Tr("tw", kTruncated));
  }

  // The next row as RGB; valid until the next call.
  const std::uint8_t* NextRow() {
    CheckCancel(watch_.cancel);
    JSAMPROW row = line_.data();
    JDIMENSION got = 0;
    Run([&] { got = jpeg_read_scanlines(&cinfo_, &row, 1); });
    if (got != 1) throw Error(Tr("tw", kTruncated));  // only a suspending source returns none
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
    if (setjmp(err_.jump)) {
      if (err_.cancelled) throw Cancelled();
      throw Error(err_.message.Text());
    }
    step();
  }

  jpeg_decompress_struct cinfo_{};  // zeroed, so destroying it is safe before creation succeeds
  ErrorManager err_{};
  ScanWatch watch_{};
  App1Reader app1_;
  int orientation_ = 1;
  std::FILE* file_ = nullptr;
  std::uint64_t fileBytes_ = 0;  // 0 when unknown (not a regular file)
  std::vector<std::uint8_t> line_;
};

// Decodes onto out (w x h, the picture as shown, scaled), after the header and checks.
void Sample(Decoder& d, Bitmap& out) {
  const int w = out.Width(), h = out.Height();
  const Sampling s(d.Orientation(), d.Width(), d.Height(), w, h);
  const std::size_t lines = s.lineRow.size();
  d.Start();
  // The lines in the order of their stored rows, which run down or up with the line number.
  std::size_t k = 0;
  const auto line = [&](std::size_t i) { return s.rowsReversed ? lines - 1 - i : i; };
  for (int sy = 0; k < lines; ++sy) {
    const std::uint8_t* row = d.NextRow();
    int first = -1;  // the first output row that took this stored row
    for (; k < lines && s.lineRow[line(k)] == sy; ++k) {
      const int l = int(line(k));
      if (s.transposed) {
        for (int y = 0; y < h; ++y) {
          std::memcpy(out.Row(y) + std::size_t(l) * 3, row + s.along[std::size_t(y)], 3);
        }
      } else if (first >= 0) {
        std::memcpy(out.Row(l), out.Row(first), std::size_t(w) * 3);
      } else {
        std::uint8_t* o = out.Row(l);
        if (s.plainRows) {
          std::memcpy(o, row, std::size_t(w) * 3);
        } else {
          for (int x = 0; x < w; ++x, o += 3) std::memcpy(o, row + s.along[std::size_t(x)], 3);
        }
        first = l;
      }
    }
  }
  // The rows below the last one sampled are never decoded; destroying the decoder aborts it.
}

// After the header.
Bitmap DecodeRead(Decoder& d, int w, int h) {
  if (w <= 0 || h <= 0) return Bitmap();
  Bitmap out(w, h);  // refuses a size beyond the bitmap limits
  d.CheckArithmeticSize();
  d.CheckWholeAndMemory();
  Sample(d, out);
  return out;
}

Bitmap DecodeScaled(Decoder& d, int w, int h) {
  d.ReadHeader();
  return DecodeRead(d, w, h);
}

}  // namespace

std::uint64_t JpegMemoryBudgetFor(std::uint64_t physicalBytes, std::uint64_t addressSpaceLeft) {
  const std::uint64_t share = physicalBytes == 0 ? kUnknownMachineBudget : std::max(physicalBytes / 4, kLeastBudget);
  return std::min({share, addressSpaceLeft / 2, std::uint64_t(LONG_MAX)});
}

std::uint64_t JpegMemoryBudget() {
  static const std::uint64_t physical = [] {
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
  }();
  // What the pointers reach, or the limit set on the process when it is lower, less what the
  // process has mapped already.
  std::uint64_t space = sizeof(void*) >= 8 ? ~std::uint64_t(0) : std::uint64_t(1) << (8 * sizeof(void*));
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    space = std::min<std::uint64_t>(space, limit.rlim_cur);
  }
  if (space != ~std::uint64_t(0)) {
    std::uint64_t mapped = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      unsigned long long pages = 0;
      if (std::fscanf(f, "%llu", &pages) == 1) mapped = pages * std::uint64_t(::sysconf(_SC_PAGESIZE));
      std::fclose(f);
    }
    space = space > mapped ? space - mapped : 0;
  }
  return JpegMemoryBudgetFor(physical, space);
}

Bitmap DecodeJpeg(std::span<const std::uint8_t> bytes, std::uint64_t budget) {
  Decoder d(budget);
  d.FromMemory(bytes);
  d.ReadHeader();
  d.CheckFullSize();
  d.CheckWholeAndMemory();
  Bitmap out(d.ShownWidth(), d.ShownHeight());
  Sample(d, out);
  return out;
}

Bitmap DecodeJpegScaled(std::span<const std::uint8_t> bytes, int w, int h, std::uint64_t budget) {
  Decoder d(budget);
  d.FromMemory(bytes);
  return DecodeScaled(d, w, h);
}

Bitmap LoadJpegFileScaled(const std::string& path, int w, int h, std::uint64_t budget, const CancelToken* cancel) {
  Decoder d(budget);
  d.SetCancel(cancel);
  d.FromFile(path);
  return DecodeScaled(d, w, h);
}

Bitmap LoadJpegFileFitted(const std::string& path, int boxW, int boxH, std::uint64_t budget, const CancelToken* cancel) {
  Decoder d(budget);
  d.SetCancel(cancel);
  d.FromFile(path);
  d.ReadHeader();
  const PictureSize s = FitInside(d.ShownWidth(), d.ShownHeight(), boxW, boxH);
  return DecodeRead(d, s.w, s.h);
}

}  // namespace tw
