// The file channel over the platform's file services. Messages go straight
// to the standard output stream, never through the output routing; the two
// endings are those of program control.
//
// The line reader takes its bytes from the platform's pending bytes rather
// than by one call per byte; the platform guarantees these are the bytes
// one-byte reads would deliver, so every pass below sees what a read of one
// byte would give it.
#include "runtime/files/file_channel.h"

#include <cstring>
#include <string_view>

#include "platform/files/files.h"
#include "platform/screen/screen.h"
#include "runtime/control/ending.h"
#include "runtime/strings/substrings.h"
#include "runtime/testing.h"

namespace rt {
namespace {

constexpr char lineEnd[2] = {13, 10};

struct ChannelState {
  int16_t channelHandle = 0;
  int16_t channelEndPending = 0;
};
ChannelState state;

std::string_view textOf(const RtString& s) { return detail::terminatedText(s); }

int32_t lengthOf(const RtString& s) {
  return static_cast<int32_t>(std::strlen(detail::terminatedText(s)));
}

void storeHandle(int handle) { state.channelHandle = static_cast<int16_t>(handle); }

// The channel's bytes as the line reader takes them, out of the platform's
// pending bytes; what was taken is consumed when the reader goes.
class ChannelBytes {
 public:
  explicit ChannelBytes(int handle) : handle_(handle) {}
  ~ChannelBytes() { platform::files::consume(handle_, used_); }
  ChannelBytes(const ChannelBytes&) = delete;
  ChannelBytes& operator=(const ChannelBytes&) = delete;

  // The bytes held, refilled when none are left: at least 1, or what a
  // one-byte read answers at the end (0) or on an error (-1).
  int32_t available() {
    if (used_ < held_) return held_ - used_;
    platform::files::consume(handle_, used_);
    used_ = 0;
    const platform::files::Pending pending = platform::files::peek(handle_);
    held_ = pending.count > 0 ? pending.count : 0;
    bytes_ = pending.bytes;
    return pending.count;
  }
  const uint8_t* data() const { return bytes_ + used_; }
  void take(int32_t count) { used_ += count; }

  // One byte as a one-byte read gives it: 1, or 0 at the end, -1 an error.
  int next(uint8_t& byte) {
    const int32_t held = available();
    if (held <= 0) return held;
    byte = *data();
    take(1);
    return 1;
  }

