// The real program in the window display on an X server of the test's own
// (Xvfb) with the real SDL library: keys typed with xdotool, pictures of
// the window taken with ImageMagick's import, and every one of the 2000
// cells compared with the console font's glyph of the byte the screen holds
// there (the font decoded by the test, support/vga_cells.h). The program
// runs in a pseudo-terminal, so the terminal's settings are checked after
// every ending too.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fixture.h"
#include "support/png_image.h"
#include "support/sanitizer_build.h"
#include "support/temp_tree.h"
#include "support/terminal_session.h"
#include "support/vga_cells.h"
#include "support/virtual_display.h"
#include "support/visits.h"

namespace {

using tovrin_test::PngImage;
using tovrin_test::TerminalSession;
using tovrin_test::VgaFont;
using tovrin_test::VirtualDisplay;
using Rows = std::vector<std::string>;

class WindowDisplayTest : public tovrin_test::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.started()) << "Xvfb did not start";
    ASSERT_TRUE(font_.load(VgaFont::systemPath()));
  }
  VirtualDisplay x_{1280, 1024};
  VgaFont font_;
};

// The cursor as a picture must show it.
enum class Cursor { lit, unlit, either };

// Waits until a picture of the window shows exactly these rows (and the
// cursor as asked); why says what the last picture showed otherwise.
bool waitForScreen(const VirtualDisplay& x, const std::string& id, const VgaFont& font,
                   const Rows& rows, int cursorColumn, int cursorRow, Cursor cursor,
                   std::string& why, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::vector<uint8_t> bytes = tovrin_test::screenBytes(rows);
  do {
    PngImage picture;
    if (!x.capture(id, picture)) {
      why = "no picture of the window";
      continue;
    }
    tovrin_test::Placement at = tovrin_test::centred(picture.width, picture.height);
    for (bool lit : {true, false}) {
      if ((lit && cursor == Cursor::unlit) || (!lit && cursor == Cursor::lit)) continue;
      at.cursorColumn = lit ? cursorColumn : 0;
      at.cursorRow = lit ? cursorRow : 0;
      const std::vector<std::string> differing =
          tovrin_test::differingCells(picture, font, bytes, at);
      if (differing.empty()) return true;
      why = std::to_string(picture.width) + "x" + std::to_string(picture.height) +
            " picture: " + std::to_string(differing.size()) + " cells differ, the first " +
            differing[0];
    }
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

void type(const VirtualDisplay& x, const std::string& text) {
  x.tool({"xdotool", "type", "--delay", "15", text});
}
void key(const VirtualDisplay& x, const std::string& name) { x.tool({"xdotool", "key", name}); }

// At the offer: declines it and ends the visit with a key; status 0 and the
// terminal as before.
void declineAndLeave(const VirtualDisplay& x, TerminalSession& s) {
  type(x, "2");
  key(x, "Return");
  type(x, "x");
  const auto status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_TRUE(s.settingsRestored());
}

const Rows firstQuestion = {"The Tovrin version 1.0", "What would you like, sir?"};
const Rows offer = {"The Tovrin version 1.0",
                    "What would you like, sir?",
                    " tea",
                    "The Tovrin gives you tea",
                    "",
                    "Would you like something else, sir?",
                    "1.Yes/2.No"};

// A visit typed into the window, on a desktop where the window's first
// size is 720x400 (scale 1) and on one where it is 1440x800 (scale 2):
// every cell of every picture is the font's glyph of the screen's byte,
// and the cursor is the underline where the screen's cursor is, lit and
// unlit in turn.
TEST_F(WindowDisplayTest, AVisitInTheWindowShowsEveryCellInTheConsoleFont) {
  const struct {
    int desktopWidth, desktopHeight, windowWidth, windowHeight;
  } desktops[] = {{1280, 1024, 720, 400}, {1920, 1200, 1440, 800}};
  for (const auto& d : desktops) {
    SCOPED_TRACE("desktop " + std::to_string(d.desktopWidth) + "x" +
                 std::to_string(d.desktopHeight));
    VirtualDisplay x(d.desktopWidth, d.desktopHeight);
    ASSERT_TRUE(x.started());
    TerminalSession s(TOVRIN_BINARY, {"--display=window"}, 80, 25, {x.environment()});
    const std::string id = x.waitForWindow("The Tovrin");
    ASSERT_FALSE(id.empty()) << s.screenText();
    int width = 0, height = 0;
    ASSERT_TRUE(x.windowSize(id, width, height));
    EXPECT_EQ(width, d.windowWidth);
    EXPECT_EQ(height, d.windowHeight);
    std::string why;
    EXPECT_TRUE(waitForScreen(x, id, font_, firstQuestion, 2, 3, Cursor::either, why)) << why;
    type(x, "tea");
    key(x, "Return");
    EXPECT_TRUE(waitForScreen(x, id, font_, offer, 12, 7, Cursor::lit, why)) << why;
    EXPECT_TRUE(waitForScreen(x, id, font_, offer, 12, 7, Cursor::unlit, why)) << why;  // it blinks
    declineAndLeave(x, s);
  }
}

// Started from a terminal with only stdout redirected: the visit in the
// window, its transcript in the file, and nothing drawn on the terminal.
TEST_F(WindowDisplayTest, WithOnlyStdoutRedirectedTheTranscriptGoesThereToo) {
  tovrin_test::TempTree tree;
  TerminalSession s("/bin/sh", {"-c", "exec \"$0\" --display=window > visit.txt", TOVRIN_BINARY},
                    80, 25, {x_.environment()});
  const std::string id = x_.waitForWindow("The Tovrin");
  ASSERT_FALSE(id.empty()) << s.screenText();
  std::string why;
  EXPECT_TRUE(waitForScreen(x_, id, font_, firstQuestion, 2, 3, Cursor::either, why)) << why;
  type(x_, "tea");
  key(x_, "Return");
  EXPECT_TRUE(waitForScreen(x_, id, font_, offer, 12, 7, Cursor::either, why)) << why;
  declineAndLeave(x_, s);
  EXPECT_FALSE(s.alternateScreen());
  EXPECT_EQ(s.screenText().find("Tovrin"), std::string::npos) << s.screenText();
  EXPECT_EQ(tovrin_test::readFile("visit.txt"), tovrin_test::shortVisitTranscript);
}

// The rows a screen shows for lines written from its top: each line cut
// into rows of 80 columns.
Rows wrapped(const Rows& lines) {
  Rows rows;
  for (const std::string& line : lines) {
    std::size_t at = 0;
    do {
      rows.push_back(line.substr(at, 80));
      at += 80;
    } while (at < line.size());
  }
  return rows;
}

// Resizes to 1x1 and to 8000x8000, full screen and back, and storms of
// pointer moves and keys: the program goes on, the screen comes back whole
// at the size asked for, every key typed arrives, and the visit ends as
// usual with its last screen in the screenshot.
TEST_F(WindowDisplayTest, ResizesAndStormsLoseNothing) {
  const std::string picturePath =
      ::testing::TempDir() + "window_storm_" + std::to_string(getpid()) + ".png";
  std::remove(picturePath.c_str());
  TerminalSession s(TOVRIN_BINARY, {"--display=window", "--screenshot=" + picturePath}, 80, 25,
                    {x_.environment()});
  const std::string id = x_.waitForWindow("The Tovrin");
  ASSERT_FALSE(id.empty());
  std::string why;
  ASSERT_TRUE(waitForScreen(x_, id, font_, firstQuestion, 2, 3, Cursor::either, why)) << why;
  key(x_, "alt+Return");  // full screen, and back: with no window manager on this server, the
  key(x_, "alt+Return");  // window keeps its place, and the resizes below settle its size
  for (const char* size : {"1 1", "8000 8000", "1 1"}) {
    const std::string width = std::string(size).substr(0, std::string(size).find(' '));
    x_.tool({"xdotool", "windowsize", id, width, std::string(size).substr(width.size() + 1)});
    s.settle(200);
    ASSERT_TRUE(s.running()) << "after a resize to " << size;
  }
  x_.tool({"xdotool", "windowmove", id, "0", "0"});
  x_.tool({"xdotool", "windowsize", id, "1200", "900"});
  EXPECT_TRUE(waitForScreen(x_, id, font_, firstQuestion, 2, 3, Cursor::either, why)) << why;
  std::vector<std::string> moves = {"xdotool"};
  for (int i = 0; i < 500; ++i) {
    for (const std::string& word : {std::string("mousemove"), std::string("--window"), id,
                                    std::to_string(i * 7 % 1200), std::to_string(i * 13 % 900)}) {
      moves.push_back(word);
    }
  }
  x_.tool(moves);
  const std::string wish(60, 'a');  // the line ends at the row's end: 60 and the prompt fit
  x_.tool({"xdotool", "type", "--delay", "0", wish});
  key(x_, "Return");
  const Rows offered = wrapped({"The Tovrin version 1.0", "What would you like, sir?", " " + wish,
                                "The Tovrin gives you " + wish, "",
                                "Would you like something else, sir?", "1.Yes/2.No"});
  EXPECT_TRUE(waitForScreen(x_, id, font_, offered, 12, 8, Cursor::either, why)) << why;
  declineAndLeave(x_, s);
  Rows last = offered;
  last.back() = "1.Yes/2.No 2";
  last.insert(last.end(), {"", "The Tovrin has left."});
  PngImage picture;
  ASSERT_TRUE(tovrin_test::readPng(picturePath, picture));
  EXPECT_EQ(tovrin_test::differingCells(picture, font_, tovrin_test::screenBytes(last), {}),
            std::vector<std::string>{});
  std::remove(picturePath.c_str());
}

// A program of the language (tests/programs/control_probe.cpp) in the
// window display: its log and the pictures of its window.
class ProbeInTheWindow {
 public:
  ProbeInTheWindow(const VirtualDisplay& x, const std::string& script,
                   std::vector<std::string> environment = {})
      : logPath_(::testing::TempDir() + "window_probe_" + script + "_" + std::to_string(getpid()) +
                 ".log"),
        session_((std::remove(logPath_.c_str()), CONTROL_PROBE), {script, logPath_}, 80, 25,
                 withWindow(x, environment)) {}
  ~ProbeInTheWindow() { std::remove(logPath_.c_str()); }
  TerminalSession& session() { return session_; }
  std::string line(const std::string& prefix) const {
    std::ifstream in(logPath_);
    for (std::string l; std::getline(in, l);) {
      if (l.rfind(prefix, 0) == 0) return l;
    }
    return "";
  }
  bool waitForLine(const std::string& prefix) {
    return session_.waitFor([&] { return !line(prefix).empty(); }, 10000);
  }

 private:
  static std::vector<std::string> withWindow(const VirtualDisplay& x,
                                             std::vector<std::string> environment) {
    environment.push_back(x.environment());
    environment.emplace_back("TOVRIN_DISPLAY=window");
    return environment;
  }
  std::string logPath_;
  TerminalSession session_;
};

// Graphics mode takes the same window (the same X window id) for the frame
// buffer at 640x480, and leaving it gives the window back to the text
// screen at 720x400.
TEST_F(WindowDisplayTest, GraphicsModeAndBackInTheSameWindow) {
  ProbeInTheWindow run(x_, "graphics-and-back");
  ASSERT_TRUE(run.waitForLine("text"));
  const std::string id = x_.waitForWindow("The Tovrin");
  ASSERT_FALSE(id.empty());
  std::string why;
  EXPECT_TRUE(waitForScreen(x_, id, font_, {"text"}, 1, 2, Cursor::either, why)) << why;
  key(x_, "space");
  ASSERT_TRUE(run.waitForLine("graphics"));
  int width = 0, height = 0;
  EXPECT_TRUE(run.session().waitFor(
      [&] { return x_.windowSize(id, width, height) && width == 640 && height == 480; }, 5000))
      << width << "x" << height;
  PngImage picture;
  EXPECT_TRUE(run.session().waitFor(
      [&] {
        return x_.capture(id, picture) && picture.width == 640 && picture.at(150, 120) == 0xFF5555;
      },
      5000));
  EXPECT_EQ(picture.at(99, 99), 0x000000u);
  key(x_, "space");
  ASSERT_TRUE(run.waitForLine("back"));
  EXPECT_EQ(x_.waitForWindow("The Tovrin"), id);
  EXPECT_TRUE(waitForScreen(x_, id, font_, {"back"}, 1, 2, Cursor::either, why)) << why;
  EXPECT_TRUE(x_.windowSize(id, width, height) && width == 720 && height == 400)
      << width << "x" << height;
  key(x_, "space");
  const auto status = run.session().waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_TRUE(run.session().settingsRestored());
}

// The mouse in text mode is in cells of 8x8 units, and the driver's cursor
// is an inverted cell, as in a terminal.
TEST_F(WindowDisplayTest, TheMouseInTextModeIsInCells) {
  ProbeInTheWindow run(x_, "mouse");
  ASSERT_TRUE(run.waitForLine("ready"));
  EXPECT_EQ(run.line("present"), "present 1");
  const std::string id = x_.waitForWindow("The Tovrin");
  ASSERT_FALSE(id.empty());
  // The shown cursor starts at the driver's centre, 320, 96: column 41, row 13.
  PngImage picture;
  auto inverted = [&](int column, int row) {
    return picture.at((column - 1) * 9 + 4, (row - 1) * 16 + 1) == 0xAAAAAA;
  };
  EXPECT_TRUE(
      run.session().waitFor([&] { return x_.capture(id, picture) && inverted(41, 13); }, 5000));
  // To the middle of column 10, row 5.
  x_.tool({"xdotool", "mousemove", "--window", id, std::to_string(9 * 9 + 4),
           std::to_string(16 * 4 + 8)});
  ASSERT_TRUE(run.waitForLine("event"));
  EXPECT_EQ(run.line("event"), "event -8 at 72 32 buttons 0");
  EXPECT_TRUE(run.session().waitFor(
      [&] { return x_.capture(id, picture) && inverted(10, 5) && !inverted(41, 13); }, 5000));
  x_.tool({"xdotool", "mousemove", "--window", id, "700", "390"});  // column 78, row 25
  ASSERT_TRUE(run.session().waitFor([&] { return !run.line("event -8 at 616").empty(); }, 5000));
  EXPECT_EQ(run.line("event -8 at 616"), "event -8 at 616 192 buttons 0");
  x_.tool({"xdotool", "mousemove", "--window", id, "4", "4"});
  ASSERT_TRUE(run.waitForLine("motion"));
  EXPECT_EQ(run.line("event -8 at 0"), "event -8 at 0 0 buttons 0");
  const auto status = run.session().waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
}

int field(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name + " ");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 1));
}

