// A text printed on a C++ stream (operator<< of rt_string.h, for the tests'
// messages), apart from the rest of RtString: a program that never prints
// one on a stream does not bring in the stream library, whose locale
// set-up would run at every start.
#include <ostream>

#include "runtime/strings/rt_string.h"

namespace rt {

std::ostream& operator<<(std::ostream& out, const RtString& s) {
  return out << detail::terminatedText(s);
}

}  // namespace rt
