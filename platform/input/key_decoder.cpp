// The key decoder's state machine and its tables of DOS scan codes.
//
// A CSI sequence is ESC [ then parameter bytes (0x30-0x3F), intermediate
// bytes (0x20-0x2F) and one final byte (0x40-0x7E); an SS3 sequence is ESC O,
// an optional modifier digit and a final byte. Both carry an xterm modifier
// number m (1 + shift 1 + alt 2 + ctrl 4 + meta 8) as the second parameter.
#include "platform/input/key_decoder.h"

#include <array>
#include <cstdlib>

#include "platform/input/key_codes.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace platform::keyboard {
namespace {

// Longer sequences are dropped whole; the longest known is a terminal's list
// of device attributes (xterm's has some 40 bytes).
constexpr std::size_t maxParams = 64;

// Parses "a;b;..." (only digits and ';') into at most 4 numbers.
// Returns the count, or -1 for anything malformed or too large.
int parseNumbers(const std::string& text, std::array<int, 4>& out) {  // out: the numbers
  out = {0, 0, 0, 0};
  if (text.empty()) return 0;
  int count = 0;
  int value = 0;
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > 99999) return -1;
      digits = true;
    } else if (c == ';') {
      if (count == 3) return -1;
      out[static_cast<std::size_t>(count++)] = digits ? value : 0;
      value = 0;
      digits = false;
    } else {
      return -1;
    }
  }
  out[static_cast<std::size_t>(count++)] = digits ? value : 0;
  return count;
}

// The xterm modifier parameter as bits (shift 1, alt 2, ctrl 4, meta 8).
int modifierBits(int parameter) { return parameter >= 2 ? (parameter - 1) & 15 : 0; }

// The parameters of a keyboard protocol key without their sub-parameters
// ("99:67;5" is "99;5"): the shifted key and the event type are not needed.
std::string withoutSubParameters(const std::string& params) {
  std::string out;
  bool skipping = false;
  for (char c : params) {
    if (c == ':') skipping = true;
    if (c == ';') skipping = false;
    if (!skipping) out += c;
  }
  return out;
}

// The keyboard protocol's numbers of the keypad keys 0-9 . / * - + Enter =,
// from 57399 on, as the keys they type.
constexpr int firstKeypadCode = 57399;
constexpr char keypadKeys[] = "0123456789./*-+\r=";

}  // namespace

KeyEvent KeyDecoder::takeEvent() { return events_.take(); }

void KeyDecoder::reset() { *this = KeyDecoder(source_); }

int64_t KeyDecoder::deadlineMs() const {
  if (state_ == State::ground) return -1;
  return lastByteMs_ + escDelayMs;
}

void KeyDecoder::pushKey(uint8_t byte) { events_.push({KeyEvent::Kind::key, byte, {}}); }

void KeyDecoder::pushExtended(uint8_t scanCode) {
  events_.push({KeyEvent::Kind::extended, scanCode, {}});
}

void KeyDecoder::add(uint8_t byte, int64_t nowMs) {
  lastByteMs_ = nowMs;
  switch (state_) {
    case State::ground: ground(byte); break;
    case State::escape: afterEscape(byte); break;
    case State::csi: inCsi(byte); break;
    case State::ss3: inSs3(byte); break;
    case State::linuxFunction:
      state_ = State::ground;
      if (byte >= 'A' && byte <= 'E') {
        pushExtended(functionKeyCode(byte - 'A' + 1, 0));
      } else if (byte < 0x20 || byte == 0x7F) {
        ground(byte);  // not part of the sequence: a key of its own
      }
      break;
    case State::x10: inX10(byte); break;
    case State::utf8: inUtf8(byte); break;
  }
}

void KeyDecoder::ground(uint8_t byte) {
  if (source_ == Source::stream) {
    if (afterZero_) {
      afterZero_ = false;
      pushExtended(byte);
      return;
    }
    const bool wasCr = afterCr_;
    afterCr_ = byte == key::enter;
    switch (byte) {
      case 0: afterZero_ = true; return;
      case key::esc: state_ = State::escape; return;
      case key::enter: pushKey(key::enter); return;
      case '\n':
        if (!wasCr) pushKey(key::enter);
        return;
      default: pushKey(byte); return;
    }
  }
  if (byte == key::esc) {
    state_ = State::escape;
  } else if (byte == 0) {
    pushExtended(scan::ctrlAt);
  } else if (byte == 127) {
    pushKey(key::backspace);
  } else if (byte < 0x80) {
    pushKey(byte);
  } else {
    utf8_.reset();
    if (utf8_.add(byte) == utf8::Decoder::Step::more) state_ = State::utf8;
    // Other bytes of 0x80-0xFF cannot start a character: dropped.
  }
}

