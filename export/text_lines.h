#pragma once
// The text files the exports write: lines, each ended by CR LF as the phone and the package tool
// read them.
#include <string>
#include <vector>

namespace tw {

std::string TextOfLines(const std::vector<std::string>& lines);

// Replaces the file with the lines.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace tw
