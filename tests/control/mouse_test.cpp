// The mouse layer: its flags, the guards without a driver, and the requests
// that reach the driver (read back from the driver's request log).
#include "runtime/control/mouse.h"

#include <gtest/gtest.h>

#include "platform/input/mouse.h"
#include "platform/testing/script.h"
#include "platform/testing/testing.h"
#include "support/ending_report.h"
#include "support/fixture.h"

namespace {

using platform::testing::mouseRequests;

class MouseTest : public tovrin_test::Test {
 protected:
  void SetUp() override { tovrin_test::reportAtExit(); }
  static std::size_t requests() { return mouseRequests().size(); }
};

TEST_F(MouseTest, WithoutADriverEverythingIsInert) {
  int16_t x = 9, y = 9, b = 9;
  rt::mouseRead(x, y, b);  // before detection
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(b, 0);
  rt::mouseShowCursor();
  EXPECT_EQ(rt::mouseCursorHidden(), 0);
  EXPECT_EQ(requests(), 0u);
  EXPECT_EQ(rt::mouseDetect(), 0);
  EXPECT_EQ(rt::mousePresent(), 0);
  EXPECT_EQ(rt::mouseCursorHidden(), 1);
  EXPECT_EQ(requests(), 1u);  // the reset is always made
  rt::mouseShowCursor();
  rt::mouseHideCursor();
  rt::mouseEnsureHidden();
  rt::mouseMoveTo(1, 2);
  x = y = b = 9;
  rt::mouseRead(x, y, b);
  EXPECT_EQ(x + y + b, 0);
  EXPECT_EQ(requests(), 1u);
  EXPECT_EQ(rt::mouseCursorHidden(), 1);
}

TEST_F(MouseTest, EnsureHiddenHidesAShownCursorExactlyOnce) {
  platform::script::useMouse();
  ASSERT_EQ(rt::mouseDetect(), 1);
  rt::mouseEnsureHidden();
  EXPECT_EQ(requests(), 1u);
  rt::mouseShowCursor();
  EXPECT_EQ(rt::mouseCursorHidden(), 0);
  EXPECT_TRUE(platform::mouse::cursorShown());
  rt::mouseEnsureHidden();
  rt::mouseEnsureHidden();
  ASSERT_EQ(requests(), 3u);
  EXPECT_EQ(mouseRequests()[2].ax, 2);
  EXPECT_EQ(rt::mouseCursorHidden(), 1);
  EXPECT_FALSE(platform::mouse::cursorShown());
}

TEST_F(MouseTest, MoveToSendsFunctionFourWithZeroInBx) {
  platform::script::useMouse();
  rt::mouseDetect();
  rt::mouseMoveTo(100, 50);
  ASSERT_EQ(requests(), 2u);
  const platform::mouse::Registers sent = mouseRequests()[1];
  EXPECT_EQ(sent.ax, 4);
  EXPECT_EQ(sent.bx, 0);
  EXPECT_EQ(sent.cx, 100);
  EXPECT_EQ(sent.dx, 50);
  int16_t x = 0, y = 0, b = 0;
  rt::mouseRead(x, y, b);
  EXPECT_EQ(x, 96);  // text mode keeps positions on cell boundaries
  EXPECT_EQ(y, 48);
  rt::mouseSetPosition(7, 9, 5);
  EXPECT_EQ(mouseRequests()[3].bx, 5);
}

// One call by function number, with a, b, c = 11, 22, 33 before it: what
// they hold after it, and whether a request reached the driver.
struct CallCase {
  int16_t function;
  int16_t a, b, c;
  bool requested;
};

void PrintTo(const CallCase& k, std::ostream* out) { *out << "function " << k.function; }

class MouseCallTest : public MouseTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(MouseCallTest, WritesBackOnlyWhatTheFunctionGives) {
  const CallCase& k = GetParam();
  platform::script::useMouse();
  // The mouse has moved to 80, 16 with the right button held for the read of
  // the position; for every other function it stands still.
  if (k.function == 3) platform::script::mouseAt(0, 80, 16, 2);
  int16_t a = 11, b = 22, c = 33;
  rt::mouseCall(k.function, a, b, c);
  EXPECT_EQ(a, k.a);
  EXPECT_EQ(b, k.b);
  EXPECT_EQ(c, k.c);
  EXPECT_EQ(requests(), k.requested ? 1u : 0u);
  EXPECT_EQ(rt::mousePresent(), 0);  // calls leave the flags alone
  EXPECT_EQ(rt::mouseCursorHidden(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MouseCallTest,
    ::testing::Values(CallCase{0, -1, 22, 3, true}, CallCase{1, 11, 22, 33, true},
                      CallCase{2, 11, 22, 33, true}, CallCase{3, 80, 16, 2, true},
                      CallCase{4, 11, 22, 33, true}, CallCase{11, 0, 0, 33, true},
                      CallCase{26, 11, 22, 33, true}, CallCase{5, 11, 22, 33, false},
                      CallCase{12, 11, 22, 33, false}, CallCase{-1, 11, 22, 33, false},
                      CallCase{32767, 11, 22, 33, false}));

TEST_F(MouseTest, CallPassesTheWordsToBxCxDx) {
  platform::script::useMouse();
  int16_t a = 1, b = 200, c = 40;
  rt::mouseCall(4, a, b, c);
  const platform::mouse::Registers sent = mouseRequests().back();
  EXPECT_EQ(sent.bx, 1);
  EXPECT_EQ(sent.cx, 200);
  EXPECT_EQ(sent.dx, 40);
  int16_t f = 3;
  rt::mouseCall(f, a, b, c);
  EXPECT_EQ(a, 200);
  EXPECT_EQ(b, 40);
  EXPECT_EQ(c, 0);
}

}  // namespace
