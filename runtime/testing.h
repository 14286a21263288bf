// The runtime's hooks for tests; programs call none of them. reset() is the
// one way back to the start state for tests: every module of the runtime at
// the values it starts with, and the platform's reset under it (the scripted
// platform, platform/testing/testing.h). The base fixture of every suite
// (tests/support/fixture.h) makes it before and after each case.
//
// Each module that keeps state defines its part beside that state, so this
// header includes no module and every module may include it.
#pragma once

namespace rt::testing {

// Every module of the runtime and of the platform back to its start state.
// The string buffers a program holds stay its own; the pool of kept buffers
// and its counts are not state a program can see.
void reset();

// The runtime's parts of reset(), one a module.
void resetOutputRouting();  // screen only, column 1, "output" not opened
void resetLineEditor();     // no previous line, clearPreviousLine 1, not cancelled
void resetEnding();         // mouseInUse 0
void resetKeyboardWaits();  // no mouse poll yet
void resetMouse();          // no mouse present, cursor not hidden
void resetGraphicsMode();   // text mode
void resetFileChannel();    // no channel (handle 0, no end pending); its file stays open

}  // namespace rt::testing
