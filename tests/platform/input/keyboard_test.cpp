// The keyboard dispatch: the break at the key-waiting test, and mouse
// reports handed to their handler.
#include "platform/input/waits.h"
#include "platform/input/keyboard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/testing/script.h"
#include "support/fixture.h"

namespace {

namespace keyboard = platform::keyboard;
namespace waits = platform::waits;

using KeyboardTest = tovrin_test::Test;

TEST_F(KeyboardTest, ScanCodeThreeIsNotABreak) {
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

TEST_F(KeyboardTest, CtrlCAtTheKeyWaitingTestIsTheBreak) {
  platform::script::extendedKeyAt(0, 0);  // 0 0: the second 0 is a scan code
  platform::script::keysAt(0, "\x03");
  ASSERT_TRUE(waits::keyWaiting());
  EXPECT_EQ(waits::readKey(), 0);
  EXPECT_EQ(waits::readKey(), 0);
  EXPECT_EXIT(waits::keyWaiting(), ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EQ(waits::readKey(), 3);  // a plain read hands it over
}

std::vector<keyboard::MouseReport> reports;
void record(const keyboard::MouseReport& r) { reports.push_back(r); }

TEST_F(KeyboardTest, MouseReportsGoToTheirHandler) {
  reports.clear();
  keyboard::deliverMouseReport({1, 1, 1, false});  // no handler: dropped
  keyboard::setMouseReportHandler(record);
  keyboard::deliverMouseReport({5, 6, 2, true});
  keyboard::setMouseReportHandler(nullptr);
  keyboard::deliverMouseReport({7, 8, 0, false});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (keyboard::MouseReport{5, 6, 2, true}));
}

}  // namespace
