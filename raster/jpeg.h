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
// Errors are tw::Error with the library's own message ("Not a JPEG file: starts with 0x42 0x4d").
// A file whose data runs out while the decoder still reads is "JPEG file is truncated" rather than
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

// What the decoder may take for its own buffers on a machine with physicalBytes of memory (0 when
// unknown): a quarter of it, never less than 256 MiB nor more than 2 GiB. Beyond it a picture is
// "JPEG image needs too much memory to decode". JpegMemoryCap is this machine's.
std::uint64_t JpegMemoryCapFor(std::uint64_t physicalBytes);
std::uint64_t JpegMemoryCap();

// The whole picture. Pictures larger than BitmapSizeAllowed are refused before decoding.
Bitmap DecodeJpeg(std::span<const std::uint8_t> bytes);

// The picture scaled to w x h by nearest-pixel sampling, exactly as StretchDraw of the full decode
// onto a w x h bitmap, but decoded one source row at a time and keeping only the rows and columns
// it samples, so a 50-megapixel photo needs a few megabytes. For a quarter turn the output's
// columns take the stored rows. The source may be as large as JPEG allows (65,500 a side) unless
// the decoder itself would need more than JpegMemoryCap (a progressive file holds all its
// coefficients, about two bytes a sample: 300 MB for 50 megapixels in 4:4:4). A file too short
// for the blocks it claims is "JPEG file is truncated" at once, and arithmetic-coded files, whose
// length bounds nothing, keep to the size limit of the full decode. w or h of 0 or less gives an
// empty bitmap once the header has been read.
Bitmap DecodeJpegScaled(std::span<const std::uint8_t> bytes, int w, int h);

// As DecodeJpegScaled, reading the file as it decodes rather than whole. A file that cannot be
// opened is the open error naming it. `cancel` is checked between rows and between the steps of
// input that read a progressive file's scans (Cancelled).
Bitmap LoadJpegFileScaled(const std::string& path, int w, int h, const CancelToken* cancel = nullptr);

// As LoadJpegFileScaled, to the largest size inside boxW x boxH that keeps the proportions of the
// picture as shown (FitInside, after its EXIF turn), for a preview; the same checks refuse the
// same files.
Bitmap LoadJpegFileFitted(const std::string& path, int boxW, int boxH, const CancelToken* cancel = nullptr);

}  // namespace tw
