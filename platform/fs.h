#pragma once
// The Linux file system as the program uses it. Folder paths end with "/". Nothing here follows
// a symbolic link unless it says so.
#include <cstdint>
#include <string>
#include <vector>

namespace tw::fs {

enum class Kind { Missing, File, Directory, Link, Other };

// The kind of the entry itself (lstat): a link is a Link, whatever it points to.
Kind KindOf(const std::string& path);
inline bool IsFile(const std::string& p) { return KindOf(p) == Kind::File; }
inline bool IsDirectory(const std::string& p) { return KindOf(p) == Kind::Directory; }

struct Entry {
  std::string name;
  Kind kind = Kind::Missing;
  bool ownerWritable = false;
};
// The entries of a folder except "." and "..", in the order the file system gives them.
// Empty when the folder cannot be read.
std::vector<Entry> List(const std::string& dir);

// An open file descriptor, closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// Opens a regular file for reading without ever waiting: a named pipe, a device or a socket is
// refused before anything reads from it, a folder too (links are followed). Throws the open
// error naming the file. The descriptor is blocking again when it is handed back.
Fd OpenRegularFile(const std::string& path);

// Reads a whole regular file (through OpenRegularFile); throws the open error naming it.
std::vector<std::uint8_t> ReadFile(const std::string& path);
// The same for a file of at most `limit` bytes; a larger one is Error(tooLarge) before any of it
// is read.
std::vector<std::uint8_t> ReadFileAtMost(const std::string& path, std::size_t limit, const std::string& tooLarge);

// Replaces path with bytes: written to a temporary file in the same folder and renamed over the
// target, so a failure never leaves a half-written file in its place. Throws the create error.
void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);
void WriteFileReplacing(const std::string& path, const std::string& text);

// Replaces two files that belong together, both or neither: each is written to a temporary name
// first, then both are renamed into place; when the second rename fails the first file is put
// back as it was (removed when there was none). Throws the create error of the file that failed.
void ReplacePair(const std::string& first, const std::vector<std::uint8_t>& firstBytes, const std::string& second,
                 const std::string& secondText);

// Results not examined, as the program never checks them.
bool CreateDir(const std::string& path, unsigned mode = 0777);
// Makes each missing folder along `path`, parents first, with `mode`. Returns 0, or the errno of
// the first one that could not be made, whose path then goes to *failed.
int CreateFolders(const std::string& path, unsigned mode = 0777, std::string* failed = nullptr);
bool RemoveFile(const std::string& path);
bool RemoveEmptyDir(const std::string& path);
// Copies a regular file, replacing the target (through a temporary file and rename).
bool CopyFile(const std::string& from, const std::string& to);
// The same, a piece at a time, throwing the open error of `from` or the create error of `to`;
// whatever fails, the target is as it was and no temporary file is left.
// Memory stays the same whatever the file's size: the data goes a bounded piece at a time.
void CopyFileReplacing(const std::string& from, const std::string& to);
// The same from a file already open (`from` names it in the error).
void CopyFileReplacing(const Fd& in, const std::string& from, const std::string& to);

// A fresh name beside path for a file that is renamed over path once it is whole.
std::string TempNameBeside(const std::string& path);
// Renames from over to; throws the create error of `to`.
void Rename(const std::string& from, const std::string& to);

// The process's current folder, with a final "/". The program never changes it: every path it
// works with is absolute once read.
std::string CurrentDir();

// The folder of the running executable, with a final "/".
std::string ExeDir();

// The name of the entry of dir that equals name without regard to letter case, as Windows
// matches it: the exact spelling when it exists, else the first entry that matches ignoring ASCII
// letter case, else name itself (for a file about to be created).
std::string ResolveName(const std::string& dir, const std::string& name);
inline std::string ResolvePath(const std::string& dir, const std::string& name) {
  return dir + ResolveName(dir, name);
}

// Adds a final "/" unless the path has one.
std::string WithSlash(std::string path);

}  // namespace tw::fs