// A character that code page 437 has arrives as its byte; others are dropped.
void KeyDecoder::inUtf8(uint8_t byte) {
  switch (utf8_.add(byte)) {
    case utf8::Decoder::Step::more: return;
    case utf8::Decoder::Step::character:
      state_ = State::ground;
      if (const uint8_t b = cp437::fromUnicode(utf8_.value()); b != 0) pushKey(b);
      return;
    default:  // broken character: dropped, the byte starts afresh
      state_ = State::ground;
      ground(byte);
      return;
  }
}

void KeyDecoder::afterEscape(uint8_t byte) {
  state_ = State::ground;
  if (byte == '[') {
    state_ = State::csi;
    params_.clear();
    overlong_ = false;
    dropped_ = 0;
    return;
  }
  if (byte == 'O') {
    state_ = State::ss3;
    params_.clear();
    return;
  }
  if (source_ == Source::stream) {
    pushKey(key::esc);
    ground(byte);
    return;
  }
  pushAlt(byte);
}

// Esc and then byte arrived within the Esc delay: Alt and the key, where DOS
// has an Alt code for it; otherwise Esc and the key as typed.
void KeyDecoder::pushAlt(uint8_t byte) {
  if (const uint8_t code = altKeyCode(byte); code != 0) return pushExtended(code);
  switch (byte) {
    case key::esc:  // Esc Esc: one Esc, the second may begin a sequence
      pushKey(key::esc);
      state_ = State::escape;
      return;
    default: pushKey(key::esc); ground(byte);
  }
}

void KeyDecoder::inCsi(uint8_t byte) {
  if (byte == key::esc) {  // a new sequence begins: the broken one is dropped
    state_ = State::escape;
    return;
  }
  if (byte < 0x20 || byte >= 0x7F) {  // not part of any sequence
    state_ = State::ground;
    ground(byte);
    return;
  }
  if (params_.empty() && !overlong_) {
    if (byte == '[') {
      state_ = State::linuxFunction;
      return;
    }
    if (byte == 'M') {
      state_ = State::x10;
      x10Count_ = 0;
      return;
    }
  }
  // rxvt ends modified keys with $ (Shift), ^ (Ctrl) or @ (Ctrl+Shift).
  const bool rxvtFinal =
      byte == '$' && !params_.empty() && params_.back() >= '0' && params_.back() <= '9';
  // A mouse report with a stray byte is dropped up to its own end (M or m),
  // so its coordinates never arrive as keys.
  const bool inMouseReport = !params_.empty() && params_[0] == '<';
  if (inMouseReport && byte >= 0x40 && byte != 'M' && byte != 'm') overlong_ = true;
  if ((byte >= 0x40 || rxvtFinal) && !(inMouseReport && overlong_ && byte != 'M' && byte != 'm')) {
    state_ = State::ground;
    if (!overlong_) csiFinal(byte);
    return;
  }
  if (params_.size() < maxParams) {
    params_ += static_cast<char>(byte);
  } else if (!overlong_) {
    overlong_ = true;
  } else if (inMouseReport && ++dropped_ > static_cast<int>(maxParams)) {
    state_ = State::ground;  // no end in sight: give up on it
  }
}

