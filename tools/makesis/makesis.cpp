/*
 * Turns one package script into one package, reporting failures as text on the error stream and as
 * an exit status. The script's bytes are decoded, parsed into a package, and its sources resolved
 * to local paths; the writer then pulls each source's contents through a callback while it fills a
 * temporary output. Checks that could refuse the run come before that output is opened, and the
 * output is kept once writing has succeeded. Helpers here compare files by identity and format
 * values for the verbose report.
 */
#include "tools/makesis/makesis.h"

#include <sys/stat.h>

#include <cstdio>
#include <unordered_set>

#include "platform/error.h"
#include "platform/fs.h"
#include "tools/makesis/script.h"
#include "tools/makesis/sis_writer.h"
#include "tools/makesis/temp_output.h"

namespace tw::makesis {

namespace {

// Pads the minor number to two digits, so 1 and 5 give "1.05" while 1 and 10 give "1.10". Two
// 10-digit numbers, the dot and the terminator need 22 bytes, which fits the buffer.
std::string Version(unsigned major, unsigned minor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u.%02u", major, minor);
  return buf;
}

// False when either path cannot be examined, so an output that does not exist yet never counts as
// the script.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Refuses an output that is one of the files the script names, as cp refuses to copy a file onto
// itself: the rename at the end would put the package in its place. The same file is the same
// device and inode, so that another spelling, a symbolic link (followed) and a hard link all
// count. One stat per distinct path.
void RefuseOutputAmongSources(const Package& pkg, const std::string& output) {
  struct stat out {};
  if (::stat(output.c_str(), &out) != 0) return;  // nothing there (or nothing reachable) to lose
  std::unordered_set<std::string> seen;
  for (const Line& line : pkg.lines) {
    if (line.kind != LineKind::File && line.kind != LineKind::LanguageFile) continue;
    for (const Source& s : line.file.sources) {
      // An empty path has nothing to compare, and insert reports false for a path already checked.
      if (s.localPath.empty() || !seen.insert(s.localPath).second) continue;
      struct stat st {};
      if (::stat(s.localPath.c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino)
        throw ScriptError(s.at, "the output would replace this source file: " + output +
                                    (output == s.localPath ? std::string() : " is " + s.localPath));
    }
  }
}

const char* EncodingName(Encoding e) {
  switch (e) {
    case Encoding::Utf16Le: return "UTF-16 LE";
    case Encoding::Utf16Be: return "UTF-16 BE";
    case Encoding::Utf8WithMark: return "UTF-8 with a byte-order mark";
    case Encoding::Utf8: return "UTF-8";
    case Encoding::CodePage: break;
  }
  return "8-bit text";
}

}  // namespace

int MakeSis(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string& script = options.script;
  const std::string output = options.output.empty() ? DefaultOutputPath(script) : options.output;
  try {
    if (output == script || SameFile(output, script)) throw ScriptError({}, "the output would replace the script: " + output);
    CheckCodePage(options.codePage);
    if (options.verbose) out << "Reading script " << script << "\n";
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes. When stat itself fails, the
    // run goes on and the read below meets the problem.
    if (::stat(script.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw Error("the script is not a regular file: " + script);
    const auto bytes = fs::ReadFile(script);  // refuses a pipe or device rather than waiting on it
    const DecodedScript decoded = DecodeScript(bytes, options.codePage);
    if (options.verbose)
      out << "Script text: " << EncodingName(decoded.encoding)
          << (decoded.encoding == Encoding::CodePage ? " in " + options.codePage : std::string()) << "\n";
    Package pkg = ParseScript(decoded.text);
    for (const Position& at : pkg.signatures)
      err << script << ":" << at.line << ":" << at.column
          << ": warning: signature line not used: this tool does not sign, the package is written unsigned\n";
    if (options.verbose) {
      out << "Package \"" << ToUtf8(pkg.names.front()) << "\", UID " << Hex(pkg.uid) << ", version "
          << Version(pkg.major, pkg.minor) << ", build " << pkg.variant << ", " << pkg.languages.size()
          << " language(s), " << pkg.lines.size() << " package line(s)\n";
      for (const Requisite& r : pkg.requisites)
        out << "Requisite \"" << ToUtf8(r.names.front()) << "\", UID " << Hex(r.uid) << ", version "
            << Version(r.major, r.minor) << ", build " << r.variant << "\n";
    }
    SourceRoots roots{options.searchDir, options.driveRoot, options.epocRoot};
    if (roots.baseDir.empty()) {
      const std::size_t slash = script.rfind('/');
      // Keeps the slash, so "work/MP3.pkg" gives "work/", while a bare "MP3.pkg" gives an empty
      // prefix, which leaves sources relative to the working directory.
      roots.baseDir = slash == std::string::npos ? "" : script.substr(0, slash + 1);
    } else {
      roots.baseDir = fs::WithSlash(roots.baseDir);
    }
    ResolveSources(pkg, roots, options.codePage);
    // Needs the local paths of the sources, so it follows their resolution, and it must precede
    // opening the output.
    RefuseOutputAmongSources(pkg, output);

    TempOutput temp(output);
    const Feed files = FileFeed(options.codePage);
    const Feed feed = [&](const StoredSource& s, const Sink& sink) {
      if (options.verbose)
        out << "File " << s.source->localPath << " -> "
            << (s.line->file.destination.empty() ? std::string("(no destination)") : ToUtf8(s.line->file.destination))
            << "\n";
      try {
        files(s, sink);
      } catch (const ScriptError&) {
        throw;
      } catch (const Error& e) {
        // A plain Error carries no script position; giving it that of the source lets the handler
        // below print line and column. A ScriptError keeps its own.
        throw ScriptError(s.source->at, e.what());
      }
    };
    const Written w = WriteSis(pkg, temp.fd(), feed);
    // Reached only if WriteSis did not throw; an exception before this leaves the output unkept.
    temp.Keep();
    if (options.verbose)
      out << "Wrote " << output << ": " << w.storedSizes.size() << " file(s), " << w.layout.end
          << " bytes, install drive " << char(InstallDrive(pkg) ? InstallDrive(pkg) : '-') << "\n";
    return 0;
  } catch (const ScriptError& e) {
    err << script << ":";
    // Faults of the script as a whole have no line above zero, and print as "MP3.pkg: message".
    if (e.at().line > 0) err << e.at().line << ":" << e.at().column << ":";
    err << " " << e.what() << "\n";
  } catch (const Error& e) {
    err << "makesis: " << e.what() << "\n";
  } catch (const std::bad_alloc&) {
    err << "makesis: out of memory\n";
  }
  return 1;
}

}  // namespace tw::makesis
