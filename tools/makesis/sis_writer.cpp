/*
 * Turns a parsed package into the bytes of an installation file. StoredOrder fixes the order of
 * the sources and their stored names; WriteSis asks PlanLayout where the data begins, streams each
 * source there through a DataWriter, and plans again with the sizes it got. Then the header and
 * records are filled in a Buffer and written in front of the data, and the checksum goes in last.
 * PlanLayout counts the bytes and WriteSis puts them down in separate code, so a change to a
 * record's shape has to be made in both.
 */
#include "tools/makesis/sis_writer.h"

#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/error.h"
#include "platform/fs.h"
#include "tools/makesis/text.h"

namespace tw::makesis {

namespace {

constexpr std::uint64_t kMax32 = 0xFFFFFFFF;
constexpr std::size_t kChunk = 1 << 16;

// True for Null lines too, which have a record but no stored bytes, so callers that care test the
// type as well.
bool HasData(const Line& l) { return l.kind == LineKind::File || l.kind == LineKind::LanguageFile; }

// Counts a condition's record bytes: a 4-byte type for each node and an 8-byte slot for a string,
// number or variable. Text goes to the string block, so its bytes are added to `strings` instead.
// Language=1 takes 4 for the comparison, 12 for the variable and 12 for the number, 28 in all.
std::uint64_t ExprSize(const Condition& c, std::uint64_t& strings) {
  std::uint64_t size = 4;
  if (c.type == Expr::String) strings += 2 * std::uint64_t(c.string.size());
  if (c.type == Expr::String || c.type == Expr::Number || c.type == Expr::Variable) size += 8;
  for (const Condition& a : c.args) size += ExprSize(a, strings);
  return size;
}

// Little-endian writer over a block that starts as zeros, so a field that is not set reads as
// zero. Bounds are not checked, which is why PlanLayout's count must match what WriteSis puts in.
class Buffer {
 public:
  explicit Buffer(std::size_t size) : b_(size) {}
  void U16(std::uint64_t at, std::uint64_t v) {
    b_[at] = std::uint8_t(v);
    b_[at + 1] = std::uint8_t(v >> 8);
  }
  void U32(std::uint64_t at, std::uint64_t v) {
    for (int i = 0; i < 4; ++i) b_[at + i] = std::uint8_t(v >> (8 * i));
  }
  void Wide(std::uint64_t at, const Text& s) {
    for (std::size_t i = 0; i < s.size(); ++i) U16(at + 2 * i, s[i]);
  }
  void Narrow(std::uint64_t at, const std::string& s) { std::memcpy(b_.data() + at, s.data(), s.size()); }
  const std::vector<std::uint8_t>& bytes() const { return b_; }

 private:
  std::vector<std::uint8_t> b_;
};

// pwrite may take fewer bytes than asked, so the loop goes on from where it stopped. A return of 0
// sets no errno and would loop for ever, so it is reported as a full disk.
void WriteAt(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t at) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Error(std::string("cannot write the package: ") + std::strerror(n < 0 ? errno : ENOSPC));
    data += n, size -= std::size_t(n), at += std::uint64_t(n);
  }
}