// Waiting for a key with the cursor blinking wakes the program once a blink
// and for nothing in between: 5 s of it take a few milliseconds of
// processor time at most. Each blink gives the processor up twice: the
// wait's end, and the wait for the X server's answer to the drawing. The
// sanitizer build spends up to three times the normal build's time on each
// wakeup (9.5-11.6 ms in all, against 3.6-4.3 ms), and is allowed 30 ms; a
// wait that spun would use seconds.
TEST_F(WindowDisplayTest, WaitingWithTheCursorBlinkingWakesOnlyToBlink) {
  ProbeInTheWindow run(x_, "wait-key");
  ASSERT_TRUE(run.waitForLine("ready"));
  const std::string id = x_.waitForWindow("The Tovrin");
  ASSERT_FALSE(id.empty());
  std::this_thread::sleep_for(std::chrono::seconds(5));
  key(x_, "k");
  ASSERT_TRUE(run.waitForLine("key 107"));
  const int used = field(run.line("key"), "cpu") - field(run.line("ready"), "cpu");
  const int woken = field(run.line("key"), "wakeups") - field(run.line("ready"), "wakeups");
  std::printf("window display, wait-key: %d us of processor time, %d wakeups over 5 s\n", used,
              woken);
  EXPECT_LT(used, tovrin_test::sanitizerBuild ? 30000 : 10000);
  EXPECT_GE(woken, 5000 / 267 - 2);       // it blinks
  EXPECT_LE(woken, 2 * 5000 / 267 + 12);  // and wakes for little else
  const auto status = run.session().waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
}

