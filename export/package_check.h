#pragma once
// A bounded look at the package the tool wrote, before it goes under the user's name: the walk
// the program's package reader makes (tools/makesis/sis_format.h), so that what the build passes
// the reader takes, and beyond it the file's checksum, the requisites, the capabilities and the
// component names. It reads a record at a time, never the whole file, and decodes nothing.
#include <string>

namespace tw {

// Why the file at path is no whole package, in words for the error box; "" when it is one.
// A file that cannot be read gives its open error's text.
std::string PackageFault(const std::string& path);

}  // namespace tw
