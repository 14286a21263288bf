// The Tovrin: the program's entry and its script. A polite servant asks
// what the user would like, hands it over in words, and keeps offering more
// through a numbered Yes/No choice until the user declines:
//
//   asking   the first wish, then each later wish, handed over
//   offering "1.Yes/2.No "; 1 goes to asking, 2 to gone, anything else
//            (Esc's 0 too) to the repeated offer, as often as it takes
//   gone     the farewell, then any key ends the program with code 0
//
// Every line is printed through the output routing, except the two hand-over
// lines, which go straight to the standard output stream. The entry uses the
// runtime's calls only, as every program of the language does, once it has
// read its options (app/command_line.h).
#include <cstddef>
#include <cstdint>

#include "app/command_line.h"
#include "runtime/runtime.h"

namespace {

// "The Tovrin gives you " and the wish: straight to the stream, never to
// the file "output", and printColumn stays where it was.
void handOver(const rt::RtString& wish) {
  rt::writeScreen("The Tovrin gives you ");
  rt::writeScreenLine(rt::cStr(wish));
}

// The offer and its repeats until the answer is 1 or 2; true for more.
bool wantsMore() {
  rt::printText("");
  rt::printText("Would you like something else, sir?");
  const int16_t choice = rt::inputInteger("1.Yes/2.No ");
  if (choice == 1 || choice == 2) return choice == 1;
  int16_t secondChoice = 0;
  do {
    rt::printText("So sorry, I didn't hear you, would you like something else, sir?");
    secondChoice = rt::inputInteger(" ");
  } while (secondChoice != 1 && secondChoice != 2);
  return secondChoice == 1;
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine line = app::readCommandLine(argc, argv);
  if (line.request != app::Request::run) return app::answer(line);
  // The program's path and the first nine words of its command line, kept
  // as every program of the language keeps them; the dialogue itself reads
  // none of them again.
  rt::RtString commandWords[10];
  for (std::size_t i = 0; i < line.wordCount; ++i) rt::assignText(commandWords[i], line.words[i]);
  rt::startPlatform(line.display, line.screenshot);
  rt::RtString firstWish;
  rt::RtString nextWish;

  rt::startProgram();
  rt::printText("The Tovrin version 1.0");
  rt::printText("What would you like, sir?");
  rt::assign(firstWish, rt::inputText(" "));
  handOver(firstWish);
  while (wantsMore()) {
    rt::printText("");
    rt::printText("What else would you like, sir?");
    rt::assign(nextWish, rt::inputText(" "));
    handOver(nextWish);
  }
  rt::printText("");
  rt::printText("The Tovrin has left.");
  rt::waitForEnd();
}