// The window going away while the program waits (the X server ended,
// the program's connection cut by another client, the window destroyed by
// one) ends the program as a hang-up does (status 129), with the terminal
// restored and the screenshot of the last screen written.
TEST_F(WindowDisplayTest, TheWindowGoingAwayEndsAsAHangUp) {
  const std::string picturePath =
      ::testing::TempDir() + "window_lost_" + std::to_string(getpid()) + ".png";
  for (const char* way : {"windowclose", "windowkill", "the server ends"}) {
    SCOPED_TRACE(way);
    VirtualDisplay x;
    ASSERT_TRUE(x.started());
    std::remove(picturePath.c_str());
    TerminalSession s(TOVRIN_BINARY, {"--display=window"}, 80, 25,
                      {x.environment(), "TOVRIN_SCREENSHOT=" + picturePath});
    const std::string id = x.waitForWindow("The Tovrin");
    ASSERT_FALSE(id.empty());
    type(x, "tea");
    key(x, "Return");
    std::string why;
    ASSERT_TRUE(waitForScreen(x, id, font_, offer, 12, 7, Cursor::either, why)) << why;
    if (std::string(way) == "the server ends") {
      x.kill();
    } else {
      x.tool({"xdotool", way, id});
    }
    const auto status = s.waitExit();
    EXPECT_TRUE(status.killedBy(SIGHUP)) << status;
    EXPECT_TRUE(s.settingsRestored());
    PngImage picture;
    ASSERT_TRUE(tovrin_test::readPng(picturePath, picture));
    EXPECT_EQ(tovrin_test::differingCells(picture, font_, tovrin_test::screenBytes(offer), {}),
              std::vector<std::string>{});
  }
  std::remove(picturePath.c_str());
}

