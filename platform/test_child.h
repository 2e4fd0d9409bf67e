#pragma once
// For GoogleTests whose case is a permission error or a small file system of their own. Root
// (as CI runs) reads and writes past any mode; a normal user may not mount. Each helper runs the
// test's body where its case is real, in a forked child where it has to: the child's failed
// checks are printed as they happen and fail the test through the child's exit status. What the
// body changes in memory stays in the child; what it changes on disk is shared.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <grp.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace tw::testing {

namespace child {

enum Status : int { kPassed = 0, kFailed = 1, kSkipped = 2, kNotPrepared = 3 };

inline int FailedParts() {
  const ::testing::TestResult* r = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int n = 0;
  for (int i = 0; i < r->total_part_count(); ++i) n += r->GetTestPartResult(i).failed();
  return n;
}

inline std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Runs prepare, then body, in a forked child. prepare returns "" or why the child could not be
// made ready, which comes back in `why` with kNotPrepared.
inline Status Run(const std::function<std::string()>& prepare, const std::function<void()>& body,
                  std::string& why) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    why = Errno("pipe");
    return kNotPrepared;
  }
  const int failedBefore = FailedParts();
  std::fflush(nullptr);  // or the child prints the parent's pending output again
  const pid_t pid = ::fork();
  if (pid < 0) {
    why = Errno("fork");
    ::close(fds[0]);
    ::close(fds[1]);
    return kNotPrepared;
  }
  if (pid == 0) {
    ::close(fds[0]);
    Status status = kPassed;
    const std::string notReady = prepare();
    [[maybe_unused]] const ssize_t sent = ::write(fds[1], notReady.data(), notReady.size());
    ::close(fds[1]);  // so that nothing the body starts keeps the parent reading
    if (!notReady.empty()) {
      status = kNotPrepared;
    } else {
      try {
        body();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "uncaught exception in the child: " << e.what();
      } catch (...) {
        ADD_FAILURE() << "uncaught exception in the child";
      }
      status = FailedParts() > failedBefore ? kFailed : ::testing::Test::IsSkipped() ? kSkipped : kPassed;
    }
    std::fflush(nullptr);
    ::_exit(status);  // no destructors, no exit handlers: those belong to the parent
  }
  ::close(fds[1]);
  why.clear();
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n > 0) why.append(buf, std::size_t(n));
    else if (errno != EINTR) break;
  }
  ::close(fds[0]);
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0) {
    if (errno != EINTR) {
      why = Errno("waitpid");
      return kFailed;
    }
  }
  if (WIFSIGNALED(st)) {
    why = "the child was ended by signal " + std::to_string(WTERMSIG(st));
    return kFailed;
  }
  const int code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  if (code >= kPassed && code <= kNotPrepared) return Status(code);
  why = "the child exited with " + std::to_string(code);
  return kFailed;
}

// Gives every entry of tree, links themselves included, to uid:gid.
inline std::string ChownTree(const std::string& tree, uid_t uid, gid_t gid) {
  if (::lchown(tree.c_str(), uid, gid) != 0) return Errno("chown " + tree);
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(tree, ec), end; !ec && it != end; it.increment(ec)) {
    if (::lchown(it->path().c_str(), uid, gid) != 0) return Errno("chown " + it->path().string());
  }
  return ec ? "listing " + tree + ": " + ec.message() : "";
}

inline std::string WriteProcFile(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Errno("open " + path);
  const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  const std::string why = ok ? "" : Errno("write " + path);
  ::close(fd);
  return why;
}

}  // namespace child

constexpr uid_t kNobodyUid = 65534;
constexpr gid_t kNogroupGid = 65534;

// Runs body where permission bits bind. A normal user runs it in place. Root runs it in a forked
// child that first hands each of `trees` (the test's own folders, whose parents everyone may
// enter, as /tmp) to the user nobody and then takes nobody's ids for good; the trees go back to
// their owner afterwards. The body must check that the permission error really came.
inline void AsUnprivilegedUser(const std::vector<std::string>& trees, const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  struct Owner {
    uid_t uid;
    gid_t gid;
  };
  std::vector<Owner> owners;
  for (const std::string& tree : trees) {
    struct stat st {};
    ASSERT_EQ(::lstat(tree.c_str(), &st), 0) << tree << ": " << std::strerror(errno);
    owners.push_back({st.st_uid, st.st_gid});
    const std::string why = child::ChownTree(tree, kNobodyUid, kNogroupGid);
    ASSERT_EQ(why, "");
  }
  const auto drop = [&]() -> std::string {
    if (::setgroups(0, nullptr) != 0) return child::Errno("setgroups");
    if (::setgid(kNogroupGid) != 0) return child::Errno("setgid");
    if (::setuid(kNobodyUid) != 0) return child::Errno("setuid");
    if (::geteuid() != kNobodyUid || ::setuid(0) == 0) return "the ids of nobody did not hold";
    for (const std::string& tree : trees) {
      if (::access(tree.c_str(), R_OK | W_OK | X_OK) != 0) return child::Errno("nobody cannot reach " + tree);
    }
    return "";
  };
  std::string why;
  const child::Status status = child::Run(drop, body, why);
  for (std::size_t i = 0; i < trees.size(); ++i) {
    EXPECT_EQ(child::ChownTree(trees[i], owners[i].uid, owners[i].gid), "");
  }
  switch (status) {
    case child::kPassed: break;
    case child::kSkipped: GTEST_SKIP() << "skipped in the child running as nobody";
    case child::kFailed: ADD_FAILURE() << "checks failed in the child running as nobody (above) " << why; break;
    case child::kNotPrepared: ADD_FAILURE() << "could not run as nobody: " << why; break;
  }
}

