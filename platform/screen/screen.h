// The text screen: one exact 80x25 CP437 model with its cursor. Everything
// written to the standard output stream lands here first; the displays
// (terminal, transcript) only show what the model holds, and every cursor
// read comes from it.
//
// Console rules: a byte written in column 80 moves the cursor to column 1 of
// the next row at once; on the last row the screen scrolls up and the cursor
// stays on that row. Control bytes act as the DOS console treats them: 7 a
// short bell, 8 left without erasing, 9 to the next tab stop (every 8
// columns), 10 to column 1 of the next row, 13 to column 1. Every other byte
// is drawn as its glyph.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::screen {

inline constexpr int columns = 80;
inline constexpr int maxRows = 30;  // graphics mode's text grid is 80x30

// Hears of the changes of the cells that the displays and the graphics
// library's text cells care about. Every member has an empty default;
// several observers may listen at once.
struct Observer {
  virtual ~Observer() = default;
  virtual void rowLeaving(int row) {}  // cursor about to leave row downwards
  virtual void scrolled() {}           // the rows have just moved up by one
  virtual void clearing() {}           // the screen is about to be cleared
  virtual void cellWritten(int column, int row, uint8_t byte) {}  // a glyph or blank was stored
};
void addObserver(Observer* observer);
void removeObserver(Observer* observer);

// Hears of what the stream asks of the services above the model: the
// console (platform/screen/console.h) rings the speaker's bell and brings
// the display up to date. Apart from the cell observers, so a stored cell
// tells only those who draw cells.
struct StreamObserver {
  virtual ~StreamObserver() = default;
  virtual void bellWritten() {}  // a BEL (7) was written
  virtual void flushed() {}      // what was written should show now
};
void addStreamObserver(StreamObserver* observer);
void removeStreamObserver(StreamObserver* observer);

// The standard output stream.
void write(const char* text);  // a terminated text at the cursor
void put(uint8_t byte);        // one byte at the cursor
void endLine();                // line feed, then flush
void flush();                  // tells the stream observers that what was written should show

// Cursor and clearing (positions 1-based).
int cursorColumn();
int cursorRow();
void setCursor(int column, int row);  // outside the screen: the cursor stays
void clearToEndOfRow();               // cursor unmoved
void clear();                         // all blank, cursor to 1,1

// Rows of the screen: 25 in text mode; graphics mode sets 30.
int rowCount();
void setRowCount(int rows);

// Reading the model back.
uint8_t cellAt(int column, int row);
const uint8_t* rowCells(int row);  // the row's 80 bytes; row within rowCount()
std::string rowBytes(int row);     // the row's raw bytes, all 80
std::string rowText(int row);      // UTF-8, trailing blanks trimmed
std::vector<std::string> text();   // rowText of every row
uint64_t generation();             // changes whenever a cell or the cursor changes
uint64_t cellGeneration();         // changes whenever a byte of a cell or the row count changes

}  // namespace platform::screen
