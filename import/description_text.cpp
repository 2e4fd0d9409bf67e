/*
 * Turns the text of a skin description into one list of numbers per key the caller names, or
 * throws tw::Error at the first thing that does not fit. ReadDescriptionText cuts the text into
 * lines with NextLine, splits each at its colon and hands the rest to Numbers. These steps work on
 * views into the caller's text; only the numbers, the known lines and the notes are copied out.
 * Failures leave through DescriptionError, which never returns, so the code after a check may rely
 * on it.
 */
#include "import/description_text.h"
#include "platform/i18n.h"

#include <algorithm>
#include <charconv>

#include "platform/ascii.h"
#include "platform/error.h"

namespace tw {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The numbers of a line, whole and within 32 bits; more than eight is no line of a description.
std::vector<std::int64_t> Numbers(std::string_view rest, std::string_view line, std::string_view file) {
  std::vector<std::int64_t> n;
  while (true) {
    rest = Trim(rest);
    if (rest.empty()) break;
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
    const std::string_view word = rest.substr(0, end);
    // One leading minus is dropped before the digit check, so "-" alone, "+5" and "1.5" are all
    // refused here. The word has at least one character, because rest was trimmed and is not
    // empty.
    const std::string_view digits = word.substr(word[0] == '-' ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      DescriptionError(file, Fill(Tr("tw", "в строке %1 не число"), {QuotedLine(line)}));
    }
    std::int64_t value = 0;
    const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // A word beyond 64 bits fails in from_chars; one such as 3000000000 parses into the 64-bit
    // value and is caught by the comparison with INT32_MAX.
    if (ec != std::errc() || p != word.data() + word.size() || value < INT32_MIN || value > INT32_MAX) {
      DescriptionError(file, Fill(Tr("tw", "в строке %1 число вне допустимых пределов"), {QuotedLine(line)}));
    }
    if (n.size() == 8) DescriptionError(file, Fill(Tr("tw", "в строке %1 слишком много чисел"), {QuotedLine(line)}));
    n.push_back(value);
    rest.remove_prefix(end);
  }
  return n;
}

// The next line, ended by CR LF, LF or CR alone, or by the end of the text.
std::string_view NextLine(std::string_view& text) {
  const std::size_t end = text.find_first_of("\r\n");
  const std::string_view line = text.substr(0, end);
  if (end == std::string_view::npos) {
    text = {};
  } else {
    // compare clamps its length at the end of the text, so a final lone CR counts as one
    // character. Taking CR LF as two keeps it from yielding an extra blank line.
    text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
  }
  return line;
}

}  // namespace

void DescriptionError(std::string_view file, const std::string& why) {
  throw Error(Fill(Tr("tw", "Описание скина %1 не подходит: %2"), {file, why}));
}

std::string QuotedLine(std::string_view line) {
  constexpr std::size_t kShown = 200;
  std::string s;
  for (char c : line.substr(0, kShown)) s += (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) ? '?' : c;
  return "\"" + s + (line.size() > kShown ? "…\"" : "\"");
}

bool LooksLikeText(std::span<const std::uint8_t> bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](std::uint8_t c) {
    // Bytes from 128 up pass, so text in UTF-8 or an 8-bit code page is accepted, as is empty
    // input.
    return (c < 32 && c != '\t' && c != '\r' && c != '\n') || c == 127;
  });
}

DescriptionText ReadDescriptionText(std::string_view text, std::span<const DescriptionKey> keys, std::string_view file) {
  if (text.size() > kMaxDescriptionSize) DescriptionError(file, Tr("tw", "слишком большой файл"));
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  DescriptionText d;
  d.numbers.resize(keys.size());
  d.lines.resize(keys.size());
  std::vector<bool> seen(keys.size(), false);
  while (!text.empty()) {
    const std::string_view line = Trim(NextLine(text));
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) DescriptionError(file, Fill(Tr("tw", "строка %1 не вида \"ключ: числа\""), {QuotedLine(line)}));
    const std::string key = AsciiLower(Trim(line.substr(0, colon)));
    // Only the line's key is lowered here, so a key given with capitals would never match.
    const auto known = std::find_if(keys.begin(), keys.end(), [&](const DescriptionKey& k) { return k.key == key; });
    if (known == keys.end()) {
      d.notes.push_back(Fill(Tr("tw", "Строка описания %1 программе не известна и не сохраняется."), {QuotedLine(line)}));
      continue;
    }
    // Reached for known keys only: a line of an unknown key is noted without its numbers being
    // looked at. A second colon in the line ends up here and is refused as not a number.
    std::vector<std::int64_t> numbers = Numbers(line.substr(colon + 1), line, file);
    if (numbers.size() != std::size_t(known->count)) {
      DescriptionError(file, Fill(Tr("tw", "в строке %1 %2 чисел вместо %3"),
                                    {QuotedLine(line), std::to_string(numbers.size()), std::to_string(known->count)}));
    }
    // The same index serves keys, seen, numbers and lines.
    const std::size_t at = std::size_t(known - keys.begin());
    if (seen[at]) DescriptionError(file, Fill(Tr("tw", "строка \"%1:\" дважды"), {key}));
    seen[at] = true;
    d.numbers[at] = std::move(numbers);
    d.lines[at] = std::string(line);
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!seen[i]) DescriptionError(file, Fill(Tr("tw", "нет строки \"%1:\""), {keys[i].key}));
  }
  return d;
}

}  // namespace tw
