/*
 * Runs one file through the sis reader's checks in a fixed order: header, whole-file checksum, the
 * walk over the package lines, then the tail. The walker pulls its bytes through FileSource, which
 * reads them with pread into a single buffer. The first check that throws decides the text
 * returned, and reaching the end gives the empty string.
 */
#include "export/package_check.h"
#include "platform/i18n.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "tools/makesis/sis_format.h"

namespace tw {

namespace {

// The file read where the walker asks, through one buffer.
class FileSource : public sis::Source {
 public:
  explicit FileSource(const std::string& path) : fd_(fs::OpenRegularFile(path)), path_(path) {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) throw OpenError(path, errno);
    size_ = std::uint64_t(st.st_size);
  }

  std::uint64_t Size() const override { return size_; }

  // The span points into buffer_, which the next call overwrites, so a caller must finish with one
  // span before asking for another.
  std::span<const std::uint8_t> View(std::uint64_t at, std::size_t length) override {
    buffer_.resize(length);
    std::size_t got = 0;
    while (got < length) {
      const ssize_t n = ::pread(fd_.get(), buffer_.data() + got, length - got, off_t(at + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw OpenError(path_, errno);
      // Zero means the file ends before the requested bytes; without this throw the loop would
      // never finish.
      if (n == 0) throw sis::Fault{Tr("tw", "файл изменился во время проверки")};
      got += std::size_t(n);
    }
    return buffer_;
  }

 private:
  fs::Fd fd_;
  std::string path_;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace

std::string PackageFault(const std::string& path) {
  try {
    FileSource source(path);
    const sis::Header h = sis::ReadHeader(source);
    // The tool computes the checksum last, so a package it wrote whole matches it.
    if (sis::U16(h.bytes, sis::header::kChecksum) != sis::FileChecksum(source)) return Tr("tw", "неверная контрольная сумма файла");
    sis::WalkLines(source, h, [](const sis::FileLine&) {});
    sis::CheckTail(source, h);
    return "";
  } catch (const sis::Fault& f) {
    return f.text;
  } catch (const Error& e) {
    return e.what();
  }
}

}  // namespace tw
