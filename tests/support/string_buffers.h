// Counting the string buffers alive in the middle of one expression.
//
// A by-value argument's copy lives in the caller until the end of the full
// expression that made the call, unless the operation released it. So the
// number of buffers read in that same expression, right after the call,
// shows whether the operation released its copy: a result adds one buffer
// (it lives on as a temporary until the same point), a kept argument another.
//
// The values alive are counted in the checking build only
// (rt::stringCountsKept, the sanitizer build); elsewhere the expectations
// of the count are left out, the calls still made, and the rest of each
// test runs as it does there.
#pragma once

#include <gtest/gtest.h>

#include "runtime/strings/rt_string.h"

#define BUFFERS_DURING(call) ((void)(call), ::rt::liveStringBuffers())

// The count now is expected.
#define EXPECT_ALIVE(expected)                          \
  do {                                                  \
    if (::rt::stringCountsKept) {                       \
      EXPECT_EQ(::rt::liveStringBuffers(), (expected)); \
    }                                                   \
  } while (false)

// The count right after call, in the same expression, is expected.
#define EXPECT_ALIVE_DURING(call, expected)        \
  do {                                             \
    if (::rt::stringCountsKept) {                  \
      EXPECT_EQ(BUFFERS_DURING(call), (expected)); \
    } else {                                       \
      (void)(call);                                \
    }                                              \
  } while (false)
