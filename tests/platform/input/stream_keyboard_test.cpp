// The byte-stream keyboard: keys from a pipe, typed on demand.
#include "platform/input/stream_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <string_view>

#include "platform/input/keyboard.h"
#include "platform/input/waits.h"
#include "platform/system/clock.h"
#include "platform/testing/script.h"
#include "support/fixture.h"

namespace {

namespace keyboard = platform::keyboard;
namespace waits = platform::waits;

class StreamKeyboardTest : public tovrin_test::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    keyboard::setBackend(keyboard::streamBackend(fds_[0]));
  }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void endStream() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  std::string readKeys(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      if (!out.empty()) out += ' ';
      out += std::to_string(waits::readKey());
    }
    return out;
  }

  int fds_[2] = {-1, -1};
};

TEST_F(StreamKeyboardTest, BytesAreCodesAndLineEndsAreEnter) {
  type("ab\r\nc\nd\r\x1b[A\x1b");
  endStream();
  EXPECT_EQ(readKeys(10), "97 98 13 99 13 100 13 0 72 27");
}

TEST_F(StreamKeyboardTest, FlushLeavesTheStreamAlone) {
  type("xy");
  // A keyboard flush: look, and read while something waits.
  while (waits::keyWaiting()) waits::readKey();
  EXPECT_EQ(readKeys(1), "120");
  EXPECT_FALSE(waits::keyWaiting());  // typing happens on demand only
  keyboard::idle();                   // a delay types the next key
  EXPECT_TRUE(waits::keyWaiting());
  keyboard::idle();  // but never piles them up
  EXPECT_EQ(readKeys(1), "121");
  EXPECT_TRUE(keyboard::queueEmpty());
}

TEST_F(StreamKeyboardTest, TimedWaitTypesOneKeyOrTakesItsTime) {
  type("\x1b[5;5~q");
  waits::waitForInput(50);
  EXPECT_EQ(readKeys(2), "0 132");
  waits::waitForInput(50);
  EXPECT_EQ(readKeys(1), "113");
  const int64_t before = platform::clock::nowMs();
  waits::waitForInput(50);  // nothing in the pipe yet: the wait takes its time
  EXPECT_TRUE(keyboard::queueEmpty());
  endStream();
  waits::waitForInput(50);  // and at the end of the stream too
  EXPECT_EQ(platform::clock::nowMs() - before, 100);
}

TEST_F(StreamKeyboardTest, EndOfStreamWhileAKeyIsNeededEndsAsABreak) {
  type("z");
  endStream();
  EXPECT_EQ(readKeys(1), "122");
  EXPECT_EXIT(waits::readKey(), ::testing::KilledBySignal(SIGINT), "the keyboard input has ended");
}

}  // namespace
