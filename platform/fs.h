#pragma once
// The Linux file system as the program uses it. Folder paths end with "/". Nothing here follows
// a symbolic link unless it says so.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

// How a file that is replaced must come through a power cut.
enum class Durability {
  Scratch,  // a working file of this run, made again at need: not synced
  Synced,   // a user's file: the data on the disk before the rename, the folder after it
};

// Replaces path with bytes, the one way the program writes a file: written to a fresh temporary
// file beside it (TempNameBeside) and renamed over it, so a failure never leaves a half-written
// file in its place, nor the temporary file. A file that was there keeps its mode (and, written
// by root, its owner); a new one is made with 0666 and the user's umask. path itself is
// replaced: a link there is not followed (SaveDocument follows it). Throws the create error,
// naming shownAs when given, else path.
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability,
                 const std::string& shownAs = {});
void ReplaceFile(const std::string& path, std::string_view text, Durability durability);

// Replaces two files that belong together, both or neither, as ReplaceFile writes each: both are
// written to temporary names first, then renamed into place; when the second rename fails the
// first file is put back as it was (removed when there was none). Throws the create error of the
// file that failed.
void ReplacePair(const std::string& first, std::span<const std::uint8_t> firstBytes, const std::string& second,
                 std::string_view secondText, Durability durability);

// Results not examined, as the program never checks them.
bool CreateDir(const std::string& path, unsigned mode = 0777);
// Makes each missing folder along `path`, parents first, with `mode`. Returns 0, or the errno of
// the first one that could not be made, whose path then goes to *failed.
int CreateFolders(const std::string& path, unsigned mode = 0777, std::string* failed = nullptr);
bool RemoveFile(const std::string& path);
bool RemoveEmptyDir(const std::string& path);
// Copies a regular file as ReplaceFile writes one, throwing the open error of `from` or the
// create error of `to`. Memory stays the same whatever the file's size: the data goes a bounded
// piece at a time, in the kernel where it can.
void CopyFileReplacing(const std::string& from, const std::string& to, Durability durability);
// The same from a file already open (`from` names it in the error).
void CopyFileReplacing(const Fd& in, const std::string& from, const std::string& to, Durability durability);

// A fresh name beside path for a file that is renamed over path once it is whole: "." + the
// file's name + "." + 16 random hex digits + ".tmp". The one maker of temporary names.
std::string TempNameBeside(const std::string& path);
// Whether the entry `name` is one of the names TempNameBeside makes for a file named fileName.
bool IsTempOf(const std::string& name, const std::string& fileName);
// Removes what killed writes of `path` left beside it: the entries of its folder that are named as
// TempNameBeside names path's temporary files, and are regular files of this user, last written
// before this process began and locked by no one (a writer holds its temporary file locked from
// creation to rename). A save in progress of another running copy is thus left alone, and no
// entry of any other name is ever touched. Synced writes call it for their target; opening a
// user's file should too. Reports nothing.
void RemoveStaleTemps(const std::string& path);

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
