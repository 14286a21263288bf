// tools/include_cycles on small trees of its own and on this one: a cycle
// between two modules is printed and fails the check, a tree without one
// passes, and so does the project's own tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixture.h"
#include "support/temp_tree.h"
#include "support/terminal_session.h"

namespace {

using tovrin_test::runPiped;
using tovrin_test::writeFile;

using IncludeCyclesTest = tovrin_test::Test;

constexpr const char* script = TOVRIN_SOURCE_DIR "/tools/include_cycles";

// platform/a/x includes platform/b/y; with backEdge, y's source includes x.
void writeTree(bool backEdge) {
  for (const char* folder : {"platform/a", "platform/b", "runtime"})
    std::filesystem::create_directories(folder);
  writeFile("platform/a/x.h", "#pragma once\n#include \"platform/b/y.h\"\n");
  writeFile("platform/a/x.cpp", "#include \"platform/a/x.h\"\n");
  writeFile("platform/b/y.h", "#pragma once\n#include <vector>\n");
  writeFile("platform/b/y.cpp", backEdge
                                    ? "#include \"platform/b/y.h\"\n#include \"platform/a/x.h\"\n"
                                    : "#include \"platform/b/y.h\"\n");
  writeFile("runtime/r.cpp", "#include \"platform/a/x.h\"\n");
}

TEST_F(IncludeCyclesTest, ACycleBetweenModulesIsPrintedAndFails) {
  tovrin_test::TempTree tree;
  writeTree(true);
  const auto run = runPiped(script, {"--root", tree.path()}, "");
  EXPECT_TRUE(run.status.exitedWith(1)) << run.status << run.out << run.err;
  EXPECT_NE(run.out.find("include cycle: platform/a/x -> platform/b/y -> platform/a/x"),
            std::string::npos)
      << run.out;
}

TEST_F(IncludeCyclesTest, ATreeWithoutOnePasses) {
  tovrin_test::TempTree tree;
  writeTree(false);
  const auto run = runPiped(script, {"--root", tree.path()}, "");
  EXPECT_TRUE(run.status.exitedWith(0)) << run.status << run.out << run.err;
  EXPECT_EQ(run.out, "no include cycle between the 3 modules\n");
}

TEST_F(IncludeCyclesTest, TheProjectHasNone) {
  const auto run = runPiped(script, {}, "");
  EXPECT_TRUE(run.status.exitedWith(0)) << run.status << run.out << run.err;
}

}  // namespace
