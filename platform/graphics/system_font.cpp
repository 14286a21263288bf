// The console font's lookup: the candidates in order, the first that loads.
#include "platform/graphics/system_font.h"

#include <cstdlib>
#include <vector>

#include "platform/testing/testing.h"

namespace platform::graphics {
namespace {

// Finds a console font once and remembers the outcome, including failure, for later callers. A
// non-empty TOVRIN_CONSOLE_FONT replaces the candidate list entirely, so a bad file there is not
// followed by the usual places. The glyphs and path come from that one lookup, while the text
// naming the places searched is built afresh on each call.
constexpr const char* folders[] = {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts"};
constexpr const char* candidates[] = {
    "/usr/share/consolefonts/default8x16.psf.gz",       // console-data
    "/usr/share/kbd/consolefonts/default8x16.psfu.gz",  // kbd
    "/usr/share/kbd/consolefonts/default8x16.psf.gz",   // kbd
    "/usr/share/consolefonts/Uni2-VGA16.psf.gz",        // console-setup
};

const char* namedFile() {
  const char* named = std::getenv("TOVRIN_CONSOLE_FONT");
  return named != nullptr && *named != '\0' ? named : nullptr;
}

struct SystemFontState {
  bool tried = false;
  bool found = false;
  std::string path;
  GlyphTable glyphs = {};
};
SystemFontState state;

void lookOnce() {
  if (state.tried) return;
  state.tried = true;
  std::vector<std::string> files;
  if (const char* named = namedFile()) {
    files.emplace_back(named);
  } else {
    files.assign(std::begin(candidates), std::end(candidates));
  }
  for (const std::string& file : files) {
    // A failed load leaves the glyphs untouched, so the next candidate can use the same table.
    if (loadConsoleFont(file, state.glyphs)) {
      state.found = true;
      state.path = file;
      return;
    }
  }
}

}  // namespace

const GlyphTable* systemFont() {
  lookOnce();
  return state.found ? &state.glyphs : nullptr;
}

const std::string& systemFontPath() {
  lookOnce();
  return state.path;
}

// The folders are listed apart from the candidates, so a candidate in a new folder needs an entry
// in both.
std::string systemFontPlaces() {
  if (const char* named = namedFile()) return named;
  std::string places;
  for (const char* folder : folders) places += (places.empty() ? "" : ", ") + std::string(folder);
  return places;
}

}  // namespace platform::graphics

namespace platform::testing {

void forgetSystemFont() { graphics::state = graphics::SystemFontState{}; }

}  // namespace platform::testing
