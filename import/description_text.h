#pragma once
// The skin description "siemens_iw.txt" read as text: lines "key: numbers", ended by CR LF, LF or
// CR alone, each number a whole one within 32 bits. What the numbers mean is the skin's
// (skin/description_state.h); this reader knows the keys and how many numbers each carries, and
// says in Russian, naming the file, what keeps a text from being a description.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

inline constexpr std::size_t kMaxDescriptionSize = 64u << 10;

struct DescriptionKey {
  std::string_view key;  // lower case, before the colon
  int count;             // how many numbers its line carries
};

struct DescriptionText {
  // Per key, in the order of the keys given: its numbers and its line as it stands.
  std::vector<std::vector<std::int64_t>> numbers;
  std::vector<std::string> lines;
  std::vector<std::string> notes;  // lines of keys not given, which are left out
};

// Error unless every key has one line with its count of numbers; a line of another key is
// noted and left out. Keys are compared without regard to ASCII letter case, a UTF-8 byte-order
// mark and blank lines are passed over. `file` names the file as messages quote it
// ("\"siemens_iw.txt\"").
DescriptionText ReadDescriptionText(std::string_view text, std::span<const DescriptionKey> keys, std::string_view file);

// "Описание скина <file> не подходит: <why>".
[[noreturn]] void DescriptionError(std::string_view file, const std::string& why);

// A line as a message quotes it: at most 200 characters and "…", what is not printable ASCII
// as "?".
std::string QuotedLine(std::string_view line);

// No control character but tab and the line ends: what a description can be.
bool LooksLikeText(std::span<const std::uint8_t> bytes);

}  // namespace tw
