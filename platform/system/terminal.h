// The controlling terminal: raw mode for the keyboard, the settings saved
// before it so every ending can put them back exactly, mouse reporting, the
// resize signal, and the hand-back at a stop with the take-back at a
// continue. Only the terminal backends (keyboard, display, mouse) use it.
#pragma once

#include <string_view>

namespace platform::terminal {

// True while the keyboard reads a terminal in raw mode (mouse reports can
// arrive then).
bool active();

// Switches the terminal's mouse reporting on (any-event reports in the SGR
// format); every ending and every stop switch it off again, and only then.
// Does nothing when no terminal is active.
void startMouseReporting();

// For the backends.

// Saves the settings of fd, when it is a terminal, so that restore() can put
// them back. Called at start-up for stdin and stdout before anything changes
// them; a second call for the same terminal keeps the first settings.
void saveSettings(int fd);

// Puts inputFd in raw mode: no echo, no line
// editing, no signals from keys (Ctrl-C arrives as 3), no CR/NL mapping.
// Output keeps its processing. outputFd receives the mouse reporting
// sequences. False when inputFd is not a terminal.
bool enterRaw(int inputFd, int outputFd);

// Makes the input raw again on top of the output settings the terminal has
// now, for a library (ncurses) that changed the settings while it started.
// Nothing when not raw.
void reapplyRaw();

// Switches mouse reporting off (when it was on) and puts every saved
// setting back exactly. Safe to call more than once.
void restore();

// The display's way out of its screen on stdout (leave: the alternate
// screen left, the cursor shown, attributes reset) and back into it
// (enter), written by the three calls below. Kept in fixed buffers of at
// most 255 bytes each; empty texts while the display is not started.
void setScreenTexts(std::string_view leave, std::string_view enter);

// From signal handlers, with async-signal-safe calls only.
// The end: the leave text, mouse reporting off, the saved settings back.
void restoreFromSignal();
// A stop: the terminal handed back as restoreFromSignal does, with the
// program's own settings of each terminal kept for the take-back.
void handBackFromSignal();
// A continue: after a hand-back, the program's settings, the enter text and
// mouse reporting (when it was on) again. Every continue then asks the
// display for a full redraw, as a resize does.
void takeBackFromSignal();

int inputFd();   // -1 when not active
int outputFd();  // -1 when not active

// The resize signal: a descriptor that becomes readable when the terminal
// changed size, and the test that consumes the news.
void watchResize();  // installs the SIGWINCH handler (once)
int resizeFd();      // -1 before watchResize
bool takeResize();   // true once after each resize
int resizeCount();   // how many resize signals came; a display compares it

// The model cell at the terminal's top-left cell (0-based offsets), set by
// the terminal display; the keyboard adds it to mouse reports.
void setViewOffset(int columns, int rows);
int viewColumnOffset();
int viewRowOffset();

}  // namespace platform::terminal
