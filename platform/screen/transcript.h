// The transcript display, for a stdout that is not a terminal: the screen
// as lines of text, so that a file or a pipe reads like the screen did.
//
// Each screen row is written, trailing blanks trimmed, in UTF-8, when the
// cursor leaves it downwards (line end, wrap, scroll). Rows above it that
// were never written (or changed since) go out first, in order. Before the
// screen is cleared, and when the program ends, the rows not yet written are
// written down to the last one that holds anything.
//
// A write that fails ends the transcript: nothing more is written, and the
// error (an errno value) goes once to the failure handler.
//
// On a stream, each refresh flushes what has been written. On the standard
// output held (platform/system/standard_output.h), the transcript of a
// stdout that is no terminal, the rows go out when the program waits or
// ends, many in one write.
#pragma once

#include <cstdio>

#include "platform/screen/display.h"
#include "platform/screen/screen.h"

namespace platform::display {

class Transcript final : public Backend, public screen::Observer {
 public:
  // Writes to out (not owned; null: the standard output held) and listens
  // to the screen model at once. failed, when given, hears of the first
  // failed write on out.
  explicit Transcript(std::FILE* out, void (*failed)(int error) = nullptr);
  ~Transcript() override;
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  void refresh() override;  // flushes what has been written
  void stop() override;     // the remaining rows, then a flush

  void rowLeaving(int row) override;
  void scrolled() override;
  void clearing() override;
  void cellWritten(int column, int row, uint8_t byte) override;

 private:
  void writeRow(int row);
  void writeRemaining();
  void flush();
  void checkWritten();

  std::FILE* out_;  // null: the standard output held
  void (*failed_)(int error);
  bool broken_ = false;                     // a write failed: nothing more is written
  bool written_[screen::maxRows + 1] = {};  // by row, 1-based: shown as it is now
  bool stopped_ = false;
};

// The transcript of the program on stdout (one for the process): written
// at each refresh when stdout is a terminal, otherwise held until the
// program waits or ends. A failed write is process::standardOutputFailed.
Backend* startTranscript(bool outputIsTerminal);

}  // namespace platform::display
