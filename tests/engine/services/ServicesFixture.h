#pragma once
// A clean engine per test, a throwaway folder that also stands in for the user
// data folder, and recorders for the trace and the log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"

namespace servicestest {

inline std::vector<nlohmann::json>& TraceLines() {
  static std::vector<nlohmann::json> lines;
  return lines;
}

inline void RecordTrace(const std::string& line) {
  TraceLines().push_back(nlohmann::json::parse(line));
}

inline std::vector<nlohmann::json> Events(const std::string& name) {
  std::vector<nlohmann::json> found;
  for (const auto& line : TraceLines()) {
    if (line["event"] == name) found.push_back(line);
  }
  return found;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) old_ = value;
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  void Set(const std::string& value) const { setenv(name_, value.c_str(), 1); }
  void Unset() const { unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& manager = ml::SceneManager::Get();
    manager.Shutdown();
    manager.SetQuietLog(true);
    manager.SetLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    TraceLines().clear();
    manager.trace().SetMirror(&RecordTrace);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    folder = std::filesystem::temp_directory_path() /
             ("morphlane-services-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Nothing a test does may reach the real user data folder.
    xdgDataHome.Set(folder.string());
  }

  void TearDown() override {
    auto& manager = ml::SceneManager::Get();
    manager.Shutdown();
    manager.trace().SetMirror(nullptr);
    manager.SetQuietLog(false);
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path folder;
  std::vector<std::string> logLines;
  EnvVar xdgDataHome{"XDG_DATA_HOME"};
};

}  // namespace servicestest
