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

// The progressive keyboard protocol. queryKeyboard() asks the terminal
// whether it speaks it (CSI ? u) and then for its device attributes (CSI c),
// without waiting: the key decoder reads the answers. When the protocol's
// answer came first, the keyboard calls pushKeyboardMode() and the terminal
// reports Esc, Alt and Ctrl keys unambiguously (CSI > 1 u); every ending
// and every stop pop the mode again (CSI < u), a continue pushes it again;
// the pop goes out before the display's screen is left, whose mode it is.
// answered() tells that the attributes have arrived; an ending before that
// reads the answers off the input for a moment, so they never reach the
// shell. All do nothing when no terminal is active.
void queryKeyboard();
void answered();
void pushKeyboardMode();

// For the backends.

// Saves the settings of fd, when it is a terminal, so that restore() can put
// them back, and tells whether it is one (as isatty would, from the same
// one request). Called at start-up for stdin and stdout before anything
// changes them; a second call for the same terminal keeps the first settings.
bool saveSettings(int fd);

// The descriptor to draw the screen on for the keyboard's terminal on stdin
// when stdout is no terminal: stdin itself when it is open for writing, else
// the controlling terminal opened again (/dev/tty, close-on-exec) when
// stdin is it; -1 when neither (stdin no terminal, or one that cannot be
// written).
int keyboardTerminalOutput();

// Puts inputFd in raw mode: no echo, no line
// editing, no signals from keys (Ctrl-C arrives as 3), no CR/NL mapping.
// Output keeps its processing. outputFd receives the mouse reporting
// sequences. False when inputFd is not a terminal.
bool enterRaw(int inputFd, int outputFd);

// Makes the input raw again on top of the output settings the terminal has
// now, for a library (ncurses) that changed the settings while it started.
// Nothing when not raw.
void reapplyRaw();

// Writes the keyboard mode's pop (when it was pushed), leave and mouse
// reporting off (when it was on) in one write, then puts every saved
// setting back exactly. Safe to call more than once: a call after one that
// restored everything, with nothing changed since, makes no system call.
void restore(std::string_view leave = {});

// The display's way out of its screen on the terminal fd (leave: the
// alternate screen left, the cursor shown, attributes reset) and back into
// it (enter), written there by the three calls below. Kept in fixed buffers
// of at most 255 bytes each; empty texts while the display is not started.
void setScreenTexts(int fd, std::string_view leave, std::string_view enter);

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
