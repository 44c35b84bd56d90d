// Where the resources are found, for the layouts a program is run from: a
// build tree or copied folder, a copy installed under a prefix, and neither.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "support/game_fixture.h"

namespace nuriham {
namespace {

namespace fs = std::filesystem;
using namespace nuriham::testing;

struct LayoutCase {
  std::string name;
  std::vector<std::string> dirs;  // made under the temporary root
  std::string program_dir;        // relative to the root
  std::string expected_dir;       // relative to the root
  bool installed;
};

class ResourceLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ResourceLayout, FindsTheResourceDirectory) {
  const LayoutCase& c = GetParam();
  TempDir root;
  for (const auto& d : c.dirs) fs::create_directories(root.path() / d);
  // SDL reports the program's directory with a trailing separator.
  const ResourceLocation found = locate_resources(root.path() / c.program_dir / "");
  EXPECT_EQ(fs::weakly_canonical(found.dir), fs::weakly_canonical(root.path() / c.expected_dir));
  EXPECT_EQ(found.installed, c.installed);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ResourceLayout,
    ::testing::Values(
        LayoutCase{"BuildTree", {"build/assets"}, "build", "build", false},
        LayoutCase{"InstalledUnderAPrefix",
                   {"usr/bin", "usr/share/nuriham/assets"},
                   "usr/bin",
                   "usr/share/nuriham",
                   true},
        // A copy with its own assets wins over an installed one next to it.
        LayoutCase{"CopyBesideAnInstalledPrefix",
                   {"usr/bin/assets", "usr/share/nuriham/assets"},
                   "usr/bin",
                   "usr/bin",
                   false},
        // share/nuriham without assets/ is someone else's directory.
        LayoutCase{
            "ShareWithoutAssets", {"usr/bin", "usr/share/nuriham"}, "usr/bin", "usr/bin", false},
        LayoutCase{"Nothing", {"opt/game"}, "opt/game", "opt/game", false}),
    [](const auto& info) { return info.param.name; });

TEST(ResourceLocation, ThisTestProgramFindsItsCopiedResources) {
  EXPECT_FALSE(resource_location().installed);
  EXPECT_TRUE(fs::is_directory(resource_dir() / "assets"));
}

}  // namespace
}  // namespace nuriham
