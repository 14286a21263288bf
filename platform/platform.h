// Start-up of the platform: chooses the backend of every service from what
// the process was given (a terminal or not on stdin and stdout) and what it
// was asked for (the display, a screenshot at the end).
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class DisplayChoice {
  standard,    // the terminal when stdout is one, else the transcript
  terminal,    // the terminal display (the transcript when stdout is no terminal)
  window,      // the window display (the standard choice when no window can be opened)
  transcript,  // the transcript, whatever stdout is
};

struct StartOptions {
  DisplayChoice display = DisplayChoice::standard;
  std::string screenshot;  // a PNG file written when the program ends; "": none
};

// The choice a name gives ("terminal", "window", "transcript"); false for
// any other name.
bool displayChoiceNamed(std::string_view name, DisplayChoice& choice);  // out: choice

// The options asked for: a display's name and a screenshot file as the
// program's command line gives them ("": not given), else as the
// environment does (TOVRIN_DISPLAY, TOVRIN_SCREENSHOT). A name that is no
// display's gives one line on stderr and the standard choice.
StartOptions chosenOptions(std::string_view display = {}, std::string_view screenshot = {});

// Called once by the program's entry before any runtime statement; the
// first form takes the environment's options (chosenOptions()).
void start();
void start(const StartOptions& options);

}  // namespace platform
