// The script keyboard backend over the virtual clock.
#include "platform/script.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace platform::script {
namespace {

struct Event {
  int64_t timeMs;
  std::string keys;  // bytes to push, an extended key as 0 and its scan code
};

class ScriptKeyboard final : public keyboard::Backend {
 public:
  std::vector<Event> events;  // kept in time order

  // Polls when timeoutMs is 0, waits without limit when it is negative, and otherwise moves
  // virtual time no further than the timeout or the next event.
  void pump(int timeoutMs) override {
    deliverDue();
    if (!keyboard::queueEmpty() || timeoutMs == 0) return;
    if (events.empty()) {
      // With no events left, an untimed wait has no key to wait for, so it counts as the end of
      // input.
      if (timeoutMs < 0) process::inputEnded();
      clock::sleepMs(timeoutMs);
      return;
    }
    const int64_t now = clock::nowMs();
    const int64_t next = events.front().timeMs;
    // An event exactly at the deadline is still delivered: at 100 with a timeout of 50, one at 150
    // arrives, one at 151 does not.
    if (timeoutMs > 0 && next > now + timeoutMs) {
      clock::sleepMs(timeoutMs);
      return;
    }
    clock::advanceTo(next);
    deliverDue();
  }

 private:
  void deliverDue() {
    const int64_t now = clock::nowMs();
    while (!events.empty() && events.front().timeMs <= now) {
      for (char c : events.front().keys) keyboard::push(static_cast<uint8_t>(c));
      events.erase(events.begin());
    }
  }
};
ScriptKeyboard scriptKeyboard;

void add(int64_t timeMs, std::string keys) {
  // Inserting after equal times keeps keys in the order they were added, which keysAt relies on.
  auto at = std::upper_bound(scriptKeyboard.events.begin(), scriptKeyboard.events.end(), timeMs,
                             [](int64_t t, const Event& e) { return t < e.timeMs; });
  scriptKeyboard.events.insert(at, Event{timeMs, std::move(keys)});
}

}  // namespace

void start() {
  screen::reset();
  display::setBackend(nullptr);
  keyboard::reset();
  keyboard::setBackend(&scriptKeyboard);
  scriptKeyboard.events.clear();
  clock::useVirtual(0);
  speaker::setBackend(nullptr);
  speaker::toneOff();
  speaker::setTracing(true);
  speaker::clearTrace();
}

void keysAt(int64_t timeMs, std::string_view bytes) {
  // One event per byte, so "ab" adds two to pending().
  for (char c : bytes) add(timeMs, std::string(1, c));
}

void extendedKeyAt(int64_t timeMs, uint8_t scanCode) {
  // Both bytes share one event, so no other scripted key can fall between them.
  add(timeMs, std::string{'\0', static_cast<char>(scanCode)});
}

std::size_t pending() { return scriptKeyboard.events.size(); }

}  // namespace platform::script