namespace child {

// True when this process may mount here, tried on a scratch folder.
inline bool MayMountHere() {
  char tmpl[] = "/tmp/taliwen-mount-probe-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) return false;
  const bool ok = ::mount("tmpfs", tmpl, "tmpfs", 0, "size=4k") == 0;
  if (ok) ::umount2(tmpl, MNT_DETACH);
  ::rmdir(tmpl);
  return ok;
}

// Enters a user and a mount namespace of its own, keeping its ids: it may then mount, and its
// mounts are seen by nobody else and vanish with it.
inline std::string EnterMountNamespace() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Errno("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
  std::string why = WriteProcFile("/proc/self/setgroups", "deny");
  if (why.empty()) why = WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
  if (why.empty()) why = WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
  if (why.empty() && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = Errno("making the mounts private");
  }
  return why;
}

// True when a forked child can enter a user and mount namespace of its own (not, for instance, a
// normal user in a container that refuses user namespaces).
inline bool CanEnterMountNamespace() {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) std::_Exit(EnterMountNamespace().empty() ? 0 : 1);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace child

// Runs body where it may mount a small tmpfs: in place for root that may mount here; otherwise
// in a forked child in a user and mount namespace of its own, where the kernel allows one. Skips,
// saying why, only where neither works.
inline void WithMountRights(const std::function<void()>& body) {
  if (::geteuid() == 0 && child::MayMountHere()) {
    body();
    return;
  }
  std::string why;
  switch (child::Run(child::EnterMountNamespace, body, why)) {
    case child::kPassed: break;
    case child::kSkipped: GTEST_SKIP() << "skipped in the child with its own mount namespace";
    case child::kFailed: ADD_FAILURE() << "checks failed in the child with its own mount namespace (above) " << why; break;
    case child::kNotPrepared:
      GTEST_SKIP() << "cannot mount a small tmpfs: not root with the right to mount, and no user namespace ("
                   << why << "; see /proc/sys/user/max_user_namespaces)";
  }
}

namespace child {

// A system call made to fail with `err` in this process from now on, when its first argument (a
// file descriptor) is at least minFd: 3 spares the standard streams the checks print to.
struct FailingCall {
  long nr;
  std::uint32_t minFd;
};

// Installs a seccomp filter for the calls; "" or why it could not be installed.
inline std::string FailCalls(const std::vector<FailingCall>& calls, int err) {
#if defined(__x86_64__)
  constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
  constexpr std::uint32_t kArch = 0;
  if (kArch == 0) return "no seccomp filter for this architecture";
#endif
  std::vector<sock_filter> f;
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  for (const FailingCall& c : calls) {
    // nr matches: look at the descriptor; else on to the next call.
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(c.nr), 0, 3));
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, c.minFd, 0, 1));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (std::uint32_t(err) & SECCOMP_RET_DATA)));
  }
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog prog{static_cast<unsigned short>(f.size()), f.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return Errno("PR_SET_NO_NEW_PRIVS");
  if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0) return Errno("PR_SET_SECCOMP");
  return "";
}

}  // namespace child

// What fails in WithDiskFault: every sync of a file, or every write to a file.
enum class DiskFault { Sync, Write };
inline const char* NameOf(DiskFault f) { return f == DiskFault::Sync ? "fsync fails" : "write fails"; }

// Runs body in a forked child where the calls of `fault` fail with EIO, as on a failing disk;
// what it writes to the disk is shared, what it changes in memory is not.
inline void WithDiskFault(DiskFault fault, const std::function<void()>& body) {
#if !defined(__x86_64__) && !defined(__aarch64__)
  GTEST_SKIP() << "no seccomp filter for this architecture";
#endif
  const std::vector<child::FailingCall> calls =
      fault == DiskFault::Sync
          ? std::vector<child::FailingCall>{{SYS_fsync, 0}, {SYS_fdatasync, 0}, {SYS_sync_file_range, 0}, {SYS_syncfs, 0}}
          : std::vector<child::FailingCall>{{SYS_write, 3},  {SYS_pwrite64, 3}, {SYS_writev, 3},
                                            {SYS_pwritev, 3}, {SYS_pwritev2, 3}, {SYS_copy_file_range, 3}};
  std::string why;
  switch (child::Run([&] { return child::FailCalls(calls, EIO); }, body, why)) {
    case child::kPassed: break;
    case child::kSkipped: GTEST_SKIP() << "skipped in the child with the failing disk";
    case child::kFailed: ADD_FAILURE() << "checks failed in the child where " << NameOf(fault) << " (above) " << why; break;
    case child::kNotPrepared: ADD_FAILURE() << "could not make " << NameOf(fault) << ": " << why; break;
  }
}

}  // namespace tw::testing
