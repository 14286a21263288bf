// Keys typed in the graphics window, delivered to the keyboard as the
// terminal would give them: the DOS codes of the key decoder's tables for
// function, editing and keypad keys with their modifiers, Ctrl-letters,
// Alt-letters, Enter, Backspace, Tab and Esc. Printable characters without
// Ctrl or Alt come as text input instead, each one that code page 437 has
// as its byte. Alt is the left one: the right one is AltGr on many layouts,
// and what it types comes as text.
#pragma once

#include <SDL2/SDL.h>

namespace platform::sdl {

// A key pressed in the window.
void keyDown(const SDL_Keysym& key);

// Text typed in the window (UTF-8), with the modifiers held then: text
// typed with Ctrl or the left Alt came as a key already.
void textInput(const char* utf8, SDL_Keymod modifiers);

}  // namespace platform::sdl
