// The runtime of the language: every statement a program can call.
#pragma once

#include "runtime/strings/real_read.h"
#include "runtime/strings/real_text.h"
#include "runtime/strings/rt_string.h"
