// The keyboard dispatch: mouse reports handed to their handler.
#include "platform/input/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fixture.h"

namespace {

namespace keyboard = platform::keyboard;

using KeyboardTest = tovrin_test::Test;

// The handler is a plain function with no context argument, so record() leaves its reports here,
// and the test clears them before it starts.
std::vector<keyboard::MouseReport> reports;
void record(const keyboard::MouseReport& r) { reports.push_back(r); }

TEST_F(KeyboardTest, MouseReportsGoToTheirHandler) {
  reports.clear();
  keyboard::deliverMouseReport({1, 1, 1, false});  // no handler: dropped
  keyboard::setMouseReportHandler(record);
  keyboard::deliverMouseReport({5, 6, 2, true});
  keyboard::setMouseReportHandler(nullptr);
  keyboard::deliverMouseReport({7, 8, 0, false});
  // One report of three: those delivered before the handler was set and after it was removed are
  // gone.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (keyboard::MouseReport{5, 6, 2, true}));
}

}  // namespace
