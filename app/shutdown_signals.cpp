/*
 * Carries a signal out of its handler: the handler writes one byte into a socket pair, and a
 * notifier on the other end picks it up in the Qt event loop, where ordinary code may run.
 */
#include "app/shutdown_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QMetaObject>
#include <QSocketNotifier>

namespace tw::app {

namespace {
// Global because a signal handler gets no context pointer; -1 means no pair yet.
int g_pipe[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  // Only async-signal-safe work here: the window closes from the event loop.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}
}  // namespace

void CloseOnTerminationSignals(QObject* receiver) {
  // On failure the signals keep their previous handling.
  if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, receiver);
  QObject::connect(notifier, &QSocketNotifier::activated, receiver, [receiver] {
    char c;
    // One byte per activation; any left keep the socket readable, so the notifier fires again.
    [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], &c, 1);
    QMetaObject::invokeMethod(receiver, "closeBySignal", Qt::QueuedConnection);
  });
  // Installed last, so OnSignal never runs before the pair exists.
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace tw::app
