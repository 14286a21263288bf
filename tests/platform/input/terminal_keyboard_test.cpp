// The terminal keyboard on the slave side of a real pseudo-terminal, on the
// real clock: a key test in a tight loop still sees a key as soon as the
// terminal has delivered it, although looks that follow an idle look closely
// answer from it without asking the terminal again.
#include "platform/input/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "platform/input/keyboard.h"
#include "platform/input/waits.h"
#include "platform/system/clock.h"
#include "platform/testing/script.h"
#include "support/fixture.h"

namespace {

namespace clock = platform::clock;
namespace keyboard = platform::keyboard;
namespace waits = platform::waits;

class TerminalKeyboardTest : public tovrin_test::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    clock::useReal();
    keyboard::setBackend(keyboard::terminalBackend(slave_));
  }
  void TearDown() override {
    keyboard::setBackend(nullptr);
    close(master_);
    close(slave_);
  }
  // Types bytes on the terminal and waits until the slave side can read
  // them (without reading).
  void type(const char* bytes) {
    ASSERT_GT(write(master_, bytes, strlen(bytes)), 0);
    pollfd p{slave_, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
  }
  int master_ = -1;
  int slave_ = -1;
};

TEST_F(TerminalKeyboardTest, TightLoopOfKeyTestsSeesAKeyAtOnce) {
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(waits::keyWaiting());
  for (const char* key : {"a", "\x1b[A"}) {
    SCOPED_TRACE(key);
    type(key);
    const int64_t startUs = clock::nowUs();
    while (!waits::keyWaiting())
      ASSERT_LT(clock::nowUs() - startUs, 1000) << "key not seen within 1 ms";
    while (!keyboard::queueEmpty()) waits::readKey();
    EXPECT_FALSE(waits::keyWaiting());
  }
}

TEST_F(TerminalKeyboardTest, LoneEscAnswersAfterItsDelayInATightLoop) {
  type("\x1b");
  const int64_t startMs = clock::nowMs();
  while (!waits::keyWaiting()) ASSERT_LT(clock::nowMs() - startMs, 1000);
  EXPECT_GE(clock::nowMs() - startMs, 20);
  EXPECT_EQ(waits::readKey(), 27);
}

}  // namespace
