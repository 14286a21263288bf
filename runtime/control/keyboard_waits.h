// Keyboard waits: looking at the keyboard and the mouse buttons, and
// waiting on them, with or without a time limit.
//
// Key codes: a raw code is the byte the keyboard delivers (an extended key
// is 0, then its scan code at the next read); a folded code is that byte, or
// 256 plus the scan code for an extended key (F1 is 315). Mouse event
// codes: -1 to -7 a click just completed (minus the buttons held), -8 a
// movement with no button held.
//
// A key argument above 0 names one folded code (other keys read are
// dropped), 0 means any key, below 0 any key or mouse event. Timed waits
// split t milliseconds into t / 50 steps of 50 ms and a remainder t % 50,
// both truncated toward zero. Several operations end the program through
// quitProgram. promptToContinue, the prompt among the cursor, tone and delay
// helpers, stands here because it waits for a key: the helpers below wait
// for nothing.
#pragma once

#include <cstdint>

namespace rt {

void discardKeys();
int16_t keyWaiting();
int16_t readKeyCode();
int16_t pollKey(int16_t key);
int16_t quitOnKey(int16_t key);
int16_t quitOnAnyKey();
int16_t waitForKey(int16_t key);
int16_t waitForAnyKey();
int16_t waitForKeyTimed(int16_t key, int16_t ms);
[[noreturn]] void waitForEnd();
[[noreturn]] void waitForEndOn(const int16_t& key);
int16_t pauseOrQuit(int16_t key, int16_t ms);
int16_t waitForClick(int16_t button);
int16_t waitForAnyClick();
int16_t mousePoll();
int16_t keyIs(int16_t raw);
int16_t readKey();
int16_t waitForChar(int16_t raw);
int16_t readKeyIfAny();
void promptToContinue();  // "Press any key to continue . . ." and one key

}  // namespace rt
