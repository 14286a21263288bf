// The screenshot: in text mode the model's 25 rows in the console font
// (decoded by the test) at 720x400, in graphics mode the frame buffer as
// its own snapshot has it, written once at the end, and one line when it
// cannot be made.
#include "platform/screen/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/screen/screen.h"
#include "platform/testing/testing.h"
#include "support/fixture.h"
#include "support/png_image.h"
#include "support/vga_cells.h"

namespace {

namespace screenshot = platform::screenshot;
using ScreenshotPictureTest = tovrin_test::Test;

std::string tempPath(const char* name) { return ::testing::TempDir() + name; }

TEST_F(ScreenshotPictureTest, TextModeIsEveryCellInTheConsoleFont) {
  tovrin_test::writeEveryByte(1);
  platform::screen::setCursor(1, 25);
  platform::screen::write("the last row \xC0\xC4\xD9");
  std::string problem;
  ASSERT_TRUE(screenshot::write(tempPath("text.png"), problem)) << problem;
  tovrin_test::PngImage picture;
  ASSERT_TRUE(tovrin_test::readPng(tempPath("text.png"), picture));
  tovrin_test::VgaFont font;
  ASSERT_TRUE(font.load(tovrin_test::VgaFont::systemPath()));
  EXPECT_EQ(tovrin_test::differingCells(picture, font, tovrin_test::modelBytes(), {}),
            std::vector<std::string>{});
  std::remove(tempPath("text.png").c_str());
}

TEST_F(ScreenshotPictureTest, GraphicsModeIsTheFrameBuffer) {
  platform::graphics::registerDriver();
  int16_t driver = 0, mode = 0;
  platform::graphics::initGraph(driver, mode, "");
  platform::graphics::setFillStyle(1, 12);
  platform::graphics::bar3d(10, 20, 300, 200, 5, true);
  platform::screen::write("text in graphics");
  std::string problem;
  ASSERT_TRUE(screenshot::write(tempPath("frame.png"), problem)) << problem;
  ASSERT_TRUE(platform::graphics::writePng(tempPath("snapshot.png")));
  tovrin_test::PngImage picture, snapshot;
  ASSERT_TRUE(tovrin_test::readPng(tempPath("frame.png"), picture));
  ASSERT_TRUE(tovrin_test::readPng(tempPath("snapshot.png"), snapshot));
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  EXPECT_EQ(picture.pixels, snapshot.pixels);
  std::remove(tempPath("frame.png").c_str());
  std::remove(tempPath("snapshot.png").c_str());
}

// The picture asked for is written at the first take only; one that
// cannot be written is one line on stderr.
TEST_F(ScreenshotPictureTest, TakeWritesTheRequestOnceAndSaysWhyNot) {
  screenshot::request(tempPath("once.png"));
  screenshot::take();
  EXPECT_EQ(access(tempPath("once.png").c_str(), F_OK), 0);
  std::remove(tempPath("once.png").c_str());
  screenshot::take();
  EXPECT_EQ(access(tempPath("once.png").c_str(), F_OK), -1);

  screenshot::request("/nonexistent/folder/x.png");
  ::testing::internal::CaptureStderr();
  screenshot::take();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tovrin: no screenshot written: cannot write /nonexistent/folder/x.png: No such file "
            "or directory\n");
}

}  // namespace
