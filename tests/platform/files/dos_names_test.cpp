// The DOS name mapping: separators, drive letters, characters and the
// case-blind fallback, on real directories.
#include "platform/files/dos_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/environment.h"
#include "support/fixture.h"
#include "support/temp_tree.h"

namespace {

using DosNamesTest = tovrin_test::Test;

using platform::files::mapName;
using platform::files::mappedPath;

TEST_F(DosNamesTest, SeparatorsDrivesAndCharacters) {
  const tovrin_test::ScopedVariable driveC("TOVRIN_DRIVE_C", "/drives/c-root");
  const tovrin_test::ScopedVariable driveE("TOVRIN_DRIVE_E", "/drives/e/");
  struct Case {
    const char* dosName;
    std::string path;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"a\\b\\c.txt", "a/b/c.txt"},
      {"a/b\\c", "a/b/c"},
      {"c:\\korvel\\misc\\osver", "/drives/c-root/korvel/misc/osver"},
      {"C:\\KORVEL\\x", "/drives/c-root/KORVEL/x"},
      {"c:tempver", "/drives/c-root/tempver"},
      {"c:", "/drives/c-root/"},
      {"e:\\f", "/drives/e/f"},
      {"..\\up", "../up"},
      {"/abs/name", "/abs/name"},
      {"caf\x82.txt", "caf\xc3\xa9.txt"},  // code page 437 130 is e acute
      {"", ""},
      {"1:x", "1:x"},  // not a drive letter
  };
  for (const Case& c : cases) EXPECT_EQ(mappedPath(c.dosName), c.path) << c.dosName;
}

TEST_F(DosNamesTest, DriveDefaultsFollowTheDataDirectory) {
  const tovrin_test::ScopedVariable driveD("TOVRIN_DRIVE_D", nullptr);
  const tovrin_test::ScopedVariable home("HOME", "/home/someone");
  const tovrin_test::ScopedVariable dataHome("XDG_DATA_HOME", "/data/home");
  EXPECT_EQ(mappedPath("D:\\x"), "/data/home/tovrin/d/x");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(mappedPath("d:\\x"), "/home/someone/.local/share/tovrin/d/x");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(mappedPath("d:x"), "/home/someone/.local/share/tovrin/d/x");
  ::setenv("TOVRIN_DRIVE_D", "", 1);  // empty counts as unset
  EXPECT_EQ(mappedPath("d:x"), "/home/someone/.local/share/tovrin/d/x");
}

TEST_F(DosNamesTest, CaseBlindFallbackFindsExistingParts) {
  tovrin_test::TempTree tree;
  std::filesystem::create_directories("Korvel/Misc");
  tovrin_test::writeFile("Korvel/Misc/OSVER", "x");
  tovrin_test::writeFile("exact.txt", "x");
  tovrin_test::writeFile("EXACT.TXT", "x");
  const tovrin_test::ScopedVariable driveC("TOVRIN_DRIVE_C", tree.path().c_str());

  EXPECT_EQ(mapName("korvel\\misc\\osver"), "Korvel/Misc/OSVER");
  EXPECT_EQ(mapName("c:\\KORVEL\\MISC\\osver"), tree.path() + "/Korvel/Misc/OSVER");
  // A new file in an existing directory keeps its own name.
  EXPECT_EQ(mapName("KORVEL\\misc\\tempver"), "Korvel/Misc/tempver");
  // Nothing below a missing part is looked up.
  EXPECT_EQ(mapName("korvel\\none\\misc"), "Korvel/none/misc");
  // The name as written wins; otherwise the first match in byte order.
  EXPECT_EQ(mapName("exact.txt"), "exact.txt");
  EXPECT_EQ(mapName("Exact.txt"), "EXACT.TXT");
  EXPECT_EQ(mapName("missing"), "missing");
}

}  // namespace