void KeyDecoder::csiFinal(uint8_t final) {
  if (!params_.empty() && params_[0] == '<') {
    if (final == 'M' || final == 'm') sgrMouse(final == 'm');
    return;
  }
  if (!params_.empty() && params_[0] == '?') return terminalAnswer(final);
  std::array<int, 4> n{};
  if (final == 'u') {
    const int count = parseNumbers(withoutSubParameters(params_), n);
    if (count >= 1 && count <= 3) protocolKey(n[0], count >= 2 ? modifierBits(n[1]) : 0);
    return;
  }
  const int count = parseNumbers(params_, n);
  if (count < 0 || count > 2) return;  // private or unknown: dropped
  int modifiers = count == 2 ? modifierBits(n[1]) : 0;
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'H': return ss3Final(final, modifiers);  // the cursor keys read alike in both forms
    case 'Z': return pushExtended(scan::shiftTab);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      if (count == 2 || (count == 1 && n[0] == 1))
        pushExtended(functionKeyCode(final - 'P' + 1, modifiers));
      return;
    // rxvt: Shift with the arrows (a-d) and Ctrl ('^'), Shift ('$'), both ('@').
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      if (count == 0) ss3Final(static_cast<uint8_t>(final - 'a' + 'A'), 1);
      return;
    case '^': modifiers |= 4; break;
    case '$': modifiers |= 1; break;
    case '@': modifiers |= 5; break;
    case '~': break;
    default: return;
  }
  if (count == 0) return;
  switch (n[0]) {
    case 1:
    case 7: return pushExtended(editingKeyCode(EditKey::home, modifiers));
    case 2: return pushExtended(editingKeyCode(EditKey::insert, modifiers));
    case 3: return pushExtended(editingKeyCode(EditKey::del, modifiers));
    case 4:
    case 8: return pushExtended(editingKeyCode(EditKey::end, modifiers));
    case 5: return pushExtended(editingKeyCode(EditKey::pageUp, modifiers));
    case 6: return pushExtended(editingKeyCode(EditKey::pageDown, modifiers));
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return pushExtended(functionKeyCode(n[0] - 10, modifiers));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return pushExtended(functionKeyCode(n[0] - 11, modifiers));
    case 23:
    case 24: return pushExtended(functionKeyCode(n[0] - 12, modifiers));
    default: return;  // bracketed paste marks, F13 and beyond: dropped
  }
}

// CSI ? flags u: the terminal speaks the keyboard protocol; it counts only
// before the device attributes (CSI ? ... c), which every terminal sends
// last. Other private answers, and any in a stream, are dropped.
void KeyDecoder::terminalAnswer(uint8_t final) {
  if (source_ == Source::stream) return;
  if (final == 'c') {
    attributesAnswered_ = true;
    pushEvent(KeyEvent::Kind::attributesAnswer);
  } else if (final == 'u' && !attributesAnswered_ && !protocolAnswered_) {
    protocolAnswered_ = true;
    pushEvent(KeyEvent::Kind::protocolAnswer);
  }
}

// A key of the keyboard protocol: code is the Unicode code point of the key
// (unshifted) or the protocol's own number of a key that has none.
void KeyDecoder::protocolKey(int code, int modifiers) {
  const bool shift = (modifiers & 1) != 0;
  const bool alt = (modifiers & (2 | 8)) != 0;
  const bool ctrl = (modifiers & 4) != 0;
  if (code >= firstKeypadCode && code < firstKeypadCode + static_cast<int>(sizeof keypadKeys) - 1) {
    code = keypadKeys[code - firstKeypadCode];
  }
  switch (code) {
    case key::esc: return pushKey(key::esc);
    case key::enter:
      if (alt && !ctrl) return pushExtended(scan::altEnter);
      return pushKey(ctrl ? key::ctrlEnter : key::enter);
    case key::tab:
      if (shift) return pushExtended(scan::shiftTab);
      return alt && !ctrl ? pushExtended(scan::altTab) : pushKey(key::tab);
    case key::backspace:
    case 127:
      if (alt && !ctrl) return pushExtended(scan::altBackspace);
      return pushKey(ctrl ? 127 : key::backspace);
    default: break;
  }
  if (code < 0x20 || code == 0x7F) return;
  if (ctrl) {  // Ctrl wins over Alt
    if (code == ' ' || code == '@' || code == '2') return pushExtended(scan::ctrlAt);
    if (code >= 'a' && code <= 'z') return pushKey(static_cast<uint8_t>(code - 'a' + 1));
    if (code >= '[' && code <= '_') return pushKey(static_cast<uint8_t>(code & 0x1F));
    return;  // DOS has no code for it
  }
  uint8_t byte =
      code < 0x80 ? static_cast<uint8_t>(code) : cp437::fromUnicode(static_cast<char32_t>(code));
  if (byte == 0) return;
  if (shift && byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte - 'a' + 'A');
  if (!alt) return pushKey(byte);
  if (const uint8_t altCode = altKeyCode(byte); altCode != 0) return pushExtended(altCode);
  pushKey(key::esc);
  pushKey(byte);
}

