#pragma once
// A folder of the running test's own, and reading and writing files whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// The running test as a file name part: its suite and its name joined by '-', each '/'
// of a parameterised name made '_' ("Files_PreferencesCorrupt-X_BrokenJson").
std::string TestFileName();

// An empty folder under the system's temporary folder, named after `what`, the process
// and the running test so that parallel runs, other clones and other build folders never
// meet in it; removed with the object. Make it while the test runs (a fixture's member
// or SetUp).
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view what = "test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A test with a scratch folder `dir` of its own, empty when the test starts.
class ScratchTest : public ::testing::Test {
 protected:
  ScratchFolder scratch{"test"};
  const std::filesystem::path dir = scratch.path();
};

// The whole file, byte for byte ("" when it cannot be read).
std::string ReadText(const std::filesystem::path& file);
void WriteText(const std::filesystem::path& file, std::string_view text);
// The names of the entries of `folder`, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

}  // namespace support
