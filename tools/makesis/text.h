#pragma once
// Script text in every form the SDK's tool and its users write it: UTF-16 with a byte-order mark
// (either byte order), UTF-8 with or without one, and 8-bit text in a Windows code page.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "tools/makesis/package.h"

namespace tw::makesis {

// A fault in the script. at.line is 0 when no single place is at fault.
class ScriptError : public Error {
 public:
  ScriptError(Position at, const std::string& message) : Error(message), at_(at) {}
  Position at() const { return at_; }
  int line() const { return at_.line; }

 private:
  Position at_;
};

enum class Encoding { Utf16Le, Utf16Be, Utf8WithMark, Utf8, CodePage };

struct DecodedScript {
  Text text;
  Encoding encoding = Encoding::Utf8;
};

// The code page an 8-bit script is read in unless told otherwise: the one Windows uses on the
// Russian systems this program is made for.
inline constexpr const char* kDefaultCodePage = "CP1251";

// The iconv name for a code page as a user writes it: "1252" or "cp1252" is "CP1252".
std::string CodePageName(std::string_view option);
// Throws Error when iconv does not know the code page.
void CheckCodePage(const std::string& codePage);

// Text without a byte-order mark that is valid UTF-8 is UTF-8; anything else is read in
// codePage. Throws ScriptError at the first byte that does not decode.
DecodedScript DecodeScript(std::span<const std::uint8_t> bytes, const std::string& codePage);

// Bytes of a text file (FT) as the phone shows them: UTF-16 LE. A file with a byte-order mark
// keeps it (turned to little-endian); UTF-8 and 8-bit text get none, as with the SDK's tool.
// Throws Error naming `what` when the text does not decode.
std::string TextFileAsUtf16(std::span<const std::uint8_t> bytes, const std::string& codePage, const std::string& what);
// Whether a text file with these first bytes must be converted at all.
bool TextFileNeedsConversion(std::span<const std::uint8_t> head);

std::string ToUtf8(const Text& text);
Text FromAscii(std::string_view s);

}  // namespace tw::makesis
