#pragma once
// Packages for the tests, built by our own package tool from files the test writes: nothing of
// another program's making.
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/test_support.h"
#include "tools/makesis/makesis.h"

namespace tw::testing {

struct PackagedFile {
  std::string name;         // the source file's name in the folder
  std::string destination;  // where the phone puts it
  std::vector<std::uint8_t> bytes;
};

// Writes the files into folder, a script naming them (languages as the "&" line gives them, one
// copy of each file for all) and builds it; returns the package's bytes.
inline std::vector<std::uint8_t> BuildPackage(const std::string& folder, const std::vector<PackagedFile>& files,
                                              const std::string& languages = "EN", bool compress = true,
                                              const std::string& extraLines = "") {
  fs::CreateDir(folder);
  // One name per language.
  std::string names = "\"Test\"";
  for (char c : languages) names += c == ',' ? ",\"Test\"" : "";
  std::string script = "&" + languages + "\r\n#{" + names + "},(0x101F75EC),1,03,0" + (compress ? "" : ",NC") + "\r\n";
  script += "(0x101F6F88), 0, 0, 0, {" + names + "}\r\n";
  for (const PackagedFile& f : files) {
    fs::WriteFileReplacing(folder + f.name, f.bytes);
    script += "\"" + folder + f.name + "\"-\"" + f.destination + "\",FF\r\n";
  }
  script += extraLines;
  fs::WriteFileReplacing(folder + "test.pkg", script);
  std::ostringstream out, err;
  const int rc = makesis::MakeSis(makesis::Options(folder + "test.pkg", folder + "test.SIS"), out, err);
  if (rc != 0) throw std::runtime_error("makesis: " + err.str());
  return fs::ReadFile(folder + "test.SIS");
}

inline std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace tw::testing
