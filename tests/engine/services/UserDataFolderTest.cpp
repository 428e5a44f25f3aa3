#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/services/UserDataFolder.h"

namespace {

struct FolderCase {
  const char* xdg;  // null: unset
  const char* home;
  const char* expected;
};

class UserDataFolderTest : public ::testing::TestWithParam<FolderCase> {
 protected:
  servicestest::EnvVar xdg{"XDG_DATA_HOME"};
  servicestest::EnvVar home{"HOME"};
};

TEST_P(UserDataFolderTest, FollowsTheXdgRules) {
  const auto& c = GetParam();
  auto apply = [](const servicestest::EnvVar& var, const char* value) {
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
    ::testing::Values(FolderCase{"/data", "/home/p", "/data/morphlane"},
                      FolderCase{nullptr, "/home/p", "/home/p/.local/share/morphlane"},
                      FolderCase{"", "/home/p", "/home/p/.local/share/morphlane"},
                      FolderCase{"relative/data", "/home/p", "/home/p/.local/share/morphlane"},
                      FolderCase{nullptr, nullptr, "morphlane-data"}));

}  // namespace
