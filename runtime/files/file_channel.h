// The file channel: the one file a program has at a time. A request text
// "read ", "write " or "append " (any letter case) followed by a name opens
// it; bytes and lines are then read from it or written to it as raw bytes,
// lines written ending in CR LF and lines read ending at LF or CR LF; the
// program closes it when done. The output routing's copy into the file
// "output" goes through this same channel.
//
// There is one handle, channelHandle: 0 (standard input) before any open,
// -1 after an open that failed. A new open replaces it without closing the
// file before, which stays open and untouched until the program ends.
// Transfers after closeChannel fail: reads report the end (ended 1), as
// every read that fails does, and writes report failed = 1.
//
// Out-parameters are marked "out:"; every other argument is only read.
#pragma once

#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

// Opens the file a request names; an unrecognised request shows
// "Error in trying to open channel I -- Unrecognizable request:" and the
// request, and ends the program through endProgram.
void openChannel(const RtString& request);

// The parsing step of openChannel: true when request begins with one of
// the keywords (any letter case), with out mode the openFile mode (1 read,
// -1 write, 0 append) and out name the rest of the request after the
// keyword; false, leaving both alone, otherwise.
bool parseChannelRequest(const RtString& request, int16_t& mode, RtString& name);

// Opens name (its leading spaces stripped) for reading (mode > 0), writing
// (mode < 0: created or emptied) or appending (mode 0: created if missing).
// A name to read that does not exist as a file, or whose file cannot be
// opened, shows "Cannot open '<name>' for input" and ends the program with
// code -1.
void openFile(const RtString& name, int16_t mode);

// One byte, 0-255. out ended: 1 at the end of the file or when the read
// failed (an error is taken as the end), else 0. The value is not
// significant when ended is 1.
void readByte(int16_t& value, int16_t& ended);

// The low 8 bits of value as one byte. out failed: 1 unless it was written.
void writeByte(int16_t value, int16_t& failed);
void writeByte(int16_t value);

// One line of at most 256 characters. out ended: 0 a line was read (ended
// by LF or CR LF, or cut at 256); -1 the file's last line had no line end
// and is delivered now; 1 the end of the file, line empty. A read that
// fails counts as the end of the file, here and in readLineLimited.
void readLine(RtString& line, int16_t& ended);

// A line of at most count characters kept (256 at most; bytes beyond are
// read and dropped; a NUL byte adds nothing). out ended: 1 when the end of
// the file was met, else 0; left as it was when count is below 1.
void readLineLimited(RtString& line, int16_t count, int16_t& ended);

// The text in one transfer. out failed: 1 unless all of it was written.
void writeText(const RtString& text, int16_t& failed);
void writeText(const RtString& text);

// The text in one transfer, then CR LF in a second one that is always made.
// out failed: 1 when either wrote less than asked.
void writeLine(const RtString& text, int16_t& failed);
void writeLine(const RtString& text);

// Closes channelHandle; channelHandle and the pending end stay as they are.
void closeChannel();

// The handle of the most recent open (0 before any).
int16_t channelHandle();
// 1 when readLine has delivered an unterminated last line and will report
// the end next, else 0.
int16_t channelEndPending();

}  // namespace rt
