// The real program asked for a screenshot (--screenshot, TOVRIN_SCREENSHOT)
// with its keys from a pipe and its screen going to a file: the picture is
// the last screen, each of its 2000 cells the console font's glyph (decoded
// by the test) of the character the transcript shows there; a picture that
// cannot be made or written is one line on stderr, and the visit and its
// status are as without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/png_image.h"
#include "support/terminal_session.h"
#include "support/vga_cells.h"
#include "support/visits.h"

namespace {

using ScreenshotTest = tovrin_test::Test;

std::string picturePath() {
  return ::testing::TempDir() + "screenshot_" + std::to_string(getpid()) + ".png";
}

std::vector<std::string> lines(const std::string& transcript) {
  std::vector<std::string> out;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The screen at the end of a visit whose rows were each written once: the
// transcript's lines from the top, or, once they filled the screen, its
// last 24 lines above the blank row the cursor ended on.
std::vector<std::string> lastScreen(const std::vector<std::string>& written) {
  if (written.size() < 25) return written;
  return {written.end() - 24, written.end()};
}

TEST_F(ScreenshotTest, APipedVisitsPictureIsTheTranscriptsLastScreen) {
  tovrin_test::VgaFont font;
  ASSERT_TRUE(font.load(tovrin_test::VgaFont::systemPath()));
  for (const char* keys :
       {tovrin_test::shortVisitKeys, "tea\r1\rcake\r1\rpie\r1\rjam\r1\r\xe9\xe8\r2\r "}) {
    SCOPED_TRACE(keys);
    std::remove(picturePath().c_str());
    const tovrin_test::PipedRun run =
        tovrin_test::runPiped(TOVRIN_BINARY, {"--screenshot=" + picturePath()}, keys);
    EXPECT_TRUE(run.status.exitedWith(0)) << run.status << run.err;
    EXPECT_EQ(run.err, "");
    tovrin_test::PngImage picture;
    ASSERT_TRUE(tovrin_test::readPng(picturePath(), picture));
    ASSERT_EQ(picture.width, 720);
    ASSERT_EQ(picture.height, 400);
    const std::vector<uint8_t> screen = tovrin_test::screenBytes(lastScreen(lines(run.out)));
    EXPECT_EQ(tovrin_test::differingCells(picture, font, screen, {}), std::vector<std::string>{});
  }
  std::remove(picturePath().c_str());
}

TEST_F(ScreenshotTest, APictureThatCannotBeMadeIsOneLineAndTheVisitGoesOn) {
  const std::string unwritable = "/nonexistent/folder/screen.png";
  const struct {
    std::vector<std::string> environment;
    std::string line;
  } cases[] = {
      {{"TOVRIN_SCREENSHOT=" + picturePath(), "TOVRIN_CONSOLE_FONT=/nonexistent/font.psf.gz"},
       "tovrin: no screenshot written: no console font in /nonexistent/font.psf.gz\n"},
      {{"TOVRIN_SCREENSHOT=" + unwritable},
       "tovrin: no screenshot written: cannot write " + unwritable +
           ": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::remove(picturePath().c_str());
    const tovrin_test::PipedRun run =
        tovrin_test::runPiped(TOVRIN_BINARY, {}, tovrin_test::shortVisitKeys, 10000, c.environment);
    EXPECT_TRUE(run.status.exitedWith(0)) << run.status;
    EXPECT_EQ(run.out, tovrin_test::shortVisitTranscript);
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(access(picturePath().c_str(), F_OK), -1);
  }
}

}  // namespace
