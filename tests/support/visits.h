// The shortest whole visit of The Tovrin with its keys from a pipe: a wish,
// "no more", and the key that ends it; and the transcript it writes.
#pragma once

namespace tovrin_test {

inline constexpr const char* shortVisitKeys = "tea\r2\r ";
inline constexpr const char* shortVisitTranscript =
    "The Tovrin version 1.0\n"
    "What would you like, sir?\n"
    " tea\n"
    "The Tovrin gives you tea\n"
    "\n"
    "Would you like something else, sir?\n"
    "1.Yes/2.No 2\n"
    "\n"
    "The Tovrin has left.\n";

}  // namespace tovrin_test
