// The mouse layer: its flags, the guards without a driver, and the requests
// that reach the driver (read back from the driver's request log).
#include "runtime/control/mouse.h"

#include <gtest/gtest.h>

#include "platform/input/mouse.h"
#include "platform/testing/script.h"
#include "support/ending_report.h"

namespace {

using platform::mouse::requestLog;

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::script::start();
    rt::resetMouseState();
    tovrin_test::reportAtExit();
  }
  static std::size_t requests() { return requestLog().size(); }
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
  EXPECT_EQ(requestLog()[2].ax, 2);
  EXPECT_EQ(rt::mouseCursorHidden(), 1);
  EXPECT_FALSE(platform::mouse::cursorShown());
}

TEST_F(MouseTest, MoveToSendsFunctionFourWithZeroInBx) {
  platform::script::useMouse();
  rt::mouseDetect();
  rt::mouseMoveTo(100, 50);
  ASSERT_EQ(requests(), 2u);
  const platform::mouse::Registers sent = requestLog()[1];
  EXPECT_EQ(sent.ax, 4);
  EXPECT_EQ(sent.bx, 0);
  EXPECT_EQ(sent.cx, 100);
  EXPECT_EQ(sent.dx, 50);
  int16_t x = 0, y = 0, b = 0;
  rt::mouseRead(x, y, b);
  EXPECT_EQ(x, 96);  // text mode keeps positions on cell boundaries
  EXPECT_EQ(y, 48);
  rt::mouseSetPosition(7, 9, 5);
  EXPECT_EQ(requestLog()[3].bx, 5);
}

TEST_F(MouseTest, CallWritesBackOnlyWhatTheFunctionGives) {
  platform::script::useMouse();
  struct Case {
    int16_t function;
    int16_t a, b, c;  // after the call, from a, b, c = 11, 22, 33
    bool requested;
  };
  platform::script::mouseAt(0, 80, 16, 2);
  for (const Case& k : {Case{0, -1, 22, 3, true}, Case{1, 11, 22, 33, true}, Case{2, 11, 22, 33, true},
                        Case{3, 80, 16, 2, true}, Case{4, 11, 22, 33, true}, Case{11, 0, 0, 33, true},
                        Case{26, 11, 22, 33, true}, Case{5, 11, 22, 33, false}, Case{12, 11, 22, 33, false},
                        Case{-1, 11, 22, 33, false}, Case{32767, 11, 22, 33, false}}) {
    SCOPED_TRACE(k.function);
    platform::mouse::resetState();
    platform::script::useMouse();
    int16_t a = 11, b = 22, c = 33;
    rt::mouseCall(k.function, a, b, c);
    EXPECT_EQ(a, k.a);
    EXPECT_EQ(b, k.b);
    EXPECT_EQ(c, k.c);
    EXPECT_EQ(requests(), k.requested ? 1u : 0u);
    EXPECT_EQ(rt::mousePresent(), 0);  // calls leave the flags alone
    EXPECT_EQ(rt::mouseCursorHidden(), 0);
  }
}

TEST_F(MouseTest, CallPassesTheWordsToBxCxDx) {
  platform::script::useMouse();
  int16_t a = 1, b = 200, c = 40;
  rt::mouseCall(4, a, b, c);
  const platform::mouse::Registers sent = requestLog().back();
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
