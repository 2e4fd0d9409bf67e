/*
 * Turns one script into one package and turns each fault it expects into a message and a status of
 * 1. MakeSis decodes and parses the script, resolves the sources against the folders in Options,
 * and only then opens a TempOutput, so a fault in the earlier steps creates no file. WriteSis
 * writes to the temporary file's descriptor and pulls the contents of each file through a feed,
 * which adds the place in the script to read errors. Keep must come last: until it succeeds,
 * leaving the scope deletes the temporary file.
 */
#include "tools/makesis/makesis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/error.h"
#include "platform/fs.h"
#include "tools/makesis/script.h"
#include "tools/makesis/sis_writer.h"

namespace tw::makesis {

namespace {

// The minor number is padded to two digits, so 1 and 5 give "1.05". Two 32-bit numbers, the dot
// and the final zero need at most 22 bytes.
std::string Version(unsigned major, unsigned minor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u.%02u", major, minor);
  return buf;
}

// Compares device and inode, so another spelling of the path or a link to the file counts as the
// same file. It is false when either path cannot be looked up, as with an output that does not
// exist yet.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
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

// A new file beside `path`, removed again unless Keep() renames it into place.
class TempOutput {
 public:
  // The temporary file must be in the target's folder, because rename does not work across file
  // systems. "out/a.SIS" gives the pattern "out/.a.SIS.XXXXXX".
  explicit TempOutput(const std::string& path) : target_(path) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    name_ = dir + "." + base + ".XXXXXX";
    // mkstemp replaces the X's inside name_ itself, so from here on name_ is the real name that
    // unlink and rename need.
    fd_ = fs::Fd(::mkstemp(name_.data()));
    if (fd_.get() < 0) throw Error("Cannot create file \"" + path + "\". " + std::strerror(errno));
    // mkstemp makes it private; a package is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_.get(), 0666 & ~mask);
  }
  // Also runs when Keep throws, since kept_ is set only after the rename. If the constructor
  // throws for want of a file, this does not run and there is nothing to remove.
  ~TempOutput() {
    if (!kept_) ::unlink(name_.c_str());
  }
  TempOutput(const TempOutput&) = delete;
  TempOutput& operator=(const TempOutput&) = delete;

  int fd() const { return fd_.get(); }
  void Keep() {
    // Some file systems report a failed write only on close, so the result is checked before the
    // old package is replaced. release() gives up the descriptor, so that fd_ does not close it a
    // second time.
    if (::close(fd_.release()) != 0) throw Error("cannot write the package: " + std::string(std::strerror(errno)));
    if (::rename(name_.c_str(), target_.c_str()) != 0)
      throw Error("Cannot create file \"" + target_ + "\". " + std::strerror(errno));
    kept_ = true;
  }

 private:
  std::string target_, name_;
  fs::Fd fd_;
  bool kept_ = false;
};

}  // namespace

int MakeSis(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string& script = options.script;
  const std::string output = options.output.empty() ? DefaultOutputPath(script) : options.output;
  try {
    // The final rename would put the package in the script's place. Comparing the text comes first
    // and also works when the script does not exist, where SameFile is false.
    if (output == script || SameFile(output, script)) throw Error("the output would replace the script: " + output);
    CheckCodePage(options.codePage);
    if (options.verbose) out << "Reading script " << script << "\n";
    struct stat st {};
    // A failed stat is let through, leaving the missing script for ReadFile to deal with.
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
    // Without -d, "a/b.pkg" gives the base folder "a/", and a bare "b.pkg" gives "", the current
    // folder.
    if (roots.baseDir.empty()) {
      const std::size_t slash = script.rfind('/');
      roots.baseDir = slash == std::string::npos ? "" : script.substr(0, slash + 1);
    } else {
      roots.baseDir = fs::WithSlash(roots.baseDir);
    }
    ResolveSources(pkg, roots, options.codePage);

    TempOutput temp(output);
    const Feed files = FileFeed(options.codePage);
    const Feed feed = [&](const StoredSource& s, const Sink& sink) {
      if (options.verbose)
        out << "File " << s.source->localPath << " -> "
            << (s.line->file.destination.empty() ? std::string("(no destination)") : ToUtf8(s.line->file.destination))
            << "\n";
      // A plain Error knows nothing of the script, so it is given the position of the source that
      // was being read. A ScriptError already has its place and passes through unchanged.
      try {
        files(s, sink);
      } catch (const ScriptError&) {
        throw;
      } catch (const Error& e) {
        throw ScriptError(s.source->at, e.what());
      }
    };
    const Written w = WriteSis(pkg, temp.fd(), feed);
    temp.Keep();
    // InstallDrive gives 0 when there is no drive to name, and a dash is printed for it.
    if (options.verbose)
      out << "Wrote " << output << ": " << w.storedSizes.size() << " file(s), " << w.layout.end
          << " bytes, install drive " << char(InstallDrive(pkg) ? InstallDrive(pkg) : '-') << "\n";
    return 0;
  } catch (const ScriptError& e) {
    err << script << ":";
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
