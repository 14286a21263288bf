// The DOS key codes: the bytes of the ordinary keys that have a meaning of
// their own, and the scan codes of the extended keys (an extended key
// arrives as 0, then its scan code), with the rules that give the code of
// a key with Shift, Ctrl or Alt. Every backend that sees keys by name (the
// key decoder, the window's keys), the line editor and the waits take their
// codes from here.
//
// modifiers are xterm's bits: Shift 1, Alt 2, Ctrl 4, Meta 8 (Meta counts
// as Alt); Ctrl wins over Alt, and Shift does not change the editing keys.
#pragma once

#include <cstdint>

namespace platform::keyboard {

namespace key {
// Ordinary keys: one byte each. Ctrl-letters are 1-26 (Ctrl-C is 3).
enum Byte : uint8_t {
  ctrlC = 3,
  backspace = 8,
  tab = 9,
  ctrlEnter = 10,
  enter = 13,
  esc = 27,
};
}  // namespace key

namespace scan {
// Extended keys: 0, then one of these.
enum Code : uint8_t {
  ctrlAt = 3,  // Ctrl-@ (the terminal's byte 0)
  altBackspace = 14,
  shiftTab = 15,
  altO = 24,
  altLeftBracket = 26,
  altEnter = 28,
  f1 = 59,  // F1-F10: 59-68
  home = 71,
  up = 72,
  pageUp = 73,
  left = 75,
  center = 76,  // keypad 5
  right = 77,
  end = 79,
  down = 80,
  pageDown = 81,
  insert = 82,
  del = 83,
  shiftF1 = 84,  // Shift-F1 to Shift-F10: 84-93
  ctrlF1 = 94,   // 94-103
  altF1 = 104,   // 104-113
  ctrlLeft = 115,
  ctrlRight = 116,
  ctrlEnd = 117,
  ctrlPageDown = 118,
  ctrlHome = 119,
  alt1 = 120,  // Alt-1 to Alt-9: 120-128
  alt0 = 129,
  altMinus = 130,
  altEquals = 131,
  ctrlPageUp = 132,
  f11 = 133,  // F11, F12: 133, 134
  shiftF11 = 135,
  ctrlF11 = 137,
  altF11 = 139,
  ctrlUp = 141,
  ctrlCenter = 143,
  ctrlDown = 145,
  ctrlInsert = 146,
  ctrlDel = 147,
  altHome = 151,
  altUp = 152,
  altPageUp = 153,
  altLeft = 155,
  altRight = 157,
  altEnd = 159,
  altDown = 160,
  altPageDown = 161,
  altInsert = 162,
  altDel = 163,
  altTab = 165,
};

// Alt with a letter: the letter's scan code, a to z.
inline constexpr uint8_t altLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
}  // namespace scan

// The editing keys, for the backends that see them by name.
enum class EditKey : uint8_t {
  up,
  down,
  right,
  left,
  home,
  end,
  pageUp,
  pageDown,
  insert,
  del,
  center
};

uint8_t functionKeyCode(int n, int modifiers);  // F1-F12: the scan code
uint8_t editingKeyCode(EditKey key, int modifiers);
// The scan code of Alt with a typed byte (a letter, a digit, - and =,
// Backspace, Enter, Tab); 0 when DOS has none.
uint8_t altKeyCode(uint8_t byte);

}  // namespace platform::keyboard
