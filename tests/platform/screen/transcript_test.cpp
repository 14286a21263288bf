// The transcript display: what a file on stdout receives.
#include "platform/screen/transcript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/testing/script.h"
#include "support/fixture.h"

namespace {

namespace screen = platform::screen;

// A transcript into memory.
class TranscriptTest : public tovrin_test::Test {
 protected:
  void SetUp() override {
    file_ = open_memstream(&buffer_, &size_);
    transcript_ = std::make_unique<platform::display::Transcript>(file_);
  }
  void TearDown() override {
    transcript_.reset();
    std::fclose(file_);
    std::free(buffer_);
  }
  std::string written() {
    std::fflush(file_);
    return std::string(buffer_, size_);
  }
  std::string finished() {
    transcript_->stop();
    return written();
  }
  void line(const std::string& text) {
    screen::write(text.c_str());
    screen::endLine();
  }

  std::unique_ptr<platform::display::Transcript> transcript_;

 private:
  std::FILE* file_ = nullptr;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
};

// The screen rows, trimmed, as transcript lines down to the last that holds
// anything.
std::string shownRows() {
  std::vector<std::string> rows = screen::text();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (const std::string& r : rows) out += r + "\n";
  return out;
}

TEST_F(TranscriptTest, ShortRunEqualsTheRowsShown) {
  line("The Tovrin version 1.0");
  line("What would you like, sir?");
  screen::write(" tea  ");  // the row still open at the end, trailing blanks trimmed
  screen::put(196);
  EXPECT_EQ(written(), "The Tovrin version 1.0\nWhat would you like, sir?\n");
  const std::string expected = shownRows();
  EXPECT_EQ(finished(), expected);
  EXPECT_EQ(expected, "The Tovrin version 1.0\nWhat would you like, sir?\n tea  \xe2\x94\x80\n");
}

TEST_F(TranscriptTest, ScrolledRunHoldsEveryLineInOrder) {
  // 40 lines, one of them wrapping at column 80, and empty lines: the
  // transcript is every row that ever scrolled by, then the screen.
  std::string expected;
  for (int i = 1; i <= 40; ++i) {
    std::string text = i % 7 == 0 ? "" : "line " + std::to_string(i);
    if (i == 12) text = std::string(80, 'w') + "rap";
    line(text);
    expected += i == 12 ? std::string(80, 'w') + "\nrap\n" : text + "\n";
  }
  screen::write("last");
  expected += "last\n";
  const std::string rows = shownRows();
  const std::string all = finished();
  EXPECT_EQ(all, expected);
  ASSERT_GE(all.size(), rows.size());
  EXPECT_EQ(all.substr(all.size() - rows.size()), rows);  // it ends with what the screen shows
}

TEST_F(TranscriptTest, ClearWritesTheUnwrittenRowsFirst) {
  line("before");
  screen::write("open row");
  screen::setCursor(1, 5);
  screen::write("far down");
  screen::clear();
  line("after");
  EXPECT_EQ(finished(), "before\nopen row\n\n\nfar down\nafter\n");
}

TEST_F(TranscriptTest, RowsAboveAreWrittenBeforeTheRowLeft) {
  // Drawn out of order with cursor moves: the transcript still reads top to
  // bottom, and a row left again unchanged is not written twice.
  screen::setCursor(1, 3);
  screen::write("third");
  screen::setCursor(1, 1);
  screen::write("first");
  screen::setCursor(1, 3);
  screen::endLine();
  EXPECT_EQ(written(), "first\n\nthird\n");
  screen::setCursor(10, 3);
  screen::endLine();
  EXPECT_EQ(written(), "first\n\nthird\n");
  screen::setCursor(1, 1);
  screen::write("FIRST");
  screen::setCursor(1, 4);
  screen::endLine();
  EXPECT_EQ(finished(), "first\n\nthird\nFIRST\n\n");
}

TEST_F(TranscriptTest, StopTwiceWritesOnce) {
  screen::write("x");
  EXPECT_EQ(finished(), "x\n");
  EXPECT_EQ(finished(), "x\n");
  screen::write("after the end");
  screen::endLine();
  EXPECT_EQ(written(), "x\n");
}

}  // namespace
