// The runtime of the language: every statement a program can call.
#pragma once

#include "runtime/strings/rt_string.h"
