#pragma once
// The services' tests: a clean engine, the trace read back, a scratch folder for the
// user data folder, and environment variables put back after the test.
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
#include "tests/support/EngineFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TraceCapture.h"

namespace servicestest {

// Sets an environment variable for a test and puts back what it was.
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

// A clean engine whose services are each test's to install (the services stand in for
// the platform), the trace read back, and a scratch folder that also stands in for the
// user data folder.
class ServicesTest : public support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Nothing a test does may reach the real user data folder.
    xdgDataHome.Set(folder.string());
  }

  support::ScratchFolder scratch{"services"};
  const std::filesystem::path folder = scratch.path();
  support::TraceCapture trace;
  EnvVar xdgDataHome{"XDG_DATA_HOME"};
};

}  // namespace servicestest
