#pragma once
// A bounded look at the package the tool wrote, before it goes under the user's name: the header,
// its UIDs and both checksums, and every record, string and file's data lying inside the file.
// It reads a record at a time, never the whole file, and decodes nothing.
#include <cstddef>
#include <string>

namespace tw {

// Why the file at path is no whole package, in words for the error box; "" when it is one.
// A file that cannot be read gives its open error's text.
std::string PackageFault(const std::string& path);

// The CRC the package format uses: polynomial 0x1021, initial value 0, no reflection.
unsigned PackageCrc(const unsigned char* data, std::size_t size, unsigned crc = 0);

}  // namespace tw
