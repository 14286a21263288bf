// The standard output while it is no terminal (the transcript on a pipe or
// a file): its bytes are held and go out together, in one write, when the
// program is about to wait (for a key, for input, a delay, a command), is
// about to write on stderr, ends, or when heldLimit bytes are held. A
// reader of the pipe sees every line no later than the program waits.
//
// The endings write what is held: each display's stop (the endings of
// platform/system/process.h, and a return from main), and the handlers of
// the fatal signals and of the stop through releaseFromSignal. A handler
// that writes never writes a byte twice: a release writes with the signals
// held, after it has waited for room without them.
#pragma once

#include <cstddef>

namespace platform::standard_output {

// PIPE_BUF: a write of at most this many bytes to a pipe is never split.
constexpr std::size_t heldLimit = 4096;

// From now on the bytes written are held. failed hears of the first write
// that failed (an errno value); nothing is written after it.
void hold(void (*failed)(int error));

// Appends bytes to what is held; when the limit is reached, what is held
// goes out first. Nothing without hold() first.
void write(const char* bytes, std::size_t length);

bool holding();  // bytes are held

// What is held goes out now, in one write (a reader that reads nothing
// blocks it, as it would block any write).
void release();

// The same from a signal handler: async-signal-safe, and it waits at most
// a second for room in the pipe.
void releaseFromSignal();

}  // namespace platform::standard_output
