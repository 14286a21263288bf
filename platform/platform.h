// Start-up of the platform: chooses the backend of every service from what
// the process was given (a terminal or not on stdin and stdout).
#pragma once

namespace platform {

// Called once by the program's entry before any runtime statement.
void start();

}  // namespace platform
