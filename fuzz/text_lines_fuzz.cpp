// The text-line reader of the probe's work files over any file contents and
// any line capacity, against a plain reading of the same bytes: text mode
// makes every CR LF one LF, a line is cut at the capacity and goes on in the
// next read, the LF is consumed and not kept, and the end of the file reads
// as -1 only when nothing was read before it. Every read keeps inside its
// buffer and terminates it, and every file ends. The lines are then written
// back through the writer: each line and one LF.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/text_files.h"
#include "support/fuzz_support.h"

namespace {

namespace files = platform::files;

// The bytes as text mode reads them: each CR LF as one LF.
std::string textMode(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// The reads of text, capacity characters at most each: the lines, then the
// end.
struct Read {
  bool ended;
  std::string line;
};

std::vector<Read> expectedReads(const std::string& text, std::size_t capacity) {
  std::vector<Read> reads;
  std::size_t at = 0;
  for (;;) {
    if (at == text.size()) {
      reads.push_back({true, ""});
      return reads;
    }
    std::string line;
    while (at < text.size() && line.size() < capacity && text[at] != '\n') line += text[at++];
    if (line.size() < capacity && at < text.size()) ++at;  // the LF ends the line
    reads.push_back({false, line});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  // The probe's own buffer most of the time, any other capacity now and then.
  const uint8_t choice = in.byte();
  const std::size_t capacity = choice < 128 ? 79 : 1 + choice % 128;
  const std::string bytes = in.rest();
  const std::string path = fuzz::scratchDirectory() + "/lines";
  fuzz::writeFile(path, bytes);

  files::TextStream* stream = files::openText(path, files::TextMode::read);
  fuzz::check(stream != nullptr);
  std::vector<std::string> lines;
  for (const Read& want : expectedReads(textMode(bytes), capacity)) {
    std::vector<char> buffer(capacity + 1, 'x');
    const int32_t length =
        files::readTextLine(*stream, buffer.data(), static_cast<int32_t>(capacity));
    if (want.ended) {
      fuzz::check(length == -1 && buffer[0] == '\0');
      break;
    }
    fuzz::check(length == static_cast<int32_t>(want.line.size()));
    fuzz::check(std::string(buffer.data(), want.line.size()) == want.line &&
                buffer[want.line.size()] == '\0');
    lines.push_back(want.line);
  }
  // Past the end, the end again.
  char again[2] = {'x', 'x'};
  fuzz::check(files::readTextLine(*stream, again, 1) == -1);
  fuzz::check(files::closeText(stream));

  // Written back line by line: the file holds each line and its LF.
  files::TextStream* out = files::openText(path, files::TextMode::write);
  fuzz::check(out != nullptr);
  std::string joined;
  for (const std::string& line : lines) {
    fuzz::check(files::writeTextLine(*out, line));
    joined += line + '\n';
  }
  fuzz::check(files::closeText(out));
  fuzz::check(fuzz::readFile(path) == joined);
  return 0;
}
