// The graphics library: the calls a program's graphics mode makes, over a
// 640x480 frame buffer of the 16 EGA/VGA colours. Here the frame buffer is
// off-screen; a window shows it through this same service when a display is
// there.
//
// While the library is open, text written to the standard output stream is
// drawn at the cursor in 8x16 cells (an 80x30 grid) with the system's VGA
// console font, read at run time (PSF1 or PSF2). The screen model keeps the
// text; this service listens to it and paints the cells. When the font file
// cannot be read, one line says so on stderr and text is not drawn.
#pragma once

#include <cstdint>
#include <string>

namespace platform::graphics {

inline constexpr int width = 640;
inline constexpr int height = 480;
// A text cell is one glyph of the console font (graphics.cpp checks that
// they agree); the font's loader is not part of what programs include.
inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 16;
inline constexpr int textRows = height / cellHeight;  // 30

// The colour drawn for text written to the stream (light grey on black, as
// the console writes it).
inline constexpr uint8_t textColour = 7;

// Result codes of the library, as it reports them.
enum class Result : int16_t { ok = 0, notDetected = -2, fileNotFound = -3, invalidDriver = -4 };

// The library's calls.
int16_t registerDriver();  // the linked-in EGA/VGA driver; returns its number
void initGraph(int16_t& driver, int16_t& mode, const char* driverPath);  // driver 0: detect
Result graphResult();
void setBackgroundColour(int colour);
void clearDevice();  // background everywhere, position to 0,0
void setColour(int colour);
void setFillStyle(int pattern, int colour);  // pattern 1 is solid; 0 fills with the background
void bar3d(int left, int top, int right, int bottom, int depth, bool top3d);
void closeGraph();  // restores the text mode in force before

bool isOpen();

// A window that shows the frame buffer (the SDL module's). open() answers
// whether it is showing; show() draws the frame buffer as it is now.
struct Window {
  virtual ~Window() = default;
  virtual bool open() = 0;
  virtual void show() = 0;
  virtual void close() = 0;
};
void setWindow(Window* window);  // null: off-screen only (tests, start-up)
bool windowShowing();
// Shows the frame buffer in the window when it changed since it was last
// shown (each drawing step moves a generation count); cheap otherwise. The
// display's refresh calls it.
void present();
void invalidateWindow();  // the next present draws even if nothing changed

// Reading the frame buffer back (tests and the window).
uint8_t pixel(int x, int y);             // colour index 0-15; 0 outside
uint32_t paletteRgb(uint8_t colour);     // 0xRRGGBB of a palette entry
bool writePng(const std::string& path);  // the frame buffer as an RGB PNG

}  // namespace platform::graphics
