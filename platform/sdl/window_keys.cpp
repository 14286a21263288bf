// The window's keys through the key decoder's tables of DOS codes.
#include "platform/sdl/window_keys.h"

#include "platform/input/key_codes.h"
#include "platform/input/keyboard.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace platform::sdl {
namespace {

// The editing keys by their SDL names.
struct EditingKey {
  SDL_Keycode key;
  keyboard::EditKey name;
};
constexpr EditingKey editingKeys[] = {
    {SDLK_UP, keyboard::EditKey::up},         {SDLK_DOWN, keyboard::EditKey::down},
    {SDLK_LEFT, keyboard::EditKey::left},     {SDLK_RIGHT, keyboard::EditKey::right},
    {SDLK_HOME, keyboard::EditKey::home},     {SDLK_END, keyboard::EditKey::end},
    {SDLK_PAGEUP, keyboard::EditKey::pageUp}, {SDLK_PAGEDOWN, keyboard::EditKey::pageDown},
    {SDLK_INSERT, keyboard::EditKey::insert}, {SDLK_DELETE, keyboard::EditKey::del},
};
// The keypad with Num Lock off (with it on, its digits come as text).
constexpr EditingKey keypadKeys[] = {
    {SDLK_KP_8, keyboard::EditKey::up},     {SDLK_KP_2, keyboard::EditKey::down},
    {SDLK_KP_4, keyboard::EditKey::left},   {SDLK_KP_6, keyboard::EditKey::right},
    {SDLK_KP_7, keyboard::EditKey::home},   {SDLK_KP_1, keyboard::EditKey::end},
    {SDLK_KP_9, keyboard::EditKey::pageUp}, {SDLK_KP_3, keyboard::EditKey::pageDown},
    {SDLK_KP_0, keyboard::EditKey::insert}, {SDLK_KP_PERIOD, keyboard::EditKey::del},
    {SDLK_KP_5, keyboard::EditKey::center},
};

}  // namespace

// A key as the terminal would send it (the key decoder's codes).
void keyDown(const SDL_Keysym& k) {
  // Shift is 1, left Alt 2 and Ctrl 4, so Ctrl+Shift gives 5. Right Alt sets no bit, which leaves
  // the characters typed with it to textInput().
  const int modifiers = ((k.mod & KMOD_SHIFT) ? 1 : 0) | ((k.mod & KMOD_LALT) ? 2 : 0) |
                        ((k.mod & KMOD_CTRL) ? 4 : 0);
  const bool alt = (modifiers & 2) != 0, ctrl = (modifiers & 4) != 0;
  const SDL_Keycode key = k.sym;
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return keyboard::pushExtended(keyboard::functionKeyCode(key - SDLK_F1 + 1, modifiers));
  for (const EditingKey& e : editingKeys) {
    if (e.key == key) return keyboard::pushExtended(keyboard::editingKeyCode(e.name, modifiers));
  }
  for (const EditingKey& e : keypadKeys) {
    // With Num Lock on, a keypad digit matches nothing below either: its keycode is above 127, so
    // byte stays 0 and only the text event delivers the digit.
    if (e.key == key && (k.mod & KMOD_NUM) == 0) {
      return keyboard::pushExtended(keyboard::editingKeyCode(e.name, modifiers));
    }
  }
  uint8_t byte = 0;  // what the terminal would send for the key
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: byte = ctrl ? keyboard::key::ctrlEnter : keyboard::key::enter; break;
    case SDLK_BACKSPACE: byte = keyboard::key::backspace; break;
    case SDLK_TAB:
      // Tested before Alt and Ctrl, so Shift+Tab gives this code whatever else is held.
      if (modifiers & 1) return keyboard::pushExtended(keyboard::scan::shiftTab);
      byte = keyboard::key::tab;
      break;
    case SDLK_ESCAPE: return keyboard::push(keyboard::key::esc);
    default:
      // Pushing here as well would enter the character twice.
      if (!ctrl && !alt) return;  // printable: the text input brings it
      // Ctrl+C gives 'c' - 'a' + 1 = 3. Ctrl is looked at before Alt, so Ctrl+Alt+C gives 3 too.
      if (ctrl && key >= SDLK_a && key <= SDLK_z)
        return keyboard::push(static_cast<uint8_t>(key - SDLK_a + 1));
      // Larger keycodes must not be cut to a byte: Caps Lock, 0x40000039, would turn into 0x39,
      // the digit 9.
      if (key < 128) byte = static_cast<uint8_t>(key);
  }
  if (alt && !ctrl) {
    // A zero code means there is none for this byte; the key then goes on to the switch below as
    // if Alt were up.
    if (const uint8_t code = keyboard::altKeyCode(byte); code != 0)
      return keyboard::pushExtended(code);
  }
  // Other bytes are dropped here: Ctrl+1 leaves '1' in byte, yet nothing is pushed, and
  // textInput() ignores text while Ctrl is down.
  switch (byte) {
    case keyboard::key::backspace:
    case keyboard::key::tab:
    case keyboard::key::ctrlEnter:
    case keyboard::key::enter: keyboard::push(byte); break;
    default: break;
  }
}

void textInput(const char* utf8, SDL_Keymod modifiers) {
  if ((modifiers & (KMOD_CTRL | KMOD_LALT)) != 0) return;  // came as a key already
  utf8::Decoder decoder;
  for (const auto* p = reinterpret_cast<const uint8_t*>(utf8); *p != 0;) {
    const utf8::Decoder::Step step = decoder.add(*p);
    // After a broken sequence the same byte is offered again, since it may begin the next
    // character; stepping past it would lose that character.
    if (step != utf8::Decoder::Step::broken) ++p;
    if (step != utf8::Decoder::Step::character) continue;
    // Characters for which the conversion gives 0 are skipped, and the rest of the text still goes
    // through.
    if (const uint8_t byte = cp437::fromUnicode(decoder.value()); byte != 0) keyboard::push(byte);
  }
}

}  // namespace platform::sdl
