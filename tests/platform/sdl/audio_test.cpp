// The speaker on SDL's real audio device, through SDL's disk audio driver
// (the samples land in a file): the square wave and its timing, the
// silence of an ending, and the device let go after a second of silence.
// Each case runs in a fresh process of its own (a death test that re-runs
// this program), so SDL starts with the environment the case gives it; the
// child states the first check that failed on stderr.
#include "platform/sdl/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/input/waits.h"
#include "platform/sound/speaker.h"
#include "platform/system/process.h"
#include "platform/testing/script.h"
#include "platform/testing/testing.h"
#include "support/child_checks.h"
#include "support/fixture.h"

namespace {

using namespace std::chrono_literals;
using tovrin_test::allChecksHeld;
using tovrin_test::allChecksHeldLine;
using tovrin_test::check;

class AudioTest : public tovrin_test::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  // SDL's disk audio driver writes the samples to a file (named by the
  // process that runs the case); the case takes them with takeSamples.
  std::string useDiskAudio(const std::string& file = "") {
    const std::string path =
        file.empty() ? ::testing::TempDir() + "tovrin_audio_" + std::to_string(getpid()) + ".raw"
                     : file;
    setEnvironment("SDL_AUDIODRIVER", "disk");
    setEnvironment("SDL_DISKAUDIOFILE", path.c_str());
    return path;
  }
};

// The samples the disk driver wrote; the file goes.
std::vector<int16_t> takeSamples(const std::string& path) {
  std::vector<int16_t> samples;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int16_t s = 0;
    while (std::fread(&s, sizeof s, 1, f) == 1) samples.push_back(s);
    std::fclose(f);
  }
  std::remove(path.c_str());
  return samples;
}

// A tone of frequencyHz for toneMs with silence after it, checked in the
// child.
void checkTone(const std::vector<int16_t>& s, int rateHz, int frequencyHz, int toneMs) {
  std::size_t first = 0;
  while (first < s.size() && s[first] == 0) ++first;
  std::size_t last = s.size();
  while (last > first && s[last - 1] == 0) --last;
  check(first != s.size(), "the device never sounded");
  check(s.size() - last >= static_cast<std::size_t>(rateHz) / 20, "no silence after the tone");
  const double soundedMs = 1000.0 * static_cast<double>(last - first) / rateHz;
  check(soundedMs >= toneMs * 0.8 && soundedMs <= toneMs * 1.3,
        "the tone sounded " + std::to_string(soundedMs) + " ms for " + std::to_string(toneMs));
  // Every half period but the last is the frequency's, to a sample.
  const double halfPeriod = rateHz / (2.0 * frequencyHz);
  std::size_t runStart = first;
  int runs = 0;
  for (std::size_t i = first + 1; i < last; ++i) {
    check(s[i] != 0, "a gap inside the tone at sample " + std::to_string(i));
    if ((s[i] > 0) == (s[i - 1] > 0)) continue;
    const double run = static_cast<double>(i - runStart);
    check(
        run >= halfPeriod - 1 && run <= halfPeriod + 1,
        "a half period of " + std::to_string(run) + " samples, not " + std::to_string(halfPeriod));
    runStart = i;
    ++runs;
  }
  check(runs > 2 * frequencyHz * toneMs / 1000 * 8 / 10,
        "only " + std::to_string(runs) + " half periods");
}

TEST_F(AudioTest, ToneIsASquareWaveOnTheAudioDeviceUntilToneOff) {
  const std::string file = useDiskAudio();
  EXPECT_EXIT(
      {
        platform::speaker::setBackend(platform::sdl::speakerBackend());
        platform::speaker::toneOn(440);
        std::this_thread::sleep_for(200ms);
        platform::speaker::toneOff();
        std::this_thread::sleep_for(150ms);
        const int samples = platform::testing::audioBufferSamples();
        const int rate = platform::testing::audioRateHz();
        platform::testing::closeAudio();
        check(samples != 0 && samples <= rate / 100, "a buffer of " + std::to_string(samples) +
                                                         " samples at " + std::to_string(rate) +
                                                         " Hz, not at most 10 ms");
        checkTone(takeSamples(file), rate, 440, 200);
        allChecksHeld();
      },
      ::testing::ExitedWithCode(0), allChecksHeldLine);
}

// A fatal signal and every ending go through the signal-safe silencer or
// toneOff: the samples after it are silent.
TEST_F(AudioTest, AnEndingSilencesTheDevice) {
  const std::string file = useDiskAudio();
  EXPECT_EXIT(
      {
        platform::speaker::setBackend(platform::sdl::speakerBackend());
        platform::speaker::toneOn(1000);
        std::this_thread::sleep_for(50ms);
        platform::process::shutdown();
        std::this_thread::sleep_for(100ms);
        const int rate = platform::testing::audioRateHz();
        platform::testing::closeAudio();
        const std::vector<int16_t> s = takeSamples(file);
        std::size_t last = s.size();
        while (last > 0 && s[last - 1] == 0) --last;
        check(last > 0, "the device never sounded");
        check(s.size() - last >= static_cast<std::size_t>(rate) / 20,
              "no silence after the ending");
        allChecksHeld();
      },
      ::testing::ExitedWithCode(0), allChecksHeldLine);
}

// A key wait lets the device go after a second of silence (on the virtual
// clock: the script's keys come at 500 and 3000 ms), and a tone opens it again.
TEST_F(AudioTest, AWaitLetsTheDeviceGoAfterASecondOfSilence) {
  useDiskAudio("/dev/null");
  EXPECT_EXIT(
      {
        platform::speaker::setBackend(platform::sdl::speakerBackend());
        platform::script::keysAt(500, "a");
        platform::script::keysAt(3000, "b");
        platform::speaker::toneOn(440);
        platform::speaker::toneOff();
        check(platform::testing::audioBufferSamples() != 0, "the tone opened no device");
        check(platform::waits::readKey() == 'a', "the first key was not a");
        check(platform::testing::audioBufferSamples() != 0,
              "the device was let go after half a second");
        check(platform::waits::readKey() == 'b', "the second key was not b");
        check(platform::testing::audioBufferSamples() == 0,
              "the device was held through 2.5 s of silence");
        platform::speaker::toneOn(440);
        check(platform::testing::audioBufferSamples() != 0, "the next tone opened no device");
        platform::testing::closeAudio();
        allChecksHeld();
      },
      ::testing::ExitedWithCode(0), allChecksHeldLine);
}

}  // namespace
