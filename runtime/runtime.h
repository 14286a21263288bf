// The runtime of the language: every statement a program can call.
#pragma once

#include "runtime/strings/rt_string.h"
#include "runtime/strings/substrings.h"
#include "runtime/strings/case_and_integers.h"
#include "runtime/math/math_functions.h"
