// The controlling terminal: raw mode for the keyboard, the settings saved
// before it so every ending can put them back exactly, the resize signal,
// and a way for the mouse driver to send control sequences straight to the
// terminal. Only the terminal backends (keyboard and display) open it.
#pragma once

#include <string_view>

namespace platform::terminal {

// True while the keyboard reads a terminal in raw mode (mouse reports can
// arrive then).
bool active();

// Writes bytes to the terminal as they are (mouse reporting on and off).
// Does nothing when no terminal is active.
void sendControl(std::string_view bytes);

// For the backends.

// Saves the settings of fd, when it is a terminal, so that restore() can put
// them back. Called at start-up for stdin and stdout before anything changes
// them; a second call for the same terminal keeps the first settings.
void saveSettings(int fd);

// Puts inputFd in raw mode: no echo, no line
// editing, no signals from keys (Ctrl-C arrives as 3), no CR/NL mapping.
// Output keeps its processing. outputFd receives sendControl. False when
// inputFd is not a terminal.
bool enterRaw(int inputFd, int outputFd);

// Makes the input raw again on top of the output settings the terminal has
// now, for a library (ncurses) that changed the settings while it started.
// Nothing when not raw.
void reapplyRaw();

// Switches mouse reporting off (in raw mode) and puts every saved setting
// back exactly. Safe to call more than once.
void restore();

// The same from a signal handler: only async-signal-safe calls. Writes the
// leave text first (the display's way out of its alternate screen).
void restoreFromSignal();
// The text restoreFromSignal writes before the settings go back. Kept in a
// fixed buffer; at most 255 bytes are kept.
void setLeaveText(std::string_view bytes);

int inputFd();   // -1 when not active
int outputFd();  // -1 when not active

// The resize signal: a descriptor that becomes readable when the terminal
// changed size, and the test that consumes the news.
void watchResize();    // installs the SIGWINCH handler (once)
int resizeFd();        // -1 before watchResize
bool takeResize();     // true once after each resize
int resizeCount();     // how many resize signals came; a display compares it

// The model cell at the terminal's top-left cell (0-based offsets), set by
// the terminal display; the keyboard adds it to mouse reports.
void setViewOffset(int columns, int rows);
int viewColumnOffset();
int viewRowOffset();

}  // namespace platform::terminal
