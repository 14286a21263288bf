// The operating-system probe: which system the program runs under, as the
// command interpreter's answer to "ver" shows it.
//
// It works in the fixed directory c:\korvel\misc\ (drive C: is the
// directory of the DOS name mapping, TOVRIN_DRIVE_C or by default
// ~/.local/share/tovrin/c), which it never creates: the answer of
// "ver > c:\korvel\misc\tempver" is read as text, and the first line that
// is not empty decides and is kept in c:\korvel\misc\osver with its line
// end, the temporary file then deleted. When no such line comes (the
// directory is missing, the command wrote nothing, or only empty lines),
// the answer file is absent afterwards and a temporary file that was
// written stays. Nothing is shown on the screen. No state is kept between
// calls.
#pragma once

#include <cstdint>

namespace rt {

// 2 when the version line contains "Windows 95", else 1 when it contains
// "MS DOS" (letters, case and the space exact), else 0; 0 also when no line
// was found.
int16_t probeOperatingSystem();

}  // namespace rt
