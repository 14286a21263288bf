// The transcript display: screen rows as lines on a stream.
#include "platform/screen/transcript.h"

#include <cerrno>
#include <string>

#include "platform/system/process.h"
#include "platform/system/standard_output.h"

namespace platform::display {

Transcript::Transcript(std::FILE* out, void (*failed)(int error)) : out_(out), failed_(failed) {
  screen::addObserver(this);
}

Transcript::~Transcript() { screen::removeObserver(this); }

// The stream's error flag is looked at right after each write, so errno
// still holds the cause.
void Transcript::checkWritten() {
  if (broken_ || !std::ferror(out_)) return;
  broken_ = true;
  if (failed_ != nullptr) failed_(errno);
}

void Transcript::writeRow(int row) {
  written_[row] = true;
  if (broken_) return;
  std::string text = screen::rowText(row);
  text += '\n';
  if (out_ == nullptr) {
    standard_output::write(text.data(), text.size());
    return;
  }
  std::fwrite(text.data(), 1, text.size(), out_);
  checkWritten();
}

void Transcript::flush() {
  if (broken_ || out_ == nullptr) return;  // held: the waits and the endings release it
  std::fflush(out_);
  checkWritten();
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
  if (!stopped_) flush();
}

void Transcript::stop() {
  if (stopped_) return;
  writeRemaining();
  stopped_ = true;
  if (out_ == nullptr) standard_output::release();
  flush();
  screen::removeObserver(this);
}

Backend* startTranscript(bool outputIsTerminal) {
  if (outputIsTerminal) {
    static Transcript onTerminal(stdout, process::standardOutputFailed);
    return &onTerminal;
  }
  standard_output::hold(process::standardOutputFailed);
  static Transcript held(nullptr);
  return &held;
}

}  // namespace platform::display