// May return fewer bytes than asked, and 0 at the end of the file, so the caller has to loop.
std::size_t ReadAt(int fd, std::uint8_t* data, std::size_t size, std::uint64_t at) {
  for (;;) {
    const ssize_t n = ::pread(fd, data, size, off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error(std::string("cannot read the package back: ") + std::strerror(errno));
    return std::size_t(n);
  }
}

// Compresses (or copies) each source into fd, as it comes. One zlib state and one buffer serve
// every file, so nothing is allocated per file.
class DataWriter {
 public:
  DataWriter(int fd, bool compress) : fd_(fd), compress_(compress), out_(kChunk) {
    if (compress_ && deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) throw Error("zlib could not start");
  }
  ~DataWriter() {
    if (compress_) deflateEnd(&z_);
  }
  // A copy would share zlib's internal state and end it twice.
  DataWriter(const DataWriter&) = delete;
  DataWriter& operator=(const DataWriter&) = delete;

  // The reset keeps zlib's memory but begins a new stream, so each source can be inflated by
  // itself from its own data pointer.
  void Begin(std::uint64_t at) {
    at_ = at;
    stored_ = original_ = 0;
    if (compress_ && deflateReset(&z_) != Z_OK) throw Error("zlib could not start");
  }
  void Add(const std::uint8_t* data, std::size_t size) {
    original_ += size;
    // Checked on the bytes as they come, since a file can grow after its size was taken; the piece
    // that passes the limit is not written.
    if (original_ > kMaxFileSize) throw Error("a source file grew past " + std::to_string(kMaxFileSize) + " bytes while being read");
    if (!compress_) {
      Put(data, size);
      return;
    }
    // zlib's input pointer is not const, but deflate does not write through it. Each Run offers an
    // empty output buffer, so the loop below ends once the whole piece is taken in and the
    // caller's bytes are no longer needed.
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = uInt(size);
    while (z_.avail_in > 0) Run(Z_NO_FLUSH);
  }
  // Drains what zlib still holds, which may fill several output buffers. When compressing, an
  // empty source still yields a short zlib stream, so its stored size is above zero while its
  // original size is 0.
  void Finish() {
    if (!compress_) return;
    z_.next_in = nullptr;
    z_.avail_in = 0;
    while (Run(Z_FINISH) != Z_STREAM_END) {
    }
  }
  std::uint64_t stored() const { return stored_; }
  std::uint64_t original() const { return original_; }

 private:
  int Run(int flush) {
    z_.next_out = out_.data();
    z_.avail_out = uInt(out_.size());
    const int rc = deflate(&z_, flush);
    // Z_BUF_ERROR says that no progress was possible with the buffers given, so it does not count
    // as a failure.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw Error("zlib could not compress a file (error " + std::to_string(rc) + ")");
    Put(out_.data(), out_.size() - z_.avail_out);
    return rc;
  }
  void Put(const std::uint8_t* data, std::size_t size) {
    WriteAt(fd_, data, size, at_ + stored_);
    stored_ += size;
  }

  int fd_;
  std::uint64_t at_ = 0;
  bool compress_;
  z_stream z_{};
  std::vector<std::uint8_t> out_;
  std::uint64_t stored_ = 0, original_ = 0;
};

// The space a run of lines takes, IF blocks counting their largest branch, from `i` up to the
// first ELSEIF, ELSE or ENDIF of its own level (or the end).
std::uint64_t SpaceOf(const Package& p, std::size_t& i, const std::map<const Source*, std::uint64_t>& original) {
  std::uint64_t total = 0;
  while (i < p.lines.size()) {
    const Line& l = p.lines[i];
    if (l.kind == LineKind::ElseIf || l.kind == LineKind::Else || l.kind == LineKind::EndIf) return total;
    if (l.kind == LineKind::If) {
      ++i;
      std::uint64_t best = 0;
      for (;;) {
        // The inner call stops on the ELSEIF, ELSE or ENDIF without stepping over it; the i++
        // below does that. Branches of 6, 3000 and 0 bytes add 3000.
        best = std::max(best, SpaceOf(p, i, original));
        if (i >= p.lines.size()) break;
        const LineKind k = p.lines[i++].kind;
        if (k == LineKind::EndIf) break;
      }
      total += best;
      continue;
    }
    ++i;
    if (!HasData(l)) continue;
    const FileType t = l.file.type;
    // Shown, never installed, or handed to another program: none of them stays on the phone.
    if (t == FileType::Text || t == FileType::Null || t == FileType::Mime) continue;
    for (const Source& s : l.file.sources) {
      if (t == FileType::Component) {
        // An embedded package counts the space it says it needs, not the size of its own file.
        total += s.maxInstalled;
      } else {
        // Looked up by address, so the map has to come from this same Package object.
        const auto it = original.find(&s);
        total += it == original.end() ? 0 : it->second;
      }
    }
  }
  return total;
}

Text BaseName(const Text& path) {
  const std::size_t cut = path.find_last_of(u"/\\");
  return cut == Text::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string Hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

std::uint16_t InstallDrive(const Package& package) {
  std::uint16_t drive = 0;
  for (const Line& l : package.lines) {
    if (!HasData(l) || l.file.destination.empty()) continue;
    const char16_t c = l.file.destination[0];
    // 0 means no destination seen yet. Once two first characters differ the result is '!' and
    // stays so, as a later one either equals it or sets it again.
    if (drive == 0) drive = c;
    else if (drive != c) drive = '!';
  }
  return drive;
}

std::vector<StoredSource> StoredOrder(const Package& package) {
  std::vector<StoredSource> order;
  for (auto l = package.lines.rbegin(); l != package.lines.rend(); ++l) {
    if (!HasData(*l)) continue;
    // Sources are reversed within their line too: line A with sources 1 and 2, then line B, give
    // B, A2, A1. The entries point into `package`, which must stay alive and unchanged while they
    // are used.
    for (auto s = l->file.sources.rbegin(); s != l->file.sources.rend(); ++s) order.push_back({&*l, &*s, {}});
  }
  // The SDK's tool first makes its UTF-16 copies of text files, then its compressed copies,
  // each in one folder under the file's own name, numbered when the name is taken.
  // Names are only ever added, so the lowest free number of a name never goes down: each name's
  // search starts where its last one ended, and a package of one name used thousands of times
  // costs no more than one of different names.
  std::unordered_set<Text> taken;
  std::unordered_map<Text, unsigned> nextNumber;
  const Text folder = u"X:\\MKS0\\";
  auto take = [&](const Source& s) {
    const Text base = folder + BaseName(s.written);
    Text name = base;
    if (taken.count(name)) {
      // `i` is left one past the number used. The loop also skips numbered names that another
      // source already took as its plain name.
      unsigned& i = nextNumber[base];
      for (name = base + FromAscii(std::to_string(i)); taken.count(name);) name = base + FromAscii(std::to_string(++i));
      ++i;
    }
    taken.insert(name);
    return name;
  };
  for (const StoredSource& s : order) {
    // The returned name is dropped; what matters is that it is taken. A converted hi.txt uses up
    // the plain name here and is stored as hi.txt0 below.
    if (s.line->file.type == FileType::Text && s.source->convert) take(*s.source);
  }
  for (StoredSource& s : order) {
    if (s.line->file.type != FileType::Null) s.name = take(*s.source);
  }
  return order;
}

Layout PlanLayout(const Package& p, std::span<const std::uint64_t> storedSizes,
                  std::span<const std::uint64_t> originalSizes) {
  const auto order = StoredOrder(p);
  if (storedSizes.size() != order.size() || originalSizes.size() != order.size())
    throw Error("package layout: one size per stored source is needed");
  const std::uint64_t langs = p.languages.size();
  // These counts go into 16-bit header fields, so they are refused before any offset is worked
  // out.
  if (langs == 0 || langs > kMaxRecords) throw Error("a package needs between 1 and 65535 languages");
  if (p.lines.size() > kMaxRecords) throw Error("too many package lines (the limit is 65535)");
  if (p.requisites.size() > kMaxRecords) throw Error("too many requisites (the limit is 65535)");
  if (p.capabilities.size() > kMaxRecords) throw Error("too many capabilities (the limit is 65535)");

  // Each record's first stored source names it.
  std::map<const Line*, const StoredSource*> first;
  // emplace keeps the first entry of a line, which is its last source in the script. The at()
  // below depends on each file line having at least one source.
  for (const StoredSource& s : order) first.emplace(s.line, &s);

  Layout l;
  l.lines = kHeaderSize + 2 * langs;
  std::uint64_t records = 0, strings = 0;
  for (const Line& line : p.lines) {
    records += 4;
    switch (line.kind) {
      case LineKind::File:
      case LineKind::LanguageFile: {
        const auto k = std::uint64_t(line.file.sources.size());
        // 24 is the type, the details and two length-and-pointer pairs, 12 the three words of each
        // source, and 8 the MIME string's pair. With the 4-byte kind, one source makes 48 bytes.
        records += 24 + 12 * k + 8;
        strings += 2 * std::uint64_t(first.at(&line)->name.size() + line.file.destination.size()) + line.file.mime.size();
        break;
      }
      case LineKind::Options:
        // A count, then a length and a pointer per language for each option, then the four
        // selection words.
        records += 4 + 8 * langs * line.options.size() + 16;
        for (const auto& option : line.options) {
          for (const Text& t : option) strings += 2 * std::uint64_t(t.size());
        }
        break;
      case LineKind::If:
      case LineKind::ElseIf:
        records += 4 + ExprSize(line.condition, strings);
        break;
      case LineKind::Else:
      case LineKind::EndIf:
        break;
    }
  }
  l.requisites = l.lines + records;
  l.capabilities = l.requisites + (12 + 8 * langs) * p.requisites.size();
  for (const Requisite& r : p.requisites) {
    for (const Text& n : r.names) strings += 2 * std::uint64_t(n.size());
  }
  l.names = l.capabilities + 8 * std::uint64_t(p.capabilities.size());
  l.strings = l.names + 8 * langs;
  for (const Text& n : p.names) strings += 2 * std::uint64_t(n.size());
  l.data = l.strings + strings;
  l.end = l.data;
  std::map<const Source*, std::uint64_t> original;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Each term is checked, so the sums cannot wrap even in 64 bits.
    if (storedSizes[i] > kMax32 || originalSizes[i] > kMax32) throw Error("a file is too large for the package");
    l.end += storedSizes[i];
    original[order[i].source] = originalSizes[i];
  }
  std::size_t i = 0;
  l.maxInstalled = SpaceOf(p, i, original);
  if (l.end > kMax32) throw Error("the package would pass 4 GiB, more than its 32-bit offsets can address");
  if (l.maxInstalled > kMax32) throw Error("the files together pass 4 GiB, more than the package can record");
  return l;
}

Feed FileFeed(const std::string& codePage) {
  // The returned function may be copied and the copies share this buffer, so a sink must be done
  // with the bytes before it returns, and two copies must not run at once.
  auto shared = std::make_shared<std::vector<std::uint8_t>>(kChunk);  // one read buffer for every file
  return [codePage, shared](const StoredSource& s, const Sink& sink) {
    const std::string& path = s.source->localPath;
    const fs::Fd fd = fs::OpenRegularFile(path);
    std::vector<std::uint8_t>& buf = *shared;
    std::vector<std::uint8_t> whole;  // a text file, converted once read
    const bool text = s.line->file.type == FileType::Text;
    for (;;) {
      const ssize_t n = ::read(fd.get(), buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Error("cannot read " + path + ": " + std::strerror(errno));
      if (n == 0) break;
      if (!text) {
        sink(buf.data(), std::size_t(n));
        continue;
      }
      // Gathered whole because a character may be split between two reads. The limit is tested
      // after each read, so at most one chunk beyond it is held.
      whole.insert(whole.end(), buf.begin(), buf.begin() + n);
      if (whole.size() > kMaxTextFileSize) throw Error("text file too large to show: " + path);
    }
    if (text) {
      const std::string wide = TextFileAsUtf16(whole, codePage, path);
      sink(reinterpret_cast<const std::uint8_t*>(wide.data()), wide.size());
    }
  };
}

Written WriteSis(const Package& p, int fd, const Feed& feed) {
  const auto order = StoredOrder(p);
  Written w;
  w.storedSizes.assign(order.size(), 0);
  w.originalSizes.assign(order.size(), 0);
  // Sizes known before reading serve the first plan, which also refuses bad counts before anything
  // is written. The real sizes replace them below.
  for (std::size_t i = 0; i < order.size(); ++i) w.originalSizes[i] = order[i].source->size;
  // Where the data starts does not hang on the data.
  const std::uint64_t dataAt = PlanLayout(p, w.storedSizes, w.originalSizes).data;

  const bool compress = (p.flags & kFlagNoCompress) == 0;
  std::uint64_t at = dataAt;
  DataWriter writer(fd, compress);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i].line->file.type == FileType::Null) {
      // Nothing is read or stored for a Null line; its data pointer is simply where the next data
      // would start.
      w.originalSizes[i] = 0;
      continue;
    }
    writer.Begin(at);
    feed(order[i], [&](const std::uint8_t* bytes, std::size_t size) { writer.Add(bytes, size); });
    writer.Finish();
    w.storedSizes[i] = writer.stored();
    w.originalSizes[i] = writer.original();
    at += writer.stored();
    // Stops before the next source is written; the second plan would find the excess only after
    // all of them.
    if (at > kMax32) throw Error("the package would pass 4 GiB, more than its 32-bit offsets can address");
  }
  const Layout l = w.layout = PlanLayout(p, w.storedSizes, w.originalSizes);

  // Holds everything ahead of the data. l.data equals dataAt, as record and string lengths do not
  // depend on the stored sizes.
  Buffer b(l.data);
  const auto langs = p.languages.size();
  b.U32(0x00, p.uid);
  b.U32(0x04, kUid2);
  b.U32(0x08, kUid3);
  b.U32(0x0C, UidChecksum(p.uid, kUid2, kUid3));
  b.U16(0x12, langs);
  b.U16(0x14, p.lines.size());
  b.U16(0x16, p.requisites.size());
  b.U16(0x1C, InstallDrive(p));
  b.U16(0x1E, p.capabilities.size());
  b.U32(0x20, kInstallerVersion);
  b.U16(0x24, p.flags);
  b.U16(0x26, p.type);
  b.U16(0x28, p.major);
  b.U16(0x2A, p.minor);
  b.U32(0x2C, p.variant);
  b.U32(0x30, kHeaderSize);
  b.U32(0x34, l.lines);
  b.U32(0x38, l.requisites);
  b.U32(0x40, l.names);
  b.U32(0x48, l.capabilities);
  b.U32(0x50, l.maxInstalled);
  for (std::size_t i = 0; i < langs; ++i) b.U16(kHeaderSize + 2 * i, p.languages[langs - 1 - i]);

  // The next free byte of the string block. Strings are packed without gaps in the order written:
  // lines, requisites, component names.
  std::uint64_t str = l.strings;
  // The length is in bytes, so a one-character text is stored with length 2.
  auto wide = [&](std::uint64_t lengthAt, std::uint64_t pointerAt, const Text& s) {
    b.U32(lengthAt, 2 * s.size());
    b.U32(pointerAt, str);
    b.Wide(str, s);
    str += 2 * s.size();
  };
  // Per-language texts: all lengths, then all pointers, the languages reversed.
  auto perLanguage = [&](std::uint64_t at, const std::vector<Text>& texts) {
    // `texts` must have one entry per language, as PlanLayout counted 8 bytes for each. With two,
    // the lengths are at 0 and 4, the pointers at 8 and 12, and the next field at 16.
    const std::size_t n = texts.size();
    for (std::size_t k = 0; k < n; ++k) wide(at + 4 * k, at + 4 * (n + k), texts[n - 1 - k]);
    return at + 8 * n;
  };
  // A std::function because it calls itself. A node's arguments follow it directly and in their
  // own order, not reversed; the result is where the next node goes.
  std::function<std::uint64_t(std::uint64_t, const Condition&)> expr = [&](std::uint64_t at, const Condition& c) {
    b.U32(at, std::uint32_t(c.type));
    at += 4;
    if (c.type == Expr::String) {
      wide(at, at + 4, c.string);
      at += 8;
    } else if (c.type == Expr::Number || c.type == Expr::Variable) {
      b.U32(at, c.value);  // the other half of the slot stays zero
      at += 8;
    }
    for (const Condition& a : c.args) at = expr(at, a);
    return at;
  };

  std::map<const Line*, std::size_t> firstIndex;
  for (std::size_t i = 0; i < order.size(); ++i) firstIndex.emplace(order[i].line, i);
  std::uint64_t r = l.lines;
  // Moves through the data in the same order as the writing loop, so the pointers need not be
  // remembered: stored sizes 100 and 40 give dataAt and dataAt + 100.
  std::uint64_t data = dataAt;
  for (auto it = p.lines.rbegin(); it != p.lines.rend(); ++it) {
    const Line& line = *it;
    b.U32(r, std::uint32_t(line.kind));
    r += 4;
    switch (line.kind) {
      case LineKind::File:
      case LineKind::LanguageFile: {
        const FileLine& f = line.file;
        const std::size_t first = firstIndex.at(&line);
        const std::size_t k = f.sources.size();
        b.U32(r, std::uint32_t(f.type));
        b.U32(r + 4, f.details);
        wide(r + 8, r + 12, order[first].name);
        wide(r + 16, r + 20, f.destination);
        r += 24;
        for (std::size_t j = 0; j < k; ++j) {
          // Three arrays of k words, not k triples. With two sources the stored sizes are at 0 and
          // 4, the pointers at 8 and 12, the original sizes at 16 and 20.
          b.U32(r + 4 * j, w.storedSizes[first + j]);
          b.U32(r + 4 * (k + j), data);
          b.U32(r + 4 * (2 * k + j), w.originalSizes[first + j]);
          data += w.storedSizes[first + j];
        }
        r += 12 * k;
        b.U32(r, f.mime.size());  // the one 8-bit string
        b.U32(r + 4, str);
        b.Narrow(str, f.mime);
        str += f.mime.size();
        r += 8;
        break;
      }
      case LineKind::Options: {
        b.U32(r, line.options.size());
        r += 4;
        for (auto o = line.options.rbegin(); o != line.options.rend(); ++o) r = perLanguage(r, *o);
        for (int k = 0; k < 4; ++k) b.U32(r + 4 * k, 0xFFFFFFFF);  // every option chosen until the user says
        r += 16;
        break;
      }
      case LineKind::If:
      case LineKind::ElseIf: {
        std::uint64_t ignored = 0;
        // The size covers the expression but not this word itself. The string bytes were already
        // counted by PlanLayout.
        b.U32(r, ExprSize(line.condition, ignored));
        r = expr(r + 4, line.condition);
        break;
      }
      case LineKind::Else:
      case LineKind::EndIf:
        break;
    }
  }
  for (auto q = p.requisites.rbegin(); q != p.requisites.rend(); ++q) {
    b.U32(r, q->uid);
    b.U16(r + 4, q->major);
    b.U16(r + 6, q->minor);
    b.U32(r + 8, q->variant);
    r = perLanguage(r + 12, q->names);
  }
  for (auto c = p.capabilities.rbegin(); c != p.capabilities.rend(); ++c) {
    b.U32(r, c->key);
    b.U32(r + 4, c->value);
    r += 8;
  }
  perLanguage(l.names, p.names);
  WriteAt(fd, b.bytes().data(), b.bytes().size(), 0);

  // The checksum covers the whole file but itself, so it is taken once everything is written.
  std::vector<std::uint8_t> buf(kChunk);
  // The header comes first in the checksum but is known only after the data is written, so the
  // data is read back instead of being summed as it passes.
  std::uint16_t crc = Crc16(std::span(b.bytes()).first(0x10));
  crc = Crc16(std::span(b.bytes()).subspan(0x12), crc);
  for (std::uint64_t pos = l.data; pos < l.end;) {
    const std::size_t n = ReadAt(fd, buf.data(), std::size_t(std::min<std::uint64_t>(buf.size(), l.end - pos)), pos);
    // Without this, a file cut short would leave `pos` where it is and loop for ever.
    if (n == 0) throw Error("the package is shorter than written");
    crc = Crc16(std::span(buf).first(n), crc);
    pos += n;
  }
  const std::uint8_t sum[2] = {std::uint8_t(crc), std::uint8_t(crc >> 8)};
  WriteAt(fd, sum, 2, 0x10);
  return w;
}

}  // namespace tw::makesis
