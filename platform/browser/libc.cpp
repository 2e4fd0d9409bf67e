// Two calls that Emscripten's C library declares and leaves out. fs.cpp copies by hand when the
// kernel's copy is refused, and the browser's generator (crypto.getRandomValues, behind
// getentropy) stands in for the kernel's.
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include <sys/random.h>  // needs size_t declared first

extern "C" {

ssize_t copy_file_range(int, off_t*, int, off_t*, size_t, unsigned) {
  errno = ENOSYS;
  return -1;
}

ssize_t getrandom(void* buffer, size_t length, unsigned) {
  // getentropy gives at most 256 bytes a call.
  auto* p = static_cast<unsigned char*>(buffer);
  for (size_t done = 0; done < length;) {
    const size_t n = length - done < 256 ? length - done : 256;
    if (getentropy(p + done, n) != 0) return done > 0 ? ssize_t(done) : -1;
    done += n;
  }
  return ssize_t(length);
}

}
