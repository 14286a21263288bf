// The codes of keys with their modifiers, from the tables of DOS scan codes.
#include "platform/input/key_codes.h"

namespace platform::keyboard {
namespace {

// Scan codes of the editing keys, plain and with Ctrl and Alt, in the order
// of EditKey.
struct EditCodes {
  uint8_t plain, ctrl, alt;
};
constexpr EditCodes editCodes[] = {
    {scan::up, scan::ctrlUp, scan::altUp},
    {scan::down, scan::ctrlDown, scan::altDown},
    {scan::right, scan::ctrlRight, scan::altRight},
    {scan::left, scan::ctrlLeft, scan::altLeft},
    {scan::home, scan::ctrlHome, scan::altHome},
    {scan::end, scan::ctrlEnd, scan::altEnd},
    {scan::pageUp, scan::ctrlPageUp, scan::altPageUp},
    {scan::pageDown, scan::ctrlPageDown, scan::altPageDown},
    {scan::insert, scan::ctrlInsert, scan::altInsert},
    {scan::del, scan::ctrlDel, scan::altDel},
    {scan::center, scan::ctrlCenter, scan::center},  // Alt leaves keypad 5 as it is
};

}  // namespace

// Function keys F1-F12: plain, Shift, Ctrl, Alt.
uint8_t functionKeyCode(int n, int modifiers) {
  const bool shift = modifiers & 1, alt = modifiers & 10, ctrl = modifiers & 4;
  if (n <= 10) {
    const int base = ctrl ? scan::ctrlF1 : alt ? scan::altF1 : shift ? scan::shiftF1 : scan::f1;
    return static_cast<uint8_t>(base + n - 1);
  }
  const int base = ctrl ? scan::ctrlF11 : alt ? scan::altF11 : shift ? scan::shiftF11 : scan::f11;
  return static_cast<uint8_t>(base + n - 11);
}

uint8_t editingKeyCode(EditKey key, int modifiers) {
  const EditCodes& c = editCodes[static_cast<int>(key)];
  if (modifiers & 4) return c.ctrl;
  if (modifiers & 10) return c.alt;
  return c.plain;  // Shift does not change these keys on DOS
}

uint8_t altKeyCode(uint8_t byte) {
  const uint8_t lower = (byte >= 'A' && byte <= 'Z') ? byte + 32 : byte;
  if (lower >= 'a' && lower <= 'z') return scan::altLetter[lower - 'a'];
  if (byte >= '1' && byte <= '9') return static_cast<uint8_t>(scan::alt1 + byte - '1');
  switch (byte) {
    case '0': return scan::alt0;
    case '-': return scan::altMinus;
    case '=': return scan::altEquals;
    case 127:
    case key::backspace: return scan::altBackspace;
    case key::enter: return scan::altEnter;
    case key::tab: return scan::altTab;
    default: return 0;
  }
}

}  // namespace platform::keyboard
