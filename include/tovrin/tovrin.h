// The Tovrin runtime: everything a program of the language calls. Its
// entry starts the platform once (rt::startPlatform), begins with
// rt::startProgram, then runs its statements, which are in namespace rt,
// and leaves through one of the endings (rt::endProgram, rt::quitProgram,
// rt::waitForEnd, ...). Graphics mode draws with platform::graphics.
//
//   #include <tovrin/tovrin.h>
//
//   int main() {
//     rt::startPlatform();
//     rt::startProgram();
//     rt::printText("Hello from the runtime");
//     rt::waitForEnd();
//   }
#pragma once

#include "platform/graphics/graphics.h"
#include "runtime/runtime.h"
