// The screen model. Cells hold CP437 bytes; 32 is a blank. The model calls
// no other service: what the bell and a flush ask for reaches the speaker
// and the display through the observers (platform/screen/console.h).
#include "platform/screen/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/testing/testing.h"
#include "platform/text/cp437.h"

namespace platform::screen {
namespace {

// Holds the grid, the 1-based cursor and two change counters in one state shared by the functions
// below. Bytes enter through put(), which acts on a control byte or hands a glyph to store(); both
// can lead to lineFeed() and from there to scrollUp(). Cell observers are told along the way,
// stream observers only of a bell or a flush. A cursor move alone advances generation but not
// cellGeneration, so a display can tell the two apart.
struct ScreenState {
  uint8_t cells[maxRows][columns];
  int rows = 25;
  int column = 1;
  int row = 1;
  uint64_t generation = 0;
  uint64_t cellGeneration = 0;
  std::vector<Observer*> observers;
  std::vector<StreamObserver*> streamObservers;

  constexpr ScreenState() {  // blank cells without code at start-up
    for (auto& line : cells) std::fill(std::begin(line), std::end(line), ' ');
  }
};
constinit ScreenState state;

// The loop runs over the live vector, so an observer must not add or remove observers from inside
// its callback.
template <typename F>
void tell(F&& event) {
  for (Observer* o : state.observers) event(*o);
}

void scrollUp() {
  // The ranges overlap, hence memmove. With 25 rows it moves 24 * 80 = 1920 bytes; with one row it
  // moves nothing and only the blanking is left.
  std::memmove(state.cells[0], state.cells[1], static_cast<std::size_t>(state.rows - 1) * columns);
  std::memset(state.cells[state.rows - 1], ' ', columns);
  ++state.cellGeneration;
  tell([](Observer& o) { o.scrolled(); });
}

// Column 1 of the next row, scrolling on the last row.
void lineFeed() {
  // Told before the cursor or the cells change, so an observer can still read the finished row
  // where it stood.
  tell([](Observer& o) { o.rowLeaving(state.row); });
  state.column = 1;
  if (state.row < state.rows) {
    ++state.row;
  } else {
    scrollUp();
  }
}

void store(uint8_t byte) {
  uint8_t& cell = state.cells[state.row - 1][state.column - 1];
  if (cell != byte) ++state.cellGeneration;
  cell = byte;
  // Sent before the cursor moves on, because the lambda reads the position from state. A byte
  // equal to the old one is reported too, though cellGeneration stays.
  tell([byte](Observer& o) { o.cellWritten(state.column, state.row, byte); });
  if (state.column < columns) {
    ++state.column;
  } else {
    lineFeed();
  }
}

}  // namespace

void addObserver(Observer* observer) { state.observers.push_back(observer); }

void removeObserver(Observer* observer) { std::erase(state.observers, observer); }

void addStreamObserver(StreamObserver* observer) { state.streamObservers.push_back(observer); }

void removeStreamObserver(StreamObserver* observer) { std::erase(state.streamObservers, observer); }

void put(uint8_t byte) {
  ++state.generation;
  switch (byte) {
    case 7:
      for (StreamObserver* o : state.streamObservers) o->bellWritten();
      break;
    case 8:
      if (state.column > 1) --state.column;
      break;
    case 9: {
      // From column 8 this gives 9, from 9 it gives 17. From 73 to 80 it gives 81, past the row,
      // so the tab becomes a line feed.
      const int next = ((state.column - 1) / 8 + 1) * 8 + 1;
      if (next > columns) {
        lineFeed();
      } else {
        state.column = next;
      }
      break;
    }
    case 10: lineFeed(); break;
    case 13: state.column = 1; break;
    default: store(byte);
  }
}

void write(const char* text) {
  if (text == nullptr) return;
  for (const char* p = text; *p != '\0'; ++p) put(static_cast<uint8_t>(*p));
}

void endLine() {
  put('\n');
  flush();
}

void flush() {
  for (StreamObserver* o : state.streamObservers) o->flushed();
}

int cursorColumn() { return state.column; }
int cursorRow() { return state.row; }

void setCursor(int column, int row) {
  if (column < 1 || column > columns || row < 1 || row > state.rows) return;
  state.column = column;
  state.row = row;
  ++state.generation;
}

void clearToEndOfRow() {
  for (int c = state.column; c <= columns; ++c) {
    uint8_t& cell = state.cells[state.row - 1][c - 1];
    if (cell != ' ') ++state.cellGeneration;
    cell = ' ';
    tell([c](Observer& o) { o.cellWritten(c, state.row, ' '); });
  }
  ++state.generation;
}

void clear() {
  // Told before the blanking, while the old cells can still be read.
  tell([](Observer& o) { o.clearing(); });
  std::memset(state.cells, ' ', sizeof state.cells);
  state.column = 1;
  state.row = 1;
  ++state.generation;
  ++state.cellGeneration;
}

int rowCount() { return state.rows; }

void setRowCount(int rows) {
  state.rows = std::clamp(rows, 1, maxRows);
  // A cursor below the new last row is pulled up to it: row 28 becomes 25 when 30 rows shrink to
  // 25.
  state.row = std::min(state.row, state.rows);
  ++state.generation;
  ++state.cellGeneration;
}

uint8_t cellAt(int column, int row) {
  if (column < 1 || column > columns || row < 1 || row > state.rows) return ' ';
  return state.cells[row - 1][column - 1];
}

// An outside row is clamped to the nearest one. The pointer looks into the live model, so later
// writes show through it.
const uint8_t* rowCells(int row) { return state.cells[std::clamp(row, 1, state.rows) - 1]; }

std::string rowBytes(int row) {
  if (row < 1 || row > state.rows) return std::string(columns, ' ');
  return std::string(reinterpret_cast<const char*>(state.cells[row - 1]), columns);
}

std::string rowText(int row) {
  std::string bytes = rowBytes(row);
  // In a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased and
  // the result is empty.
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  std::string out;
  for (char c : bytes) cp437::appendUtf8(out, static_cast<uint8_t>(c));
  return out;
}

std::vector<std::string> text() {
  std::vector<std::string> rows;
  for (int r = 1; r <= state.rows; ++r) rows.push_back(rowText(r));
  return rows;
}

uint64_t generation() { return state.generation; }
uint64_t cellGeneration() { return state.cellGeneration; }

}  // namespace platform::screen

namespace platform::testing {

// A blank 80x25 screen with the cursor at 1,1 and no observers; the
// generation moves on, so a display draws it.
void resetScreen() {
  screen::ScreenState& s = screen::state;
  std::memset(s.cells, ' ', sizeof s.cells);
  s.rows = 25;
  s.column = 1;
  s.row = 1;
  s.observers.clear();
  s.streamObservers.clear();
  ++s.generation;
  ++s.cellGeneration;
}

}  // namespace platform::testing
