// Text file streams on the C library's buffered streams (fopen), with the
// CR LF of text mode removed here as the line is read.
#include "platform/files/text_files.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/files/dos_names.h"

namespace platform::files {

struct TextStream {
  std::FILE* file;
};

namespace {

// One character in text mode: CR LF as LF. EOF at the end or on a failure.
int textCharacter(std::FILE* file) {
  const int c = std::getc(file);
  if (c != '\r') return c;
  const int next = std::getc(file);
  if (next == '\n') return '\n';
  if (next != EOF) std::ungetc(next, file);
  return c;
}

}  // namespace

TextStream* openText(std::string_view name, TextMode mode) {
  const std::string path = mapName(name);
  std::FILE* file = std::fopen(path.c_str(), mode == TextMode::read ? "re" : "we");
  if (file == nullptr) return nullptr;
  return new TextStream{file};
}

int32_t readTextLine(TextStream& stream, char* buffer, int32_t capacity) {
  int32_t length = 0;
  bool ended = false;
  while (length < capacity) {
    const int c = textCharacter(stream.file);
    if (c == EOF) {
      ended = true;
      break;
    }
    if (c == '\n') break;
    buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = '\0';
  // Like fgets: a failed read drops the line; the end of the file only
  // counts when nothing was read before it.
  if (std::ferror(stream.file) != 0 || (ended && length == 0)) {
    buffer[0] = '\0';
    return -1;
  }
  return length;
}

bool writeTextLine(TextStream& stream, std::string_view line) {
  const bool text = std::fwrite(line.data(), 1, line.size(), stream.file) == line.size();
  return std::fputc('\n', stream.file) != EOF && text;
}

bool closeText(TextStream* stream) {
  if (stream == nullptr) return false;
  const bool saved = std::fclose(stream->file) == 0;
  delete stream;
  return saved;
}

}  // namespace platform::files
