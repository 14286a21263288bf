// What the build knows of itself: the version, and the commit the program
// was built from when the source was a git checkout. The definitions are
// written by the build (cmake/build_info.cmake).
#pragma once

namespace app::build {

extern const char* const version;  // "1.0"
// The abbreviated hash, with "-modified" after it when tracked files had
// changed; "" when unknown.
extern const char* const commit;

}  // namespace app::build
