// The waits' look at the keyboard: the key-waiting test is where a Ctrl-C
// of its own breaks (not the scan code 3 of Ctrl-@), and a plain read hands
// Ctrl-C over.
#include "platform/input/waits.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/testing/script.h"
#include "support/fixture.h"

namespace {

namespace waits = platform::waits;

using WaitsTest = tovrin_test::Test;

TEST_F(WaitsTest, ScanCodeThreeIsNotABreak) {
  // Ctrl-@ arrives as 0 and then 3; only a 3 of its own is Ctrl-C.
  platform::script::extendedKeyAt(0, 3);
  platform::script::keysAt(0, "a");
  ASSERT_TRUE(waits::keyWaiting());
  EXPECT_EQ(waits::readKey(), 0);
  ASSERT_TRUE(waits::keyWaiting());
  EXPECT_EQ(waits::readKey(), 3);
  ASSERT_TRUE(waits::keyWaiting());
  EXPECT_EQ(waits::readKey(), 'a');
}

TEST_F(WaitsTest, CtrlCAtTheKeyWaitingTestIsTheBreak) {
  platform::script::extendedKeyAt(0, 0);  // 0 0: the second 0 is a scan code
  platform::script::keysAt(0, "\x03");
  ASSERT_TRUE(waits::keyWaiting());
  EXPECT_EQ(waits::readKey(), 0);
  EXPECT_EQ(waits::readKey(), 0);
  EXPECT_EXIT(waits::keyWaiting(), ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EQ(waits::readKey(), 3);  // a plain read hands it over
}

}  // namespace
