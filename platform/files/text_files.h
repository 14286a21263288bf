// Text file streams: a whole file read line by line or written line by line
// in text mode, every name passing through the DOS name mapping of
// platform/files/dos_names.h first.
//
// Text mode on this platform: a line written ends with LF, the line end of
// Linux text files; in reading, CR LF counts as one LF, so files written
// with DOS line ends read the same. A CR not followed by LF is an ordinary
// character. These streams are separate from the file channel's handles
// (platform/files/files.h) and never share a descriptor with them.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::files {

struct TextStream;  // an open text file

enum class TextMode {
  read,   // an existing file
  write,  // created or emptied; new files get 0666 less the umask
};

// The stream, or null when the file cannot be opened (errno tells why).
TextStream* openText(std::string_view name, TextMode mode);

// Reads the next line into buffer (which holds capacity + 1 bytes and is
// terminated): the characters up to the LF that ends the line, at most
// capacity of them. The LF is consumed and not stored; a line longer than
// capacity leaves the rest for the next read. Returns the characters
// stored (a NUL byte read counts as one), 0 for an empty line, -1 at the end
// of the file or after a failed read, when the characters read are dropped.
int32_t readTextLine(TextStream& stream, char* buffer, int32_t capacity);

// Writes line and a line end. False when not all of it was written.
bool writeTextLine(TextStream& stream, std::string_view line);

// Closes and frees the stream; false when written data could not be saved.
bool closeText(TextStream* stream);

}  // namespace platform::files
