// What the program and a terminal that speaks the progressive keyboard
// protocol say to each other at start-up and at the end, for the tests and
// the benchmarks that play the terminal's side.
#pragma once

#include <string_view>

namespace tovrin_test::keyboard_protocol {

// The program's queries: the protocol's flags, then the primary attributes.
constexpr std::string_view queries = "\x1b[?u\x1b[c";
// The program pushing "disambiguate escape codes", and popping it.
constexpr std::string_view push = "\x1b[>1u";
constexpr std::string_view pop = "\x1b[<u";
// A terminal's answers: its flags (the protocol spoken), its attributes.
constexpr std::string_view protocolAnswer = "\x1b[?1u";
constexpr std::string_view attributesAnswer = "\x1b[?62;22c";

}  // namespace tovrin_test::keyboard_protocol
