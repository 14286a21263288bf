// Start-up and ending. startProgram finds out once whether a mouse is there
// and empties the keyboard. Every way out of a program goes through one of
// four endings: with the "Press any key..." prompt (endProgram,
// endWithPrompt) or without it (quitProgram, quitWithCode). Each first
// releases the devices: the tone stopped, the mouse cursor hidden and its
// buttons released, the keyboard emptied. The operating system keeps the
// low 8 bits of the exit code, so -1 arrives as 255. mouseError, the mouse
// layer's one ending, stands here with the others, above the mouse layer.
#pragma once

#include <cstdint>
#include <string_view>

namespace rt {

// Once, before any statement: the platform chooses how the screen, the
// keyboard, the mouse and the speaker are reached from what the process was
// given (a terminal or not on stdin and on stdout).
void startPlatform();
// The same with the display ("terminal", "window" or "transcript") and the
// screenshot file (a PNG written at the end) the program's command line
// asked for; "" leaves either to the environment (TOVRIN_DISPLAY,
// TOVRIN_SCREENSHOT) and the standard choice.
void startPlatform(std::string_view display, std::string_view screenshot);
// Whether a name is one of the displays' for startPlatform.
bool isDisplayName(std::string_view name);

void startProgram();
[[noreturn]] void endProgram();  // endWithPrompt(0)
[[noreturn]] void endWithPrompt(int16_t code);
[[noreturn]] void quitProgram();  // quitWithCode(0)
[[noreturn]] void quitWithCode(int16_t code);
[[noreturn]] void mouseError();  // "Mouse error", then endProgram
void releaseDevices(int16_t code);
void flushKeyboard();
int16_t pressAnyKey();  // "Press any key...", a beep, then one key read

int16_t mouseInUse();  // what mouseDetect answered at start-up

}  // namespace rt