using NoWindowTest = tovrin_test::Test;

// The window display (asked for by the option, or by the variable) where
// no window can be opened: one line on stderr saying why, and the visit in
// the transcript (stdout a file) or in the terminal, with the status it has
// there.
TEST_F(NoWindowTest, TheVisitGoesOnInTheTranscriptWithOneLine) {
  const std::vector<std::string> option = {"--display=window"};
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    std::string reason;
  } cases[] = {
      {option,
       {"DISPLAY=", "WAYLAND_DISPLAY="},
       "no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
      {option,
       {"DISPLAY=:99", "TOVRIN_SDL_LIBRARY=/nonexistent"},
       "/nonexistent: cannot open shared object file: No such file or directory"},
      {{},
       {"DISPLAY=:99", "TOVRIN_CONSOLE_FONT=/nonexistent/font.psf.gz", "TOVRIN_DISPLAY=window"},
       "no console font in /nonexistent/font.psf.gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const tovrin_test::PipedRun run = tovrin_test::runPiped(
        TOVRIN_BINARY, c.args, tovrin_test::shortVisitKeys, 10000, c.environment);
    EXPECT_TRUE(run.status.exitedWith(0)) << run.status;
    EXPECT_EQ(run.err, "tovrin: no window can be opened: " + c.reason + "; using the transcript\n");
    EXPECT_EQ(run.out, tovrin_test::shortVisitTranscript);
  }
}

TEST_F(NoWindowTest, TheVisitGoesOnInTheTerminalWithOneLine) {
  TerminalSession s(TOVRIN_BINARY, {"--display=window"}, 80, 25, {"DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_TRUE(s.waitForText("What would you like, sir?"));
  s.send("tea\r2\r");
  ASSERT_TRUE(s.waitForText("The Tovrin has left."));
  s.send(" ");
  const auto status = s.waitExit();
  EXPECT_TRUE(status.exitedWith(0)) << status;
  EXPECT_TRUE(s.settingsRestored());
  EXPECT_NE(s.output().find(
                "tovrin: no window can be opened: no display (DISPLAY and WAYLAND_DISPLAY are not "
                "set); using the terminal\r\n"),
            std::string::npos);
}

}  // namespace