 private:
  int handle_;
  const uint8_t* bytes_ = nullptr;
  int32_t held_ = 0;
  int32_t used_ = 0;
};

// The number of bytes before the first NUL, LF or CR among the first limit
// bytes of run (limit when there is none). memchr scans far faster than a
// loop over the bytes, and a line has one LF to find.
int32_t ordinaryRun(const uint8_t* run, int32_t limit) {
  int32_t length = limit;
  for (const int special : {10, 13, 0}) {
    const void* found = std::memchr(run, special, static_cast<std::size_t>(length));
    if (found != nullptr) length = static_cast<int32_t>(static_cast<const uint8_t*>(found) - run);
  }
  return length;
}

// "Equal without regard to case" of the first count characters of request.
bool requestStartsWith(const RtString& request, const char* keyword, int16_t count) {
  RtString head = strMid(request, 0, static_cast<int16_t>(count - 1));
  return equalsTextNoCase(head, keyword) != 0;
}

void showLine(const char* text) {
  platform::screen::write(text);
  platform::screen::endLine();
}

}  // namespace

bool parseChannelRequest(const RtString& request, int16_t& mode, RtString& name) {
  if (requestStartsWith(request, "read ", 5)) {
    assign(name, strFrom(request, 5));
    mode = 1;
  } else if (requestStartsWith(request, "write ", 6)) {
    assign(name, strFrom(request, 6));
    mode = -1;
  } else if (requestStartsWith(request, "append ", 7)) {
    assign(name, strFrom(request, 7));
    mode = 0;
  } else {
    return false;
  }
  return true;
}

void openChannel(const RtString& request) {
  int16_t mode = 0;
  RtString name;
  if (parseChannelRequest(request, mode, name)) {
    openFile(name, mode);
    return;
  }
  showLine("Error in trying to open channel I -- Unrecognizable request:");
  showLine(detail::terminatedText(request));
  endProgram();
}

void openFile(const RtString& name, int16_t mode) {
  RtString local(name);
  while (equalsText(strMid(local, 0, 0), " ") != 0) assign(local, strFrom(local, 1));
  state.channelEndPending = 0;
  if (mode > 0) {
    // A file that is there but cannot be opened (no read permission, no
    // descriptor left) ends the program as a name not found does: a handle
    // of -1 would make every later read fail and no read loop could end.
    const int handle = platform::files::findFirst(textOf(local))
                           ? platform::files::open(textOf(local), platform::files::OpenFlags::read)
                           : -1;
    if (handle < 0) {
      platform::screen::write("Cannot open '");
      platform::screen::write(detail::terminatedText(local));
      showLine("' for input");
      endWithPrompt(-1);
    }
    storeHandle(handle);
    return;
  }
  const auto flags =
      mode < 0 ? platform::files::OpenFlags::write : platform::files::OpenFlags::append;
  storeHandle(platform::files::open(textOf(local), flags));
}

void readByte(int16_t& value, int16_t& ended) {
  uint8_t byte = 0;
  const int32_t got = platform::files::read(state.channelHandle, &byte, 1);
  ended = got <= 0 ? 1 : 0;  // a failed read is the end too: every read loop stops
  value = got == 1 ? byte : 0;
}

void writeByte(int16_t value, int16_t& failed) {
  const auto byte = static_cast<uint8_t>(value & 0xFF);
  failed = platform::files::write(state.channelHandle, &byte, 1) == 1 ? 0 : 1;
}

void writeByte(int16_t value) {
  int16_t failed = 0;
  writeByte(value, failed);
}

// Each pass reads one byte; a run of ordinary bytes is taken in one go, as
// many passes as it has bytes.
void readLineLimited(RtString& line, int16_t count, int16_t& ended) {
  assignText(line, "");
  if (count < 1) return;
  // Gathered straight into the line's buffer when it can hold any line, as
  // assignText would have copied it there (assignText made the buffer the
  // line's own, shared with no copy).
  char local[joinLimit + 1];
  char* kept =
      !detail::isReleased(line) && line.capacity >= joinLimit ? detail::ownText(line) : local;
  int32_t length = 0;
  const auto keep = [&](const uint8_t* from, int32_t n) {
    const int32_t room = joinLimit - length;  // concat's cap: the rest is dropped
    if (n > room) n = room;
    std::memcpy(kept + length, from, static_cast<std::size_t>(n));
    length += n;
  };
  ChannelBytes bytes(state.channelHandle);
  int32_t pass = 1;
  while (pass <= count) {
    const int32_t held = bytes.available();
    ended = held <= 0 ? 1 : 0;  // a failed read is the end too: every read loop stops
    if (ended == 1) break;
    const uint8_t* run = bytes.data();
    const int32_t passesLeft = count - pass + 1;
    const int32_t limit = held < passesLeft ? held : passesLeft;
    const int32_t ordinary = ordinaryRun(run, limit);
    keep(run, ordinary);
    bytes.take(ordinary);
    pass += ordinary;
    if (ordinary == limit) continue;
    uint8_t byte = run[ordinary];
    bytes.take(1);
    ++pass;
    if (byte == 13) {
      uint8_t after = 13;
      if (bytes.next(after) == 1) byte = after;  // at the end or on an error the CR stays
    }
    if (byte == 10) break;
    if (byte != 0) keep(&byte, 1);
  }
  kept[length] = '\0';
  if (kept != local) {
    line.length = static_cast<uint32_t>(length);  // written straight into its buffer
    return;
  }
  assignText(line, local);
}

void readLine(RtString& line, int16_t& ended) {
  if (state.channelEndPending == 1) {
    state.channelEndPending = 0;
    assignText(line, "");
    ended = 1;
    return;
  }
  readLineLimited(line, joinLimit, ended);
  if (ended != 0 && detail::terminatedText(line)[0] != '\0') {
    state.channelEndPending = 1;
    ended = -1;
  }
}

void writeText(const RtString& text, int16_t& failed) {
  const int32_t length = lengthOf(text);
  failed =
      platform::files::write(state.channelHandle, detail::terminatedText(text), length) == length
          ? 0
          : 1;
}

void writeText(const RtString& text) {
  int16_t failed = 0;
  writeText(text, failed);
}

void writeLine(const RtString& text, int16_t& failed) {
  const int32_t length = lengthOf(text);
  const platform::files::PairWritten written = platform::files::writePair(
      state.channelHandle, detail::terminatedText(text), length, lineEnd, 2);
  failed = written.first == length && written.second == 2 ? 0 : 1;
}

void writeLine(const RtString& text) {
  int16_t failed = 0;
  writeLine(text, failed);
}

void closeChannel() { platform::files::close(state.channelHandle); }

int16_t channelHandle() { return state.channelHandle; }

int16_t channelEndPending() { return state.channelEndPending; }

}  // namespace rt

namespace rt::testing {

void resetFileChannel() { state = ChannelState{}; }

}  // namespace rt::testing
