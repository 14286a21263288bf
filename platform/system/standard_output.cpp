// The held standard output: one buffer that the program appends to and
// releases, and that a signal handler may write out on its own.
//
// bytes[sent, length) is what is still to go. The program publishes each
// copy by the length after the bytes are in place, and a release writes
// with every signal held and stores its progress before it lets them go,
// so a handler writes exactly what no write has taken. Between the writes
// of a release, while it waits for room, the signals are free: a handler
// then writes the rest itself. The stop's handler returns to the program
// afterwards; an append that it emptied meanwhile moves its bytes to the
// front.
#include "platform/system/standard_output.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/testing/testing.h"

namespace platform::standard_output {
namespace {

constexpr int signalRoomWaitMs = 1000;

struct HeldState {
  char bytes[heldLimit] = {};
  std::atomic<std::size_t> length{0};
  std::atomic<std::size_t> sent{0};
  // A release's write under way: a handler on another thread keeps off.
  std::atomic<bool> writing{false};
  bool holding = false;
  bool broken = false;
  void (*failed)(int) = nullptr;
};
constinit HeldState state;

// Waits until descriptor 1 takes a write without blocking, at most waitMs
// (-1: as long as it takes): a pipe then has room for heldLimit bytes.
// False when the time ran out; an error is left to the write to tell.
bool waitForRoom(int waitMs) {
  pollfd p{STDOUT_FILENO, POLLOUT, 0};
  int ready;
  while ((ready = poll(&p, 1, waitMs)) < 0 && errno == EINTR) {
  }
  return ready != 0;
}

void fail(int error) {
  state.broken = true;
  state.length.store(0);
  state.sent.store(0);
  if (state.failed != nullptr) state.failed(error);
}

}  // namespace

void hold(void (*failed)(int error)) {
  state.holding = true;
  state.failed = failed;
}

bool holding() { return state.length.load(std::memory_order_relaxed) > 0; }

void write(const char* bytes, std::size_t length) {
  while (length > 0 && state.holding && !state.broken) {
    std::size_t from = state.length.load();
    if (from == heldLimit) {
      release();
      continue;
    }
    const std::size_t n = std::min(length, heldLimit - from);
    std::memcpy(state.bytes + from, bytes, n);
    std::size_t now = from;
    while (!state.length.compare_exchange_weak(now, now + n)) {
      if (now != from) {  // the stop's handler wrote what was held and emptied it
        std::memmove(state.bytes + now, state.bytes + from, n);
        from = now;
      }
    }
    bytes += n;
    length -= n;
  }
}

void release() {
  if (state.broken || state.length.load() == 0) return;
  const int savedErrno = errno;
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  for (;;) {
    waitForRoom(-1);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const std::size_t held = state.length.load();
    std::size_t sent = state.sent.load();
    int error = 0;
    if (sent < held) {
      state.writing.store(true);
      const ssize_t n = ::write(STDOUT_FILENO, state.bytes + sent, held - sent);
      state.writing.store(false);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n == 0) {
        error = EIO;
      } else if (errno != EINTR && errno != EAGAIN) {
        error = errno;
      }
    }
    const bool done = sent >= held || error != 0;
    state.sent.store(done ? 0 : sent);
    if (done) state.length.store(0);
    // A SIGPIPE the write raised arrives here, as it would have at the write.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (error != 0) fail(error);
    if (done) break;
  }
  errno = savedErrno;
}

void releaseFromSignal() {
  const std::size_t held = state.length.load();
  std::size_t sent = state.sent.load();
  if (state.broken || state.writing.load() || sent >= held) return;
  const int savedErrno = errno;
  while (sent < held && waitForRoom(signalRoomWaitMs)) {
    const ssize_t n = ::write(STDOUT_FILENO, state.bytes + sent, held - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  // What could not go stays held, for the program should it go on (the
  // stop's handler returns).
  state.sent.store(sent >= held ? 0 : sent);
  if (sent >= held) state.length.store(0);
  errno = savedErrno;
}

}  // namespace platform::standard_output

namespace platform::testing {

void resetStandardOutput() {
  standard_output::state.length.store(0);
  standard_output::state.sent.store(0);
  standard_output::state.holding = false;
  standard_output::state.broken = false;
  standard_output::state.failed = nullptr;
}

}  // namespace platform::testing
