// The file services: find-first, open with the three flag sets, read, write,
// close and delete, all on real file descriptors, and every name passing
// through the DOS name mapping of platform/files/dos_names.h first.
//
// Reads may be served from a read-ahead buffer, but only on regular files
// that are not the standard handles, and every result is the one a read of
// one byte at a time made when the buffer was filled would give: the bytes
// in order, the end of the file (0) where the file ends, an error (-1) at
// the position where the system read failed. Writes are never held back:
// each transfer is one system write, done before the call returns.
//
// A handle closed here stays closed for these services until an open of
// this service hands the same number out again. Another part of the process
// that opens a descriptor with the same number (a font, a stream of its own)
// never receives the transfers made with the old handle: they fail with
// EBADF. Closing one of the standard handles 0, 1, 2 marks it closed here
// and leaves the process's own stream in place. Tests make the calls fail
// on purpose through platform/testing/testing.h.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::files {

// The three flag sets of the DOS library, by their bit values.
enum class OpenFlags : uint16_t {
  read = 0x8001,    // binary, read-only
  write = 0x8302,   // binary, truncate, create, write-only
  append = 0x8902,  // binary, append, create, write-only
};

// Exists (after the name mapping) and is a regular file, read-only or not.
bool findFirst(std::string_view name);

// Opens the mapped name. New files get 0666 less the umask. Returns the
// handle, or -1 when the open failed (errno tells why). Handles above 32767,
// which a 16-bit handle cannot hold, are closed again and refused (EMFILE).
int open(std::string_view name, OpenFlags flags);

// Up to count bytes into buffer: the number delivered, 0 at the end of the
// file, -1 on an error (a closed or invalid handle gives EBADF).
int32_t read(int handle, void* buffer, int32_t count);

// The bytes of handle that are next to be read, without taking them: count
// is at least 1, or 0 at the end of the file, or -1 on an error. Gives what
// read would give; consume(handle, n) then takes the first n of them, which
// is the same as a read of n bytes. For callers that scan for a delimiter.
struct Pending {
  const uint8_t* bytes;
  int32_t count;
};
Pending peek(int handle);
void consume(int handle, int32_t count);

// One system write of count bytes: the number written, or -1 on an error.
int32_t write(int handle, const void* data, int32_t count);

// Two transfers, the second always attempted: the first's bytes, then the
// second's. Both go out in one system write when the first is written in
// full; otherwise the second transfer is made on its own afterwards, exactly
// as two writes would. Each count is the bytes of that transfer written, or
// -1 on an error.
struct PairWritten {
  int32_t first;
  int32_t second;
};
PairWritten writePair(int handle, const void* first, int32_t firstCount, const void* second,
                      int32_t secondCount);

// 0, or -1 (a handle not open here: EBADF).
int close(int handle);

// Deletes the mapped name: 0, or -1.
int remove(std::string_view name);

}  // namespace platform::files
