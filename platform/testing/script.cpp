// The script keyboard and mouse backends over the virtual clock, and the
// speaker backend that records the tone trace. Keys and mouse events share
// one time-ordered list, so either wakes a blocking wait.
#include "platform/testing/script.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/screen/console.h"
#include "platform/sound/speaker.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/testing/testing.h"

namespace platform::script {
namespace {

struct Event {
  int64_t timeMs;
  std::string keys;  // bytes to push, an extended key as 0 and its scan code
  bool isMouse = false;
  int x = 0, y = 0, buttons = 0;
};

class ScriptKeyboard final : public keyboard::Backend {
 public:
  std::vector<Event> events;  // kept in time order

  void pump(int timeoutMs) override {
    if (deliverDue() || timeoutMs == 0) return;
    if (events.empty()) {
      if (timeoutMs < 0) process::inputEnded();
      clock::sleepMs(timeoutMs);
      return;
    }
    const int64_t now = clock::nowMs();
    const int64_t next = events.front().timeMs;
    if (timeoutMs > 0 && next > now + timeoutMs) {
      clock::sleepMs(timeoutMs);
      return;
    }
    clock::advanceTo(next);
    deliverDue();
  }

  // Hands over every event that is due; true when there was one.
  bool deliverDue() {
    const int64_t now = clock::nowMs();
    bool any = false;
    while (!events.empty() && events.front().timeMs <= now) {
      const Event& e = events.front();
      if (e.isMouse) {
        mouse::report(e.x, e.y, e.buttons);
      } else {
        for (char c : e.keys) keyboard::push(static_cast<uint8_t>(c));
      }
      events.erase(events.begin());
      any = true;
    }
    return any;
  }
};
ScriptKeyboard scriptKeyboard;

class ScriptMouse final : public mouse::Backend {
 public:
  bool installed() override { return true; }
  void update() override { scriptKeyboard.deliverDue(); }
};
ScriptMouse scriptMouse;

class TraceSpeaker final : public speaker::Backend {
 public:
  std::vector<ToneEvent> trace;

  void toneOn(int frequencyHz) override {
    frequencyHz_ = frequencyHz;
    trace.push_back({clock::nowMs(), frequencyHz});
  }
  void toneOff() override {
    if (frequencyHz_ != 0) trace.push_back({clock::nowMs(), 0});  // the trace holds changes only
    frequencyHz_ = 0;
  }

 private:
  int frequencyHz_ = 0;
};
TraceSpeaker traceSpeaker;

void add(Event event) {
  auto at = std::upper_bound(scriptKeyboard.events.begin(), scriptKeyboard.events.end(),
                             event.timeMs, [](int64_t t, const Event& e) { return t < e.timeMs; });
  scriptKeyboard.events.insert(at, std::move(event));
}

void add(int64_t timeMs, std::string keys) { add(Event{timeMs, std::move(keys)}); }

}  // namespace

void keysAt(int64_t timeMs, std::string_view bytes) {
  for (char c : bytes) add(timeMs, std::string(1, c));
}

void extendedKeyAt(int64_t timeMs, uint8_t scanCode) {
  add(timeMs, std::string{'\0', static_cast<char>(scanCode)});
}

void useMouse() { mouse::setBackend(&scriptMouse); }

void mouseAt(int64_t timeMs, int x, int y, int buttons) {
  Event e{timeMs, {}};
  e.isMouse = true;
  e.x = x;
  e.y = y;
  e.buttons = buttons;
  add(std::move(e));
}

std::size_t pending() { return scriptKeyboard.events.size(); }

const std::vector<ToneEvent>& tones() { return traceSpeaker.trace; }

}  // namespace platform::script

namespace platform::testing {

// The script's keyboard with no events, the virtual clock at 0, the tone
// trace as the speaker, and the console listening to the (reset) screen.
void resetScript() {
  script::scriptKeyboard.events.clear();
  keyboard::setBackend(&script::scriptKeyboard);
  clock::useVirtual(0);
  script::traceSpeaker = script::TraceSpeaker{};
  speaker::setBackend(&script::traceSpeaker);
  console::connect();
}

}  // namespace platform::testing
