#pragma once
// JPEG pictures, decoded at the library's best quality (accurate integer IDCT, smooth chroma
// upsampling, no reduced-size decoding) into 24-bit RGB.
//
// Colour: YCbCr, RGB and greyscale files come out as RGB. CMYK and YCCK files are read as CMYK and
// turned into RGB without a colour profile, red = cyan's complement times black's complement and
// so on. A file with Adobe's APP14 marker (which Photoshop always writes) stores every channel
// inverted, 255 meaning no ink, so R = C * K / 255 on the stored values; a file without it stores
// ink amounts, so R = (255 - C) * (255 - K) / 255.
//
// The picture comes out as it is meant to be seen: an EXIF Orientation tag (1 to 8) in an APP1
// block turns and mirrors it as photo viewers do, before any scaling, so 5 to 8 swap width and
// height. A damaged or missing tag leaves the picture as stored.
//
// Errors are tw::Error in Russian, the library's faults a user meets by name ("Файл не является
// картинкой JPEG: он начинается с байтов 0x42 0x4d"), the rest by the library's number. A file
// whose data runs out while the decoder still reads is "Файл JPEG обрезан" rather than
// the grey the library would fill in, and so is a file of several scans that ends before all of
// them; a file whose scans are all there but whose closing marker is missing decodes as the whole
// file. The scaled decode stops after the last stored row it samples, so a cut below that row goes
// unnoticed there. Damaged data inside the file decodes as far as the library can take it, as
// other viewers show it. Arithmetic-coded files, whose decoder cannot tell, are cut whenever the
// file ends before its closing marker.
#include <cstdint>
#include <span>
#include <string>

#include "platform/cancel.h"
#include "raster/bitmap.h"

namespace tw {

// What the decoder may take for its own buffers, its budget. A file is judged by what it can
// hold, not by a fixed figure. A progressive file keeps every coefficient of the picture (128
// bytes a block of 8 x 8 samples: 260 MiB for a 45-megapixel photo without chroma subsampling,
// 1.2 GB for 200 megapixels), and so does a sequential file of several scans; the first scans of a
// progressive file spend at least a bit on every block, so a file too short for that cannot be a
// whole picture and is "Файл JPEG обрезан" at its header, before anything is allocated: a few
// hundred bytes that claim 30000 x 30000 are refused in a millisecond. A Huffman-coded file thus
// holds the decoder to about 1 KB of coefficients for each of its bytes (8 blocks a byte). A file
// that could be whole is decoded when its buffers fit the budget, and otherwise refused at its
// header saying how much it would need ("... для её чтения нужно 263 МБ памяти, а допустимо не
// больше 256 МБ"). A sequential file of one scan needs a few rows of samples whatever its size,
// so such a photo is never refused for memory.
//
// The budget of a machine with physicalBytes of memory (0 when unknown) whose process has
// addressSpaceLeft bytes of address space still free: a quarter of the memory, at least 64 MiB
// (256 MiB when the machine does not say), and never more than half the free address space.
// A machine of 8 GB gives 2 GiB, so every photo a camera or phone writes, up to 200 megapixels,
// decodes there. JpegMemoryBudget is this process's: the physical pages sysconf reports, and the
// address space the pointers reach or RLIMIT_AS allows, less what is mapped already.
std::uint64_t JpegMemoryBudgetFor(std::uint64_t physicalBytes, std::uint64_t addressSpaceLeft = ~std::uint64_t(0));
std::uint64_t JpegMemoryBudget();

// Each reader below keeps to the budget it is given, this process's unless a test names another
// machine's.

// The whole picture. Pictures larger than BitmapSizeAllowed are refused before decoding.
Bitmap DecodeJpeg(std::span<const std::uint8_t> bytes, std::uint64_t budget = JpegMemoryBudget());

// The picture scaled to w x h by nearest-pixel sampling, exactly as StretchDraw of the full decode
// onto a w x h bitmap, but decoded one source row at a time and keeping only the rows and columns
// it samples, so a 50-megapixel sequential photo needs a few megabytes and a progressive one its
// coefficients. For a quarter turn the output's columns take the stored rows. The source may be
// as large as JPEG allows (65,500 a side) within the budget above; arithmetic-coded files, whose
// length bounds nothing, keep to the size limit of the full decode. w or h of 0 or less gives an
// empty bitmap once the header has been read.
Bitmap DecodeJpegScaled(std::span<const std::uint8_t> bytes, int w, int h,
                        std::uint64_t budget = JpegMemoryBudget());

// As DecodeJpegScaled, reading the file as it decodes rather than whole. A file that cannot be
// opened is the open error naming it. `cancel` is checked between rows and between the steps of
// input that read a progressive file's scans (Cancelled).
Bitmap LoadJpegFileScaled(const std::string& path, int w, int h, std::uint64_t budget = JpegMemoryBudget(),
                          const CancelToken* cancel = nullptr);

// As LoadJpegFileScaled, to the largest size inside boxW x boxH that keeps the proportions of the
// picture as shown (FitInside, after its EXIF turn), for a preview; the same checks refuse the
// same files.
Bitmap LoadJpegFileFitted(const std::string& path, int boxW, int boxH, std::uint64_t budget = JpegMemoryBudget(),
                          const CancelToken* cancel = nullptr);

}  // namespace tw
