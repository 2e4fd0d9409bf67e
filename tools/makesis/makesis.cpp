#include "tools/makesis/makesis.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/error.h"
#include "platform/fs.h"
#include "tools/makesis/script.h"
#include "tools/makesis/sis_writer.h"

namespace tw::makesis {

namespace {

std::string Hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

std::string Version(unsigned major, unsigned minor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u.%02u", major, minor);
  return buf;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

int MakeSis(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string& script = options.script;
  const std::string output = options.output.empty() ? DefaultOutputPath(script) : options.output;
  try {
    if (output == script || SameFile(output, script)) throw Error("the output would replace the script: " + output);
    if (options.verbose) out << "Reading script " << script << "\n";
    // A pipe in place of the script would keep the read waiting.
    struct stat st {};
    if (::stat(script.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw Error("the script is not a regular file: " + script);
    const auto text = fs::ReadFile(script);
    const std::size_t slash = script.rfind('/');
    const std::string scriptDir = slash == std::string::npos ? "" : script.substr(0, slash + 1);
    Package pkg = ParseScript(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), scriptDir);
    if (options.verbose) {
      out << "Package \"" << pkg.name << "\", UID " << Hex(pkg.uid) << ", version " << Version(pkg.major, pkg.minor)
          << ", build " << pkg.variant << "\n";
      for (const Requisite& r : pkg.requisites)
        out << "Requisite \"" << r.name << "\", UID " << Hex(r.uid) << ", version " << Version(r.major, r.minor)
            << ", build " << r.variant << "\n";
    }
    LoadSources(pkg);
    if (options.verbose) {
      for (const File& f : pkg.files)
        out << "File " << f.localPath << " (" << f.data.size() << " bytes) -> " << f.destination << "\n";
    }
    const auto bytes = WriteSis(pkg);
    fs::WriteFileReplacing(output, bytes);
    if (options.verbose)
      out << "Wrote " << output << ": " << pkg.files.size() << " files, " << bytes.size() << " bytes, install drive "
          << InstallDrive(pkg) << "\n";
    return 0;
  } catch (const ScriptError& e) {
    err << script << ":";
    if (e.line() > 0) err << e.line() << ":";
    err << " " << e.what() << "\n";
  } catch (const Error& e) {
    err << "makesis: " << e.what() << "\n";
  } catch (const std::bad_alloc&) {
    err << "makesis: out of memory\n";
  }
  return 1;
}

}  // namespace tw::makesis
