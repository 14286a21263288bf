// The input error report: when a line typed at a number prompt is not a
// valid number, a line-drawing pointer right under the typed line points at
// the offending column, with "[Invalid character]" or "[Missing a number]"
// beside it, and the speaker falls from 440 Hz to 280 Hz. A line on which
// nothing was typed gets no report at all.
#pragma once

#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

// prompt: the text written before the line (only its length counts).
// startColumn: the 0-based column of the prompt's first character.
// code: the scanner's error code, never 0. Expects the cursor at the start
// of the line under the typed line; leaves it at the start of the line after
// one empty line, with the speaker silent.
void reportBadNumber(const RtString& prompt, const int16_t& startColumn, const int16_t& code);

}  // namespace rt
