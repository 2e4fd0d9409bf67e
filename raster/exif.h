#pragma once
// The one EXIF field the picture import needs: how a camera's stored picture is to be turned.
#include <cstdint>
#include <span>

namespace tw {

// The Orientation (tag 0x0112 of the first image's directory) of a JPEG APP1 block, the bytes
// after its length field: 1 to 8 as the tag gives it, 1 (stored as shown) when the block is no
// EXIF block, carries no such tag, or is damaged anywhere on the way to it. Reads only inside the
// block.
int ExifOrientation(std::span<const std::uint8_t> app1);

// The same Orientation read from TIFF data itself (what PNG's eXIf and WebP's EXIF chunk hold),
// or from such data behind the "Exif\0\0" header that some writers keep.
int TiffOrientation(std::span<const std::uint8_t> tiff);

// Orientations 5 to 8 swap the picture's width and height.
inline bool OrientationTransposes(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace tw
