// The key decoder: turns the bytes a terminal (or a pipe) sends into DOS key
// codes and mouse reports. It is a pure state machine: fed one byte at a time
// with the time it was read, plus a timeout call when the input has really
// gone idle. It never looks at how the bytes were grouped by read().
//
// Terminal input: Enter 13, Backspace (127 or 8) 8, Tab 9, Esc 27, Ctrl-
// letters 1-26, Ctrl-@ (byte 0) the extended key 3; cursor and function keys
// from their CSI / SS3 sequences (xterm, VT220, rxvt and the Linux console
// forms) as extended keys with the DOS scan codes, modified ones as DOS gives
// them; Esc followed by a letter or digit within the Esc delay is Alt with
// that key; UTF-8 characters that exist in code page 437 arrive as their
// CP437 byte, others are dropped. xterm mouse reports (SGR 1006 and X10)
// become MouseReport events. A sequence the decoder does not know is dropped
// whole.
//
// Keys of the progressive keyboard protocol (CSI code ; modifiers u, as a
// terminal sends them in its "disambiguate escape codes" mode, and xterm's
// CSI u form of modified keys) decode to the same codes: CSI 27 u is Esc,
// CSI 99;5 u Ctrl-C (3), CSI 120;3 u Alt-X. The terminal's answers to the
// start-up queries (CSI ? flags u, the keyboard protocol's; CSI ? ... c, the
// device attributes) are consumed here: the protocol's answer becomes a
// protocolAnswer event when it comes before the attributes, the attributes
// an attributesAnswer event. Neither is a key.
//
// Stream input (a pipe or a file): bytes are codes; CR, LF and CR LF are
// Enter; 0 and the next byte are one extended key; ESC [ and ESC O sequences
// decode as on a terminal; any other ESC is Esc. There is no time in a
// stream: a trailing ESC is settled by the next byte or by finish().
#pragma once

#include <cstdint>
#include <string>

#include "platform/input/fifo.h"
#include "platform/input/keyboard.h"
#include "platform/text/utf8.h"

namespace platform::keyboard {

struct KeyEvent {
  enum class Kind : uint8_t { key, extended, mouse, protocolAnswer, attributesAnswer };
  Kind kind = Kind::key;
  uint8_t code = 0;   // key: the byte; extended: the scan code
  MouseReport mouse;  // mouse only
};

class KeyDecoder {
 public:
  enum class Source : uint8_t { terminal, stream };
  static constexpr int64_t escDelayMs = 25;

  constexpr explicit KeyDecoder(Source source = Source::terminal) : source_(source) {}

  // One byte, read at nowMs. Never settles a pending sequence by time.
  void add(uint8_t byte, int64_t nowMs);
  // The input has been idle up to nowMs: a sequence still open escDelayMs
  // after its last byte is settled (a lone Esc becomes Esc).
  void timeout(int64_t nowMs);
  // The input has ended: whatever is pending is settled now.
  void finish();

  // True while bytes of an unfinished sequence are held.
  bool pending() const { return state_ != State::ground; }
  // The time at which timeout() would settle the pending bytes; -1: none.
  int64_t deadlineMs() const;

  bool hasEvent() const { return !events_.empty(); }
  KeyEvent takeEvent();  // the oldest decoded event; hasEvent() must hold

  // Back to the ground state with no events and no held mouse buttons.
  void reset();

 private:
  enum class State : uint8_t { ground, escape, csi, ss3, linuxFunction, x10, utf8 };

  void ground(uint8_t byte);
  void afterEscape(uint8_t byte);
  void inCsi(uint8_t byte);
  void inSs3(uint8_t byte);
  void inX10(uint8_t byte);
  void inUtf8(uint8_t byte);
  void settle();  // settles a pending sequence as if the input went idle

  void csiFinal(uint8_t final);
  void terminalAnswer(uint8_t final);
  void protocolKey(int code, int modifiers);
  void ss3Final(uint8_t final, int modifiers);
  void sgrMouse(bool release);
  void mouseEvent(int code, int column, int row, bool release);
  void pushKey(uint8_t byte);
  void pushExtended(uint8_t scanCode);
  void pushAlt(uint8_t byte);  // Esc then byte, within the delay
  void pushEvent(KeyEvent::Kind kind) { events_.push({kind, 0, {}}); }

  Source source_;
  State state_ = State::ground;
  int64_t lastByteMs_ = 0;
  std::string params_;     // CSI / SS3 parameter and intermediate bytes
  bool overlong_ = false;  // params_ overflowed or broke: the sequence is dropped
  int dropped_ = 0;        // bytes swallowed of a broken mouse report
  uint8_t x10_[3] = {0, 0, 0};
  int x10Count_ = 0;
  utf8::Decoder utf8_;      // the character being read
  bool afterCr_ = false;    // stream: a LF right after CR is part of Enter
  bool afterZero_ = false;  // stream: the next byte is a scan code
  int heldButtons_ = 0;     // mouse buttons held, as the reports told
  bool attributesAnswered_ = false;
  bool protocolAnswered_ = false;
  Fifo<KeyEvent> events_;
};

}  // namespace platform::keyboard