void KeyDecoder::inSs3(uint8_t byte) {
  if (byte == key::esc) {
    state_ = State::escape;
    return;
  }
  if (byte < 0x20 || byte >= 0x7F) {
    state_ = State::ground;
    ground(byte);
    return;
  }
  if (byte >= '0' && byte <= '9' && params_.size() < 2) {  // an old-style modifier digit
    params_ += static_cast<char>(byte);
    return;
  }
  state_ = State::ground;
  std::array<int, 4> n{};
  const int modifiers = parseNumbers(params_, n) == 1 ? modifierBits(n[0]) : 0;
  ss3Final(byte, modifiers);
}

void KeyDecoder::ss3Final(uint8_t final, int modifiers) {
  switch (final) {
    case 'A': return pushExtended(editingKeyCode(EditKey::up, modifiers));
    case 'B': return pushExtended(editingKeyCode(EditKey::down, modifiers));
    case 'C': return pushExtended(editingKeyCode(EditKey::right, modifiers));
    case 'D': return pushExtended(editingKeyCode(EditKey::left, modifiers));
    case 'H': return pushExtended(editingKeyCode(EditKey::home, modifiers));
    case 'F': return pushExtended(editingKeyCode(EditKey::end, modifiers));
    case 'E': return pushExtended(editingKeyCode(EditKey::center, modifiers));
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return pushExtended(functionKeyCode(final - 'P' + 1, modifiers));
    case 'M': return pushKey(key::enter);  // keypad Enter
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt Ctrl with the arrows
      return ss3Final(static_cast<uint8_t>(final - 'a' + 'A'), 4);
    default: return;
  }
}

void KeyDecoder::inX10(uint8_t byte) {
  x10_[x10Count_++] = byte;
  if (x10Count_ < 3) return;
  state_ = State::ground;
  if (x10_[0] < 32 || x10_[1] <= 32 || x10_[2] <= 32) return;  // no such cell
  const int code = x10_[0] - 32;
  const bool release = (code & 3) == 3 && (code & (32 | 64)) == 0;
  mouseEvent(code, x10_[1] - 32, x10_[2] - 32, release);
}

void KeyDecoder::sgrMouse(bool release) {
  std::array<int, 4> n{};
  if (parseNumbers(params_.substr(1), n) != 3) return;
  if (n[1] < 1 || n[2] < 1) return;
  mouseEvent(n[0], n[1], n[2], release);
}

// Tracks the held buttons across reports. code is the xterm button code:
// low two bits the button (0 left, 1 middle, 2 right, 3 none), 32 motion,
// 64 wheel, 128 extra buttons. The wheel and the extra buttons are ignored.
void KeyDecoder::mouseEvent(int code, int column, int row, bool release) {
  if (code & (64 | 128)) return;
  static constexpr int bitOf[4] = {1, 4, 2, 0};
  const int button = bitOf[code & 3];
  const bool motion = (code & 32) != 0;
  if (motion) {
    heldButtons_ = button == 0 ? 0 : heldButtons_ | button;  // a drag tells one held button
  } else if (release) {
    heldButtons_ = button == 0 ? 0 : heldButtons_ & ~button;  // X10 does not say which
  } else {
    heldButtons_ |= button;
  }
  KeyEvent e;
  e.kind = KeyEvent::Kind::mouse;
  e.mouse = {column, row, heldButtons_, motion};
  events_.push(e);
}

void KeyDecoder::timeout(int64_t nowMs) {
  if (state_ != State::ground && nowMs - lastByteMs_ >= escDelayMs) settle();
}

void KeyDecoder::finish() {
  settle();
  afterZero_ = false;
  afterCr_ = false;
}

void KeyDecoder::settle() {
  const State was = state_;
  state_ = State::ground;
  switch (was) {
    case State::escape: pushKey(key::esc); break;
    case State::csi:
      // ESC [ alone was Alt-[ on a terminal; in a stream, Esc and '['.
      if (!params_.empty() || overlong_) break;
      if (source_ == Source::stream) {
        pushKey(key::esc);
        pushKey('[');
      } else {
        pushExtended(scan::altLeftBracket);
      }
      break;
    case State::ss3:
      if (!params_.empty()) break;
      if (source_ == Source::stream) {
        pushKey(key::esc);
        pushKey('O');
      } else {
        pushExtended(scan::altO);
      }
      break;
    default: break;  // partial mouse reports, function keys and characters: dropped
  }
}

}  // namespace platform::keyboard
