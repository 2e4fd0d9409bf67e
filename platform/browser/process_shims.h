#pragma once
// What process.cpp asks of Linux that Emscripten's headers do not declare: the browser has no
// processes, and libc.cpp answers each of these calls with ENOSYS, as fork and exec already do.
#include <unistd.h>

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif

extern "C" {
long syscall(long number, ...);
int close_range(unsigned first, unsigned last, int flags);
}
