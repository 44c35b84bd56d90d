/*
 * Checks that known platform identifiers map to display names, that other identifiers pass through
 * unchanged, and that this build is not the web one.
 */
#include "core/platform_id.h"

#include <gtest/gtest.h>

namespace nuriham {
namespace {

TEST(Platform, NamesAndPrefixes) {
  EXPECT_EQ(get_platform("win32"), "Windows");
  EXPECT_EQ(get_platform("darwin"), "macOS");
  EXPECT_EQ(get_platform("linux"), "Linux");
  EXPECT_EQ(get_platform("emscripten"), "emscripten");
  EXPECT_EQ(get_platform("freebsd13"), "freebsd13");
  EXPECT_TRUE(is_windows("win32"));
  EXPECT_FALSE(is_windows("darwin"));
  EXPECT_TRUE(is_macos("darwin"));
  EXPECT_TRUE(is_linux("linux"));
  EXPECT_FALSE(IS_WEB_PLATFORM);
}

}  // namespace
}  // namespace nuriham
