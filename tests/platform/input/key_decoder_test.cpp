// The key decoder, byte by byte and on both sides of the Esc delay.
#include "platform/input/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/fixture.h"

namespace {

using KeyDecoderTest = tovrin_test::Test;

using platform::keyboard::KeyDecoder;
using platform::keyboard::KeyEvent;
using platform::keyboard::MouseReport;

// Events written as text: a key as its byte value, an extended key as
// "x<scan>", a mouse report as "m<col>,<row>,<buttons>[+motion]".
std::string describe(const KeyEvent& e) {
  switch (e.kind) {
    case KeyEvent::Kind::key: return std::to_string(e.code);
    case KeyEvent::Kind::extended: return "x" + std::to_string(e.code);
    case KeyEvent::Kind::mouse:
      return "m" + std::to_string(e.mouse.column) + "," + std::to_string(e.mouse.row) + "," +
             std::to_string(e.mouse.buttons) + (e.mouse.motion ? "+motion" : "");
  }
  return "?";
}

std::string drain(KeyDecoder& d) {
  std::string out;
  while (d.hasEvent()) {
    if (!out.empty()) out += ' ';
    out += describe(d.takeEvent());
  }
  return out;
}

// Feeds every byte at the same moment, then lets the input go idle.
std::string decode(std::string_view bytes,
                   KeyDecoder::Source source = KeyDecoder::Source::terminal) {
  KeyDecoder d(source);
  for (char c : bytes) d.add(static_cast<uint8_t>(c), 1000);
  if (source == KeyDecoder::Source::terminal) {
    d.timeout(1000 + KeyDecoder::escDelayMs);
  } else {
    d.finish();
  }
  EXPECT_FALSE(d.pending()) << "bytes: " << bytes;
  return drain(d);
}

struct Case {
  std::string_view bytes;
  std::string_view events;
};

TEST_F(KeyDecoderTest, TerminalKeyTable) {
  const Case cases[] = {
      {"a", "97"},
      {"\r", "13"},
      {"\x7f", "8"},
      {"\b", "8"},
      {"\t", "9"},
      {"\x03", "3"},
      {"\x01\x1a", "1 26"},
      {std::string_view("\0", 1), "x3"},
      {"\n", "10"},
      {"\x1b", "27"},
      {"\x1b[A", "x72"},
      {"\x1b[B", "x80"},
      {"\x1b[C", "x77"},
      {"\x1b[D", "x75"},
      {"\x1bOA", "x72"},
      {"\x1b[H", "x71"},
      {"\x1b[F", "x79"},
      {"\x1bOH", "x71"},
      {"\x1bOF", "x79"},
      {"\x1b[1~", "x71"},
      {"\x1b[4~", "x79"},
      {"\x1b[7~", "x71"},
      {"\x1b[8~", "x79"},
      {"\x1b[5~", "x73"},
      {"\x1b[6~", "x81"},
      {"\x1b[2~", "x82"},
      {"\x1b[3~", "x83"},
      {"\x1bOP", "x59"},
      {"\x1bOQ", "x60"},
      {"\x1bOR", "x61"},
      {"\x1bOS", "x62"},
      {"\x1b[11~", "x59"},
      {"\x1b[15~", "x63"},
      {"\x1b[17~", "x64"},
      {"\x1b[21~", "x68"},
      {"\x1b[23~", "x133"},
      {"\x1b[24~", "x134"},
      {"\x1b[[A", "x59"},  // Linux console F1
      {"\x1b[[E", "x63"},
      {"\x1b[Z", "x15"},  // Shift-Tab
      // Modified keys as DOS gives them.
      {"\x1b[1;5D", "x115"},  // Ctrl-Left
      {"\x1b[1;5C", "x116"},
      {"\x1b[1;5A", "x141"},
      {"\x1b[1;5B", "x145"},
      {"\x1b[1;5H", "x119"},
      {"\x1b[1;5F", "x117"},
      {"\x1b[5;5~", "x132"},
      {"\x1b[6;5~", "x118"},
      {"\x1b[3;5~", "x147"},
      {"\x1b[1;3A", "x152"},  // Alt-Up
      {"\x1b[1;2A", "x72"},   // Shift-Up is Up
      {"\x1b[1;2P", "x84"},   // Shift-F1
      {"\x1b[1;5P", "x94"},   // Ctrl-F1
      {"\x1b[1;3P", "x104"},  // Alt-F1
      {"\x1b[21;2~", "x93"},  // Shift-F10
      {"\x1b[23;2~", "x135"},
      {"\x1b[24;5~", "x138"},
      {"\x1b[24;3~", "x140"},
      {"\x1bO5P", "x94"},   // old-style modifier digit
      {"\x1bOa", "x141"},   // rxvt Ctrl-Up
      {"\x1b[2^", "x146"},  // rxvt Ctrl-Ins
      {"\x1b[11^", "x94"},  // rxvt Ctrl-F1
      {"\x1b[3$", "x83"},   // rxvt Shift-Del
      // Alt with a key.
      {"\x1bx", "x45"},
      {"\x1bX", "x45"},
      {"\x1b"
       "a",
       "x30"},
      {"\x1bq", "x16"},
      {"\x1bm", "x50"},
      {"\x1b"
       "1",
       "x120"},
      {"\x1b"
       "0",
       "x129"},
      {"\x1b\x7f", "x14"},
      {"\x1b\r", "x28"},
      {"\x1b,", "27 44"},  // no Alt code: Esc and the key
      {"\x1b\x1b", "27 27"},
      {"\x1b\x1b[A", "27 x72"},
      {"\x1b[", "x26"},  // Alt-[ once the input is idle
      {"\x1bO", "x24"},  // Alt-O
      // CP437 characters typed as UTF-8.
      {"\xc3\xa9", "130"},      // é
      {"\xe2\x94\x80", "196"},  // ─
      {"\xc2\xa0", "255"},
      {"\xe2\x82\xac", ""},  // € is not in code page 437
      {"\xf0\x9f\x98\x80", ""},
      {"\xc3(", "40"},  // broken character: the next byte stands
      {"\xff\xfe"
       "b",
       "98"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode(c.bytes), c.events)
        << "bytes: " << testing::PrintToString(std::string(c.bytes));
}

TEST_F(KeyDecoderTest, UnknownSequencesAreDroppedWhole) {
  const Case cases[] = {
      {"\x1b[99~x", "120"},
      {"\x1b[200~hi\x1b[201~", "104 105"},  // bracketed paste: the text stays
      {"\x1b[?1;2c", ""},                   // a terminal's answer
      {"\x1b[I\x1b[O", ""},                 // focus in and out
      {"\x1b[1;2;3;4;5A", ""},
      {"\x1b[12345678901234567890A", ""},
      {"\x1b[1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9A", ""},  // longer than the decoder keeps
      {"\x1b[1:2A", ""},
      {"\x1bOz", ""},
      {"\x1b[[Z", ""},
      {"\x1b[1", ""},  // cut short, then idle
      {"\x1b[<0;5", ""},
      {"\x1b[M ", ""},
      {"\x1b[1\ra", "13 97"},   // a control byte ends a broken sequence and stands
      {"\x1b[1\x1b[B", "x80"},  // Esc starts afresh
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode(c.bytes), c.events)
        << "bytes: " << testing::PrintToString(std::string(c.bytes));
}

TEST_F(KeyDecoderTest, MouseReports) {
  const Case cases[] = {
      {"\x1b[<0;10;5M", "m10,5,1"},
      {"\x1b[<0;10;5M\x1b[<0;10;5m", "m10,5,1 m10,5,0"},
      {"\x1b[<2;1;1M", "m1,1,2"},
      {"\x1b[<1;80;25M", "m80,25,4"},
      {"\x1b[<0;3;4M\x1b[<2;3;4M\x1b[<0;3;4m", "m3,4,1 m3,4,3 m3,4,2"},
      {"\x1b[<32;7;8M", "m7,8,1+motion"},  // drag: held stays as reported
      {"\x1b[<0;1;1M\x1b[<32;2;2M", "m1,1,1 m2,2,1+motion"},
      {"\x1b[<35;9;9M", "m9,9,0+motion"},  // movement with nothing held
      {"\x1b[<16;4;4M", "m4,4,1"},         // Ctrl held: still the left button
      {"\x1b[<64;4;4M\x1b[<65;4;4M", ""},  // the wheel is ignored
      {"\x1b[<128;4;4M", ""},
      {"\x1b[<0;0;5M", ""},  // no column 0
      {"\x1b[<0;5;0M", ""},
      {"\x1b[<0;999999;5M", ""},
      {"\x1b[<0;5M", ""},
      {"\x1b[<0;5;6;7M", ""},
      {"\x1b[<0;a;6M", ""},
      {"\x1b[<0;;6M", ""},
      {"\x1b[<0;300;200M", "m300,200,1"},  // beyond the screen: the driver clamps
      {"\x1b[M !!", "m1,1,1"},             // X10: 32 + code, 32 + column, 32 + row
      {"\x1b[M\"**", "m10,10,2"},
      {"\x1b[M !!\x1b[M#!!", "m1,1,1 m1,1,0"},  // X10 release does not say which
      {"\x1b[M@++", "m11,11,1+motion"},
      {"\x1b[MC++", "m11,11,0+motion"},
      {"\x1b[M`!!", ""},           // wheel
      {"\x1b[M\xff\xff\xff", ""},  // 223 is a button code with bit 128: ignored
      {"\x1b[M   ", ""},           // column and row 0
      {"\x1b[M\x01!!", ""},
      {"\x1b[M \xff\xf0", "m223,208,1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode(c.bytes), c.events)
        << "bytes: " << testing::PrintToString(std::string(c.bytes));
}

TEST_F(KeyDecoderTest, LoneEscWaitsForTheDelayOfIdleInput) {
  KeyDecoder d;
  d.add(27, 100);
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(d.deadlineMs(), 125);
  d.timeout(124);
  EXPECT_EQ(drain(d), "");
  d.timeout(125);
  EXPECT_EQ(drain(d), "27");
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(d.deadlineMs(), -1);
}

TEST_F(KeyDecoderTest, SequenceSplitAcrossReadsIsKept) {
  // The bytes come one at a time, each just inside the delay of the last.
  KeyDecoder d;
  d.add(27, 0);
  d.timeout(24);
  d.add('[', 24);
  d.timeout(48);
  d.add('1', 48);
  d.add(';', 60);
  d.timeout(84);
  d.add('5', 84);
  d.add('C', 100);
  EXPECT_EQ(drain(d), "x116");
}

TEST_F(KeyDecoderTest, NoTimeoutMeansNoSettling) {
  // A program busy for a second reads ESC and later the rest: the decoder
  // never splits on the time of add() alone, only an idle timeout does.
  KeyDecoder d;
  d.add(27, 0);
  d.add('[', 1000);
  d.add('A', 2000);
  EXPECT_EQ(drain(d), "x72");
  d.add(27, 3000);
  d.add('x', 3100);
  EXPECT_EQ(drain(d), "x45");
}

TEST_F(KeyDecoderTest, EscThenKeyAfterTheDelayIsTwoKeys) {
  KeyDecoder d;
  d.add(27, 0);
  d.timeout(30);
  d.add('x', 30);
  EXPECT_EQ(drain(d), "27 120");
  d.add(27, 40);
  d.timeout(70);
  d.add('[', 70);
  d.add('A', 70);
  EXPECT_EQ(drain(d), "27 91 65");
}

TEST_F(KeyDecoderTest, PartialMouseReportAtTimeoutIsDropped) {
  KeyDecoder d;
  for (char c : std::string_view("\x1b[<0;10")) d.add(static_cast<uint8_t>(c), 0);
  d.timeout(25);
  EXPECT_EQ(drain(d), "");
  d.add('z', 30);
  EXPECT_EQ(drain(d), "122");
}

TEST_F(KeyDecoderTest, StreamBytesAreCodes) {
  using S = KeyDecoder::Source;
  const Case cases[] = {
      {"ab\r", "97 98 13"},
      {"a\nb", "97 13 98"},
      {"a\r\nb", "97 13 98"},
      {"\r\r\n\n", "13 13 13"},
      {"\x7f\b", "127 8"},
      {"\xe9\xc4", "233 196"},  // bytes above 127 as they are
      {"\x1b", "27"},
      {"\x1bx", "27 120"},  // no Alt in a stream
      {"\x1b[A\x1bOP", "x72 x59"},
      {"\x1b[", "27 91"},
      {"\x1b[5;5~", "x132"},
      {"\x1b[99~z", "122"},
      {std::string_view("\0H\0;", 4), "x72 x59"},  // a DOS extended key as 0 and its scan code
      {std::string_view("a\0", 2), "97"},          // 0 at the very end has no scan code: dropped
      {"\x03", "3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes, S::stream), c.events)
        << "bytes: " << testing::PrintToString(std::string(c.bytes));
  }
}

TEST_F(KeyDecoderTest, EveryByteSequenceLeavesTheDecoderSound) {
  // Esc and every pair of bytes (and a third): no crash or undefined
  // behaviour (the sanitizer build runs this), and the idle timeout always
  // brings the decoder back to its ground state.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      KeyDecoder d;
      d.add(27, 0);
      d.add(static_cast<uint8_t>(a), 0);
      d.add(static_cast<uint8_t>(b), 0);
      d.add(static_cast<uint8_t>((a * 7 + b) & 0xFF), 0);
      d.timeout(25);
      EXPECT_FALSE(d.pending()) << a << " " << b;
      while (d.hasEvent()) d.takeEvent();
    }
  }
}

}  // namespace
