#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/assets/ContentLibrary.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/ProbeFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A level read ahead must load, and fail, exactly as one read when it is first used,
// whether the reader has finished, is busy with the file, or has not reached it.
struct ReadAheadCase {
  const char* name;
  const char* level;  // templates/level.json; it nests templates/inner.json
  const char* inner;
  friend void PrintTo(const ReadAheadCase& c, std::ostream* os) { *os << c.name; }
};

class ContentReadAhead : public support::EngineFixture,
                         public ::testing::WithParamInterface<ReadAheadCase> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    probes::RegisterProbes();
    fs::create_directories(root / "templates");
    Write("settings.json", R"({"type": "Settings"})");
    Write("templates/level.json", GetParam().level);
    if (*GetParam().inner) Write("templates/inner.json", GetParam().inner);
  }
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root / path) << text;
  }
  // What loading the level gives: the names of its objects, or the error's message.
  std::string Load(ml::ContentLibrary& library) {
    try {
      const auto& prefab = library.Load<ml::Template>("templates/level.json");
      std::string names;
      for (const ml::SceneObject* child : prefab.root().children()) names += child->name() + " ";
      return names;
    } catch (const ml::ContentError& e) {
      return e.what();
    }
  }
  std::string LoadAfterReadAhead(std::chrono::milliseconds pause) {
    ml::ContentLibrary library(root);
    library.ReadAhead("templates/level.json");
    std::this_thread::sleep_for(pause);
    std::string first = Load(library);
    // A second load of a broken file reads it again, with the same message.
    EXPECT_EQ(Load(library), first);
    return first;
  }

  support::ScratchFolder scratch{"readahead"};
  const fs::path root = scratch.path();
};

TEST_P(ContentReadAhead, LoadsAndReportsAsAFileReadWhenFirstUsed) {
  ml::ContentLibrary plain(root);
  const std::string expected = Load(plain);
  for (int ms : {0, 0, 1, 20}) {
    EXPECT_EQ(LoadAfterReadAhead(std::chrono::milliseconds(ms)), expected) << ms << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentReadAhead,
    ::testing::Values(
        ReadAheadCase{"good",
                      R"({"name": "Level", "children": [
                        {"name": "A", "template": "templates/inner.json"},
                        {"name": "B", "template": "templates/inner.json"}]})",
                      R"({"name": "Inner", "components": [{"type": "Probe"}],
                        "children": [{"name": "Lid"}]})"},
        ReadAheadCase{"levelNotJson", R"({"name": "Level", "children": [)", ""},
        ReadAheadCase{"innerNotJson",
                      R"({"name": "Level", "children": [{"template": "templates/inner.json"}]})",
                      R"({"name": "Inner", )"},
        ReadAheadCase{"innerBadField",
                      R"({"name": "Level", "children": [{"template": "templates/inner.json"}]})",
                      R"({"name": "Inner", "components": [{"type": "Probe", "count": "x"}]})"},
        ReadAheadCase{"innerMissing",
                      R"({"name": "Level", "children": [{"template": "templates/inner.json"}]})",
                      ""},
        // A name that is no content file is parsed ahead in vain and never reported.
        ReadAheadCase{"strayName",
                      R"({"name": "Level", "children": [{"name": "../outside.json"},
                        {"name": "none.json"}]})",
                      ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
