#pragma once
// Bounded little-endian reading for file decoders. Every read checks first that its bytes are
// there, so a damaged or cut file can only ever raise the decoder's error, never read past what it
// was given. Sources hand out windows of bytes at given offsets: memory without copying, a file
// through pread, so a decoder can read a file a row at a time without holding it whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"

namespace tw {

// A cursor over bytes held in memory. Running out throws Error(error).
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes, const char* error = kInvalidBitmap)
      : bytes_(bytes), error_(error) {}

  std::size_t Size() const { return bytes_.size(); }
  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  void Seek(std::size_t pos) {
    if (pos > bytes_.size()) Fail();
    pos_ = pos;
  }
  void Skip(std::size_t n) {
    Need(n);
    pos_ += n;
  }

  std::uint8_t U8() {
    Need(1);
    return bytes_[pos_++];
  }
  std::uint16_t U16() {
    Need(2);
    const std::uint16_t v = std::uint16_t(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  std::uint32_t U24() {
    Need(3);
    const std::uint32_t v = std::uint32_t(bytes_[pos_]) | std::uint32_t(bytes_[pos_ + 1]) << 8 |
                            std::uint32_t(bytes_[pos_ + 2]) << 16;
    pos_ += 3;
    return v;
  }
  std::uint32_t U32() {
    Need(4);
    const std::uint32_t v = std::uint32_t(bytes_[pos_]) | std::uint32_t(bytes_[pos_ + 1]) << 8 |
                            std::uint32_t(bytes_[pos_ + 2]) << 16 |
                            std::uint32_t(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return v;
  }
  std::int32_t S32() { return std::int32_t(U32()); }

  std::span<const std::uint8_t> Bytes(std::size_t n) {
    Need(n);
    const std::span<const std::uint8_t> s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

  [[noreturn]] void Fail() const { throw Error(error_); }

 private:
  void Need(std::size_t n) const {
    if (n > bytes_.size() - pos_) Fail();
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  const char* error_;
};

// Random access to bytes of a length known up front.
class ByteSource {
 public:
  explicit ByteSource(const char* error) : error_(error) {}
  virtual ~ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  std::uint64_t Size() const { return size_; }
  const char* ErrorText() const { return error_; }

  // The n bytes at offset, valid until the next Fetch; throws Error(error) unless all of them lie
  // inside the source.
  std::span<const std::uint8_t> Fetch(std::uint64_t offset, std::size_t n) {
    if (offset > size_ || n > size_ - offset) throw Error(error_);
    return FetchInside(offset, n);
  }
  ByteReader ReaderAt(std::uint64_t offset, std::size_t n) {
    return ByteReader(Fetch(offset, n), error_);
  }

 protected:
  virtual std::span<const std::uint8_t> FetchInside(std::uint64_t offset, std::size_t n) = 0;
  std::uint64_t size_ = 0;

 private:
  const char* error_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes, const char* error = kInvalidBitmap)
      : ByteSource(error), bytes_(bytes) {
    size_ = bytes.size();
  }

 private:
  std::span<const std::uint8_t> FetchInside(std::uint64_t offset, std::size_t n) override {
    return bytes_.subspan(std::size_t(offset), n);
  }
  std::span<const std::uint8_t> bytes_;
};

// A regular file read with pread; its length is taken when it is opened. Opening throws the open
// error naming the file, as fs::ReadFile does; a read error later does too. A file that turns out
// shorter than it was (cut while we read) is Error(error).
class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& path, const char* error = kInvalidBitmap)
      : ByteSource(error), path_(path) {
    fd_ = fs::OpenRegularFile(path);
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) throw OpenError(path, errno);
    size_ = std::uint64_t(st.st_size);
  }

 private:
  std::span<const std::uint8_t> FetchInside(std::uint64_t offset, std::size_t n) override {
    buffer_.resize(n);
    std::size_t done = 0;
    while (done < n) {
      const ssize_t got = ::pread(fd_.get(), buffer_.data() + done, n - done, off_t(offset + done));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw OpenError(path_, errno);
      }
      if (got == 0) throw Error(ErrorText());
      done += std::size_t(got);
    }
    return buffer_;
  }

  std::string path_;
  fs::Fd fd_;
  std::vector<std::uint8_t> buffer_;
};

// Reads a source front to back from a starting offset through windows of up to `chunk` bytes,
// for data whose length is found only by reading it. Running past the source's end throws.
class StreamReader {
 public:
  StreamReader(ByteSource& source, std::uint64_t start, std::size_t chunk = std::size_t(1) << 16)
      : source_(source), next_(start), chunk_(chunk) {}

  std::uint8_t U8() {
    if (pos_ == window_.size()) Refill();
    return window_[pos_++];
  }
  void Skip(std::size_t n) {
    while (n > 0) {
      if (pos_ == window_.size()) Refill();
      const std::size_t step = std::min(n, window_.size() - pos_);
      pos_ += step;
      n -= step;
    }
  }

 private:
  void Refill() {
    if (next_ >= source_.Size()) throw Error(source_.ErrorText());
    const std::size_t n = std::size_t(std::min<std::uint64_t>(chunk_, source_.Size() - next_));
    window_ = source_.Fetch(next_, n);
    next_ += n;
    pos_ = 0;
  }

  ByteSource& source_;
  std::uint64_t next_;
  std::size_t chunk_;
  std::span<const std::uint8_t> window_;
  std::size_t pos_ = 0;
};

}  // namespace tw
