// The display's refreshes at a flush: a line end that only moves the cursor
// leaves a backend that lets the cursor wait (the terminal) for the next
// refresh, while one that hands its lines on at a refresh (the transcript)
// is refreshed at every flush; the next wait's refresh draws the cursor.
// Keys typed ahead are read without a refresh for each.
#include "platform/screen/display.h"

#include <gtest/gtest.h>

#include "platform/input/waits.h"
#include "platform/screen/screen.h"
#include "platform/testing/script.h"
#include "support/fixture.h"

namespace {

namespace display = platform::display;
namespace screen = platform::screen;

using DisplayTest = tovrin_test::Test;

struct CountingBackend final : display::Backend {
  explicit CountingBackend(bool cursorWaits) : waits(cursorWaits) {}
  void refresh() override { ++refreshes; }
  void stop() override {}
  bool cursorMayWait() const override { return waits; }
  bool waits;
  int refreshes = 0;
};

TEST_F(DisplayTest, AFlushThatOnlyMovesTheCursorWaitsWhereTheBackendLetsIt) {
  struct Case {
    const char* name;
    bool cursorWaits;
    int afterText, afterEmptyLine, afterTheWait, afterTheSameByte, afterANewByte;
  };
  const Case cases[] = {
      {"the cursor waits", true, 1, 1, 2, 2, 3},
      {"every flush shows", false, 1, 2, 2, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingBackend shown(c.cursorWaits);
    display::setBackend(&shown);
    screen::write("tea");
    screen::endLine();
    EXPECT_EQ(shown.refreshes, c.afterText);
    screen::endLine();  // an empty line: the cursor moves, no cell changes
    EXPECT_EQ(shown.refreshes, c.afterEmptyLine);
    display::refresh();  // as a wait for a key does
    EXPECT_EQ(shown.refreshes, c.afterTheWait);
    screen::setCursor(1, 1);
    screen::put('t');  // the byte the cell holds already
    screen::flush();
    EXPECT_EQ(shown.refreshes, c.afterTheSameByte);
    screen::put('x');
    screen::flush();
    EXPECT_EQ(shown.refreshes, c.afterANewByte);
    display::setBackend(nullptr);
    screen::clear();
  }
}

TEST_F(DisplayTest, KeysTypedAheadAreReadWithOneRefreshBeforeTheWait) {
  CountingBackend shown(true);
  display::setBackend(&shown);
  platform::script::keysAt(0, "tea");
  screen::write("> ");
  for (const char typed : {'t', 'e', 'a'}) {
    EXPECT_EQ(platform::waits::readKey(), typed);
    screen::put(static_cast<uint8_t>(typed));  // the echo
  }
  EXPECT_EQ(shown.refreshes, 1);  // the prompt, before the wait for the first key
  EXPECT_FALSE(platform::waits::keyWaiting());
  EXPECT_EQ(shown.refreshes, 2);  // the echoes, once the keys are all read
  display::setBackend(nullptr);
  screen::clear();
}

}  // namespace
