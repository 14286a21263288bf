// The file channel against its peers, in one run: readLine over a 50 MB file
// of typical lines against std::getline on an std::ifstream of the same
// file (and readLine with one system read per byte, for scale), and writeLine of 1,000,000 short
// lines against write(2) of the same bytes, once as one write per line and once as the channel's
// two transfers.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/files/files.h"
#include "platform/testing/testing.h"
#include "runtime/files/file_channel.h"

namespace {

constexpr int64_t fileBytes = 50 * 1000 * 1000;
constexpr int lineCount = 1000000;

char scratch[] = "/tmp/tovrin-bench-files-XXXXXX";

void removeScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

std::string scratchDirectory() {
  static const bool made = [] {
    if (::mkdtemp(scratch) == nullptr) std::abort();
    std::atexit(removeScratch);
    return true;
  }();
  return made ? scratch : "";
}

// Lines of 10 to 90 printable characters, ended by CR LF, like a text file
// the program would read.
std::string makeTextFile(const char* leaf, int64_t bytes) {
  const std::string name = scratchDirectory() + leaf;
  std::mt19937 random(42);
  std::string contents;
  contents.reserve(static_cast<std::size_t>(bytes) + 128);
  while (static_cast<int64_t>(contents.size()) < bytes) {
    const int length = 10 + static_cast<int>(random() % 81);
    for (int i = 0; i < length; ++i) contents += static_cast<char>(' ' + random() % 95);
    contents += "\r\n";
  }
  std::ofstream(name, std::ios::binary)
      .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return name;
}

const std::string& textFile() {
  static const std::string path = makeTextFile("/lines.txt", fileBytes);
  return path;
}

std::string shortLine(int i) { return "line " + std::to_string(i) + " of the test"; }

void BM_ReadLine(benchmark::State& state) {
  const rt::RtString name(textFile().c_str());
  for (auto _ : state) {
    rt::openFile(name, 1);
    rt::RtString line;
    int16_t ended = 0;
    int64_t lines = 0;
    do {
      rt::readLine(line, ended);
      ++lines;
    } while (ended != 1);
    rt::closeChannel();
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * fileBytes);
}
BENCHMARK(BM_ReadLine)->Unit(benchmark::kMillisecond);

// The same reading with one system read per byte, over a tenth of the size.
void BM_ReadLineByteReads(benchmark::State& state) {
  constexpr int64_t smallBytes = fileBytes / 10;
  static const std::string path = makeTextFile("/small.txt", smallBytes);
  const rt::RtString name(path.c_str());
  platform::testing::setReadAhead(1);
  for (auto _ : state) {
    rt::openFile(name, 1);
    rt::RtString line;
    int16_t ended = 0;
    do rt::readLine(line, ended);
    while (ended != 1);
    rt::closeChannel();
  }
  platform::testing::setReadAhead(65536);
  state.SetBytesProcessed(state.iterations() * smallBytes);
}
BENCHMARK(BM_ReadLineByteReads)->Unit(benchmark::kMillisecond);

void BM_GetlineIfstream(benchmark::State& state) {
  const std::string& path = textFile();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int64_t lines = 0;
    while (std::getline(in, line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * fileBytes);
}
BENCHMARK(BM_GetlineIfstream)->Unit(benchmark::kMillisecond);

void BM_WriteLine(benchmark::State& state) {
  std::vector<rt::RtString> lines;
  for (int i = 0; i < lineCount; ++i) lines.emplace_back(shortLine(i).c_str());
  const rt::RtString name((scratchDirectory() + "/channel.txt").c_str());
  for (auto _ : state) {
    rt::openFile(name, -1);
    for (const rt::RtString& line : lines) rt::writeLine(line);
    rt::closeChannel();
  }
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_WriteLine)->Unit(benchmark::kMillisecond);

// One write(2) per line of the bytes writeLine produces.
void BM_WriteSyscallPerLine(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < lineCount; ++i) lines.push_back(shortLine(i) + "\r\n");
  const std::string name = scratchDirectory() + "/peer.txt";
  for (auto _ : state) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    for (const std::string& line : lines) {
      benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
    }
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_WriteSyscallPerLine)->Unit(benchmark::kMillisecond);

// Two write(2) per line: the text, then CR LF, as two separate transfers.
void BM_WriteSyscallPerTransfer(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < lineCount; ++i) lines.push_back(shortLine(i));
  const std::string name = scratchDirectory() + "/peer2.txt";
  for (auto _ : state) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    for (const std::string& line : lines) {
      benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
      benchmark::DoNotOptimize(::write(fd, "\r\n", 2));
    }
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_WriteSyscallPerTransfer)->Unit(benchmark::kMillisecond);

}  // namespace
