// Counting the string buffers alive in the middle of one expression.
//
// A by-value argument's copy lives in the caller until the end of the full
// expression that made the call, unless the operation released it. So the
// number of buffers read in that same expression, right after the call,
// shows whether the operation released its copy: a result adds one buffer
// (it lives on as a temporary until the same point), a kept argument another.
#pragma once

#include "runtime/strings/rt_string.h"

#define BUFFERS_DURING(call) ((void)(call), ::rt::liveStringBuffers())
