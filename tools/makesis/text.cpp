/*
 * Turns script and text file bytes into UTF-16 units and back into UTF-8 or little-endian bytes.
 * DecodeScript and TextFileAsUtf16 choose the encoding in the same order: a UTF-16 mark, a UTF-8
 * mark, strict UTF-8, then the code page. The decoders leave in `out` what they read before a
 * fault, and DecodeScript turns the length of that text into the line and column it reports.
 */
#include "tools/makesis/text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace tw::makesis {

namespace {

// The place of unit `index` of the decoded text, for a message.
Position PositionOf(const Text& text, std::size_t index) {
  Position at{1, 1};
  for (std::size_t i = 0; i < index && i < text.size(); ++i) {
    if (text[i] == u'\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return at;
}

void AppendCodePoint(Text& out, char32_t c) {
  if (c < 0x10000) {
    out += char16_t(c);
  } else {
    // U+1F600 leaves 0xF600 here, whose upper ten bits give 0xD83D and lower ten 0xDE00.
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
  }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF. Returns false with
// `bad` at the first byte that is not part of a valid sequence.
bool DecodeUtf8(std::span<const std::uint8_t> in, Text& out, std::size_t& bad) {
  std::size_t i = 0;
  while (i < in.size()) {
    const std::uint8_t b = in[i];
    int extra = 0;
    // `min` is the smallest code point that needs this many bytes; it exposes overlong forms, such
    // as C0 80, which decodes to 0 but claims two bytes.
    char32_t c = 0, min = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07, min = 0x10000;
    } else {
      bad = i;
      return false;
    }
    if (i + std::size_t(extra) >= in.size()) {
      bad = i;
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      const std::uint8_t t = in[i + std::size_t(k)];
      if ((t & 0xC0) != 0x80) {
        bad = i;
        return false;
      }
      // Each following byte adds six bits: D0 9F gives 0x10, then 0x10 << 6 | 0x1F = 0x41F.
      c = (c << 6) | (t & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      bad = i;
      return false;
    }
    AppendCodePoint(out, c);
    i += std::size_t(extra) + 1;
  }
  return true;
}

// 8-bit text through iconv. Returns false with `bad` at the first byte that does not convert.
bool DecodeCodePage(std::span<const std::uint8_t> in, const std::string& codePage, Text& out, std::size_t& bad) {
  iconv_t cd = iconv_open("UTF-16LE", codePage.c_str());
  if (cd == iconv_t(-1)) throw Error("unknown code page: " + codePage);
  // Room for a surrogate pair per input byte; the extra 4 keep the buffer from being empty when
  // the input is.
  std::vector<char> buf(4 * in.size() + 4);
  char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
  std::size_t inLeft = in.size();
  char* outPtr = buf.data();
  std::size_t outLeft = buf.size();
  const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  const std::size_t produced = buf.size() - outLeft;
  // Callers pass the text a failed DecodeUtf8 has partly filled, so it must be emptied or its
  // start would appear twice.
  out.clear();
  for (std::size_t k = 0; k + 1 < produced; k += 2)
    out += char16_t(std::uint8_t(buf[k]) | (std::uint8_t(buf[k + 1]) << 8));
  if (rc == std::size_t(-1)) {
    // iconv stops at the byte it cannot convert: with 10 bytes in and 3 left, `bad` is 7, counted
    // from 0.
    bad = in.size() - inLeft;
    return false;
  }
  return true;
}

Text DecodeUtf16(std::span<const std::uint8_t> in, bool bigEndian) {
  Text out;
  out.reserve(in.size() / 2);
  // An odd last byte is silently left out here; DecodeScript tests for it separately.
  for (std::size_t i = 0; i + 1 < in.size(); i += 2)
    out += bigEndian ? char16_t((in[i] << 8) | in[i + 1]) : char16_t(in[i] | (in[i + 1] << 8));
  return out;
}

// The index of the first lone surrogate, or npos.
std::size_t LoneSurrogate(const Text& t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char16_t c = t[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return i;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return i;
  }
  return Text::npos;
}

}  // namespace

std::string CodePageName(std::string_view option) {
  std::string s(option);
  bool digits = !s.empty();
  for (char c : s) digits = digits && c >= '0' && c <= '9';
  // Only a name made wholly of digits gets the prefix; others are just upper-cased, and an empty
  // one stays empty.
  if (digits) return "CP" + s;
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  }
  return s;
}

void CheckCodePage(const std::string& codePage) {
  iconv_t cd = iconv_open("UTF-16LE", codePage.c_str());
  if (cd == iconv_t(-1)) throw Error("unknown code page: " + codePage);
  iconv_close(cd);
}

DecodedScript DecodeScript(std::span<const std::uint8_t> bytes, const std::string& codePage) {
  DecodedScript d;
  const auto n = bytes.size();
  // Tested first because FF and FE never occur in UTF-8, so such a script would otherwise fall
  // through to the code page.
  if (n >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    const bool big = bytes[0] == 0xFE;
    d.encoding = big ? Encoding::Utf16Be : Encoding::Utf16Le;
    d.text = DecodeUtf16(bytes.subspan(2), big);
    // The mark is two bytes, so the parity of the whole input is that of the text. Decoding comes
    // first so that the message can give the end position.
    if (n % 2 != 0)
      throw ScriptError(PositionOf(d.text, d.text.size()), "the UTF-16 script ends in the middle of a character");
    const std::size_t lone = LoneSurrogate(d.text);
    if (lone != Text::npos) throw ScriptError(PositionOf(d.text, lone), "the UTF-16 script has a broken surrogate pair");
    return d;
  }
  std::size_t bad = 0;
  if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    d.encoding = Encoding::Utf8WithMark;
    if (!DecodeUtf8(bytes.subspan(3), d.text, bad))
      throw ScriptError(PositionOf(d.text, d.text.size()),
                        "the script starts with the UTF-8 mark but byte " + std::to_string(bad + 4) + " is not UTF-8");
    return d;
  }
  // Plain ASCII and an empty script end here, as both are valid UTF-8.
  if (DecodeUtf8(bytes, d.text, bad)) {
    d.encoding = Encoding::Utf8;
    return d;
  }
  d.encoding = Encoding::CodePage;
  if (!DecodeCodePage(bytes, codePage, d.text, bad))
    throw ScriptError(PositionOf(d.text, d.text.size()),
                      "byte " + std::to_string(bad + 1) + " has no character in code page " + codePage);
  return d;
}

bool TextFileNeedsConversion(std::span<const std::uint8_t> head) {
  // Big-endian text also counts as needing conversion, as does a head shorter than two bytes.
  return !(head.size() >= 2 && head[0] == 0xFF && head[1] == 0xFE);
}

std::string TextFileAsUtf16(std::span<const std::uint8_t> bytes, const std::string& codePage, const std::string& what) {
  std::string out;
  // Copied unchecked, so an odd last byte or a lone surrogate stays as it is.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return std::string(bytes.begin(), bytes.end());
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    // Every unit swapped, the mark included; an odd last byte is dropped, as it is no character.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) out += char(bytes[i + 1]), out += char(bytes[i]);
    return out;
  }
  Text text;
  std::size_t bad = 0;
  auto body = bytes;
  if (body.size() >= 3 && body[0] == 0xEF && body[1] == 0xBB && body[2] == 0xBF) {
    // `bad` counts from 0 behind the mark, hence 3 for the mark and 1 to count from 1.
    if (!DecodeUtf8(body.subspan(3), text, bad)) throw Error(what + ": byte " + std::to_string(bad + 4) + " is not UTF-8");
  } else if (!DecodeUtf8(body, text, bad) && !DecodeCodePage(body, codePage, text, bad)) {
    throw Error(what + ": byte " + std::to_string(bad + 1) + " has no character in code page " + codePage);
  }
  for (char16_t c : text) out += char(c & 0xFF), out += char(c >> 8);
  return out;
}

std::string ToUtf8(const Text& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Reverses AppendCodePoint: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A lone surrogate has no UTF-8 form, so the replacement character stands in and the output
      // stays valid.
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

Text FromAscii(std::string_view s) {
  Text out;
  // Nothing is rejected: a byte from 0x80 up becomes the unit of the same value.
  for (char c : s) out += char16_t(static_cast<unsigned char>(c));
  return out;
}

}  // namespace tw::makesis
