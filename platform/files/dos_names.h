// The DOS name mapping: how a file name a program gives becomes a Linux
// path. Backslashes become slashes. A drive letter "X:" stands for the
// directory in the environment variable TOVRIN_DRIVE_X (the letter in upper
// case), by default $XDG_DATA_HOME/tovrin/x, that is ~/.local/share/tovrin/x,
// with the letter in lower case; "c:\a\b" and "c:a\b" both name a/b inside it.
// A name without a drive letter is relative to the current directory, or
// absolute, as usual. Bytes 128-255 are code page 437 and become the UTF-8
// of their character, so names show as the program showed them.
//
// When the name is not found as written, each part of it that does not exist
// is looked up without regard to letter case (ASCII letters) in the directory
// that holds it, and a match is used; the first match in byte order when
// several differ only in case. Parts with no match stay as written, so a new
// file is created under the name given.
#pragma once

#include <string>
#include <string_view>

namespace platform::files {

// The path before any lookup: separators, drive and characters mapped.
std::string mappedPath(std::string_view dosName);

// The path to use: mappedPath with the case-blind fallback applied.
std::string mapName(std::string_view dosName);

// The directory a drive letter stands for (letter in either case).
std::string driveDirectory(char letter);

}  // namespace platform::files
