// Prompted input: the statements by which a program asks its user for a
// text, a whole number or a real. Each writes its prompt straight to the
// screen (never to the file "output", and printColumn stays), lets the user
// type one line with the line editor and, for numbers, checks it with the
// scanners. A line that is not a valid number gets the error report and the
// prompt again, until the line is valid or the user presses Esc, which ends
// every statement at once with the empty text or zero. A prompt is the
// statement's own copy, released before it returns.
//
// Entry points that share a row behave identically; the runtime offers them
// side by side for the statements of the language:
//
//   text                     inputText(prompt), inputText()
//   16-bit, prompted         inputInteger(prompt), inputInt(prompt)
//   32-bit, prompted         inputLong(prompt)
//   single, prompted         inputSingle(prompt), inputFloat(prompt)
//   double, prompted         inputReal(prompt)
//   whole, no prompt (32-bit result; a 16-bit variable keeps the low bits)
//                            inputLong(), inputInteger(), inputInt(), inputWhole()
//   real, no prompt (double result; a single variable rounds it)
//                            inputReal(), inputSingle(), inputFloat(), inputNumber()
#pragma once

#include <cstdint>

#include "runtime/strings/rt_string.h"

namespace rt {

RtString inputText(RtString prompt);
RtString inputText();

int32_t inputLong(RtString prompt);
int16_t inputInteger(RtString prompt);  // the low 16 bits of inputLong: 65535 gives -1
int16_t inputInt(RtString prompt);

double inputReal(RtString prompt);
float inputSingle(RtString prompt);  // inputReal rounded to single precision
float inputFloat(RtString prompt);

int32_t inputLong();
int32_t inputInteger();
int32_t inputInt();
int32_t inputWhole();

double inputReal();
double inputSingle();
double inputFloat();
double inputNumber();

}  // namespace rt
