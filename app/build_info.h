// What the build knows of itself: the version, and the commit the program
// was built from when the source was a git checkout. The definitions are
// written by the build (cmake/build_info.cmake).
#pragma once

namespace app::build {

extern const char* const version;  // "1.0"
extern const char* const commit;   // abbreviated hash, "-modified" after it for a changed tree; "" unknown

}  // namespace app::build
