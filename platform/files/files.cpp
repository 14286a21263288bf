// The file services on POSIX descriptors: open(2), read(2), write(2) and
// writev(2), close(2), unlink(2), with one read-ahead buffer for the handle
// being read, the remembered closes and the test faults.
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/dos_names.h"
#include "platform/testing/testing.h"

namespace platform::files {
namespace {

constexpr int handleLimit = 32768;  // handles are 16-bit and not negative
constexpr int32_t defaultReadAhead = 65536;
constexpr int32_t pairCopyBytes = 1024;

struct Fault {
  int countdown = 0;  // the countdown-th next call fails; 0: none armed
  int error = 0;
};

// The bytes read ahead on one handle: the system read took them from the
// file, the callers have not had them yet.
struct ReadAhead {
  int handle = -1;  // -1: nothing held
  std::vector<uint8_t> bytes;
  int32_t next = 0;
  int32_t end = 0;
};

struct FilesState {
  bool closed[handleLimit] = {};    // remembered closes
  bool buffered[handleLimit] = {};  // regular files opened here for reading
  ReadAhead ahead{};
  int32_t readAheadBytes = defaultReadAhead;
  Fault faults[3]{};
  uint8_t single = 0;  // the byte of an unbuffered peek, until consumed
  bool singleHeld = false;
  int singleHandle = -1;
};
constinit FilesState state;

bool usable(int handle) { return handle >= 0 && handle < handleLimit && !state.closed[handle]; }

// True when the armed fault of this kind is due now; sets errno as the
// failed call would.
bool faultDue(testing::FileOperation operation) {
  Fault& fault = state.faults[static_cast<int>(operation)];
  if (fault.countdown == 0 || --fault.countdown > 0) return false;
  errno = fault.error;
  return true;
}

ssize_t systemRead(int handle, void* buffer, std::size_t count) {
  if (faultDue(testing::FileOperation::read)) return -1;
  ssize_t got;
  do {
    got = ::read(handle, buffer, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Hands the unread part of the read-ahead back to the file, so that the
// descriptor's position is where the callers have read to.
void giveBack() {
  ReadAhead& ahead = state.ahead;
  if (ahead.handle >= 0 && ahead.end > ahead.next) {
    ::lseek(ahead.handle, -static_cast<off_t>(ahead.end - ahead.next), SEEK_CUR);
  }
  ahead.handle = -1;
  ahead.next = ahead.end = 0;
}

void forget(int handle) {
  if (state.ahead.handle == handle) {
    state.ahead.handle = -1;
    state.ahead.next = state.ahead.end = 0;
  }
  if (state.singleHandle == handle) state.singleHeld = false;
}

// Fills the read-ahead of a buffered handle when it is empty. Returns the
// bytes held, 0 at the end of the file, -1 on an error.
int32_t fill(int handle) {
  ReadAhead& ahead = state.ahead;
  if (ahead.handle != handle) {
    giveBack();
    ahead.handle = handle;
  }
  if (ahead.next < ahead.end) return ahead.end - ahead.next;
  if (ahead.bytes.size() != static_cast<std::size_t>(state.readAheadBytes)) {
    ahead.bytes.assign(static_cast<std::size_t>(state.readAheadBytes), 0);
  }
  const ssize_t got = systemRead(handle, ahead.bytes.data(), ahead.bytes.size());
  ahead.next = 0;
  ahead.end = got > 0 ? static_cast<int32_t>(got) : 0;
  return static_cast<int32_t>(got);
}

ssize_t systemWrite(int handle, const void* data, std::size_t count) {
  if (faultDue(testing::FileOperation::write)) return -1;
  ssize_t put;
  do {
    put = ::write(handle, data, count);
  } while (put < 0 && errno == EINTR);
  return put;
}

int openFlags(OpenFlags flags) {
  switch (flags) {
    case OpenFlags::read: return O_RDONLY;
    case OpenFlags::write: return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenFlags::append: return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

}  // namespace

bool findFirst(std::string_view name) {
  const std::string path = mapName(name);
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int open(std::string_view name, OpenFlags flags) {
  if (faultDue(testing::FileOperation::open)) return -1;
  const std::string path = mapName(name);
  int handle;
  do {
    handle = ::open(path.c_str(), openFlags(flags) | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -1;
  if (handle >= handleLimit) {
    ::close(handle);
    errno = EMFILE;
    return -1;
  }
  struct stat info;
  state.closed[handle] = false;
  state.buffered[handle] = flags == OpenFlags::read && handle > 2 && ::fstat(handle, &info) == 0 &&
                           S_ISREG(info.st_mode);
  forget(handle);
  return handle;
}

int32_t read(int handle, void* buffer, int32_t count) {
  if (!usable(handle)) {
    errno = EBADF;
    return -1;
  }
  if (count <= 0) return 0;
  if (!state.buffered[handle]) {
    if (state.singleHeld && state.singleHandle == handle) {
      static_cast<uint8_t*>(buffer)[0] = state.single;
      state.singleHeld = false;
      return 1;
    }
    return static_cast<int32_t>(systemRead(handle, buffer, static_cast<std::size_t>(count)));
  }
  const int32_t held = fill(handle);
  if (held <= 0) return held;
  const int32_t taken = held < count ? held : count;
  std::memcpy(buffer, state.ahead.bytes.data() + state.ahead.next, static_cast<std::size_t>(taken));
  state.ahead.next += taken;
  return taken;
}

Pending peek(int handle) {
  if (!usable(handle)) {
    errno = EBADF;
    return {nullptr, -1};
  }
  if (!state.buffered[handle]) {
    if (!(state.singleHeld && state.singleHandle == handle)) {
      const ssize_t got = systemRead(handle, &state.single, 1);
      if (got <= 0) return {nullptr, static_cast<int32_t>(got)};
      state.singleHeld = true;
      state.singleHandle = handle;
    }
    return {&state.single, 1};
  }
  const int32_t held = fill(handle);
  if (held <= 0) return {nullptr, held};
  return {state.ahead.bytes.data() + state.ahead.next, held};
}

void consume(int handle, int32_t count) {
  if (count <= 0 || !usable(handle)) return;
  if (!state.buffered[handle]) {
    if (state.singleHandle == handle) state.singleHeld = false;
    return;
  }
  if (state.ahead.handle != handle) return;
  const int32_t held = state.ahead.end - state.ahead.next;
  state.ahead.next += count < held ? count : held;
}

int32_t write(int handle, const void* data, int32_t count) {
  if (!usable(handle)) {
    errno = EBADF;
    return -1;
  }
  if (count <= 0) return 0;
  return static_cast<int32_t>(systemWrite(handle, data, static_cast<std::size_t>(count)));
}

PairWritten writePair(int handle, const void* first, int32_t firstCount, const void* second,
                      int32_t secondCount) {
  if (!usable(handle)) {
    errno = EBADF;
    return {-1, -1};
  }
  if (firstCount <= 0) return {0, write(handle, second, secondCount)};
  if (secondCount <= 0) return {write(handle, first, firstCount), 0};
  ssize_t put;
  if (faultDue(testing::FileOperation::write)) {
    put = -1;
  } else if (firstCount + secondCount <= pairCopyBytes) {
    // Small pairs are joined in a copy: one plain write is cheaper than writev.
    char joined[pairCopyBytes];
    std::memcpy(joined, first, static_cast<std::size_t>(firstCount));
    std::memcpy(joined + firstCount, second, static_cast<std::size_t>(secondCount));
    do {
      put = ::write(handle, joined, static_cast<std::size_t>(firstCount + secondCount));
    } while (put < 0 && errno == EINTR);
  } else {
    iovec parts[2] = {{const_cast<void*>(first), static_cast<std::size_t>(firstCount)},
                      {const_cast<void*>(second), static_cast<std::size_t>(secondCount)}};
    do {
      put = ::writev(handle, parts, 2);
    } while (put < 0 && errno == EINTR);
  }
  if (put >= firstCount) {
    return {firstCount, static_cast<int32_t>(put - firstCount)};
  }
  // The first transfer fell short: the second is made on its own.
  return {static_cast<int32_t>(put), write(handle, second, secondCount)};
}

int close(int handle) {
  if (!usable(handle)) {
    errno = EBADF;
    return -1;
  }
  forget(handle);
  state.closed[handle] = true;
  state.buffered[handle] = false;
  if (handle <= 2) return 0;  // the process keeps its standard streams
  return ::close(handle) == 0 || errno == EINTR ? 0 : -1;
}

int remove(std::string_view name) {
  const std::string path = mapName(name);
  return ::unlink(path.c_str()) == 0 ? 0 : -1;
}

}  // namespace platform::files

namespace platform::testing {

void failAfter(FileOperation operation, int count, int error) {
  files::state.faults[static_cast<int>(operation)] = files::Fault{count < 0 ? 0 : count, error};
}

void setReadAhead(int32_t bytes) { files::state.readAheadBytes = bytes < 1 ? 1 : bytes; }

// Every remembered close and the read-ahead forgotten, faults disarmed, the
// default read-ahead. Descriptors stay as they are.
void resetFiles() { files::state = files::FilesState{}; }

}  // namespace platform::testing
