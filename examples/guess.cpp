// A number game: the program thinks of a number from 1 to 100 and answers
// every guess with "Too low." or "Too high." until it is found, then plays
// a tone. A guess that is not a number gets the runtime's error report
// under it and the question again; Esc gives up.
//
//   guess [SEED]    the same SEED always picks the same number (default: the time)
#include <tovrin/tovrin.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>

int main(int argc, char** argv) {
  const unsigned long seed = argc > 1 ? std::strtoul(argv[1], nullptr, 10)
                                      : static_cast<unsigned long>(std::time(nullptr));
  // The standard fixes this generator's numbers: a seed gives the same game everywhere.
  std::minstd_rand pick(seed);
  const int16_t secret = static_cast<int16_t>(pick() % 100 + 1);
  int16_t guesses = 0;

  rt::startPlatform();
  rt::startProgram();
  rt::printText("I am thinking of a number from 1 to 100.");
  for (;;) {
    const int16_t guess = rt::inputInteger("Your guess? ");
    if (rt::inputCancelled()) {
      rt::printText(rt::concat(rt::RtString("It was "), rt::intToText(secret)));
      rt::quitProgram();
    }
    ++guesses;
    if (guess == secret) break;
    rt::printText(guess < secret ? "Too low." : "Too high.");
  }
  rt::toneOn(880);
  rt::pause(200);
  rt::toneOff();
  rt::printText(
      rt::concatText(rt::concat(rt::RtString("Right, in "), rt::intToText(guesses)), " guesses."));
  rt::endProgram();  // "Press any key...", then status 0
}
