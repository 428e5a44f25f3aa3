/*
 * Runs ml::UserDataFolder() under a table of XDG_DATA_HOME and HOME values and compares the path
 * it returns. An absolute data home gets morphlane appended, while an unset, empty or relative one
 * falls back to .local/share/morphlane under HOME. With neither variable set, the result is the
 * relative folder morphlane-data.
 */
#include <gtest/gtest.h>

#include "engine/services/UserDataFolder.h"
#include "tests/engine/services/ServicesFixture.h"
#include "tests/support/CaseName.h"

namespace {

struct FolderCase {
  const char* name;
  const char* xdg;  // null: unset
  const char* home;
  const char* expected;
  friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

class UserDataFolderTest : public ::testing::TestWithParam<FolderCase> {
 protected:
  servicestest::EnvVar xdg{"XDG_DATA_HOME"};
  servicestest::EnvVar home{"HOME"};
};

TEST_P(UserDataFolderTest, FollowsTheXdgRules) {
  const auto& c = GetParam();
  auto apply = [](const servicestest::EnvVar& var, const char* value) {
    // A null entry removes the variable and "" sets it to empty, so DataHomeUnset and
    // DataHomeEmpty exercise two different states that must give the same path.
    if (value) {
      var.Set(value);
    } else {
      var.Unset();
    }
  };
  apply(xdg, c.xdg);
  apply(home, c.home);
  EXPECT_EQ(ml::UserDataFolder(), std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Env, UserDataFolderTest,
    ::testing::Values(FolderCase{"DataHomeSet", "/data", "/home/p", "/data/morphlane"},
                      FolderCase{"DataHomeUnset", nullptr, "/home/p",
                                 "/home/p/.local/share/morphlane"},
                      FolderCase{"DataHomeEmpty", "", "/home/p", "/home/p/.local/share/morphlane"},
                      FolderCase{"DataHomeRelative", "relative/data", "/home/p",
                                 "/home/p/.local/share/morphlane"},
                      FolderCase{"NoHome", nullptr, nullptr, "morphlane-data"}),
    testcase::ByName());

}  // namespace
