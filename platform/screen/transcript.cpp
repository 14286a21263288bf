// The transcript display: screen rows as lines on a stream.
#include "platform/screen/transcript.h"

#include <string>

namespace platform::display {

Transcript::Transcript(std::FILE* out) : out_(out) { screen::addObserver(this); }

Transcript::~Transcript() { screen::removeObserver(this); }

void Transcript::writeRow(int row) {
  const std::string text = screen::rowText(row);
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
  written_[row] = true;
}

void Transcript::rowLeaving(int row) {
  if (stopped_) return;
  for (int r = 1; r <= row; ++r) {
    if (!written_[r]) writeRow(r);
  }
}

void Transcript::scrolled() {
  const int rows = screen::rowCount();
  for (int r = 1; r < rows; ++r) written_[r] = written_[r + 1];
  written_[rows] = false;
}

// The rows not yet written, down to the last one that holds anything.
void Transcript::writeRemaining() {
  int last = 0;
  for (int r = 1; r <= screen::rowCount(); ++r) {
    if (!written_[r] && !screen::rowText(r).empty()) last = r;
  }
  for (int r = 1; r <= last; ++r) {
    if (!written_[r]) writeRow(r);
  }
}

void Transcript::clearing() {
  if (stopped_) return;
  writeRemaining();
  for (bool& w : written_) w = false;
}

void Transcript::cellWritten(int column, int row, uint8_t byte) {
  if (row >= 1 && row <= screen::maxRows) written_[row] = false;
}

void Transcript::refresh() {
  if (!stopped_) std::fflush(out_);
}

void Transcript::stop() {
  if (stopped_) return;
  writeRemaining();
  stopped_ = true;
  std::fflush(out_);
  screen::removeObserver(this);
}

Backend* startTranscript() {
  static Transcript transcript(stdout);
  return &transcript;
}

}  // namespace platform::display
