/*
 * Drives the analytics service and compares what reaches its two outputs, the trace and a file
 * with one JSON object per line. Events count once Initialize has run: before that they are
 * dropped, and a second Initialize adds nothing. The tests point the service at a file inside the
 * scratch folder, or let the installed services choose the path from the user data folder, which
 * the fixture redirects to that same scratch folder.
 */
#include "engine/services/Analytics.h"

#include <gtest/gtest.h>

#include "engine/services/Services.h"
#include "tests/engine/services/ServicesFixture.h"

namespace {

using ml::ProgressionStatus;
using support::FilesIn;
using support::ReadText;

std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(ReadText(file));
  // Parsing throws on a malformed or blank line, so a half-written record fails the test instead
  // of being skipped.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class AnalyticsTest : public servicestest::ServicesTest {
 protected:
  std::filesystem::path File() const { return folder / "logs" / "analytics.jsonl"; }
};

TEST_F(AnalyticsTest, ProgressionEventsGoToTheTraceAndTheFile) {
  ml::Analytics analytics(File());
  analytics.Initialize();
  analytics.Initialize();
  analytics.ProgressionEvent(ProgressionStatus::Start, "Level0");
  analytics.ProgressionEvent(ProgressionStatus::Complete, "Level0");

  const auto traced = trace.Events("analytics");
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0]["status"], "start");
  EXPECT_EQ(traced[1]["status"], "complete");
  EXPECT_EQ(traced[1]["name"], "Level0");
  EXPECT_EQ(trace.Events("analytics_init").size(), 1u);

  // The file is read while analytics is still alive, so lines must reach it without waiting for
  // the destructor. The three are one initialize and two progressions.
  const auto lines = JsonLines(File());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "initialize");
  EXPECT_EQ(lines[1]["event"], "progression");
  EXPECT_EQ(lines[1]["status"], "start");
  EXPECT_EQ(lines[2]["status"], "complete");
  EXPECT_EQ(lines[2]["name"], "Level0");
  EXPECT_TRUE(lines[2]["time"].is_string());
}

TEST_F(AnalyticsTest, LaterSessionsAppend) {
  for (const char* name : {"Level3", "Level4"}) {
    ml::Analytics analytics(File());
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, name);
  }
  // Two sessions write two lines each, initialize then progression, so the names sit at indexes 1
  // and 3.
  const auto lines = JsonLines(File());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1]["name"], "Level3");
  EXPECT_EQ(lines[3]["name"], "Level4");
}

TEST_F(AnalyticsTest, EventsBeforeInitializeAreDroppedWithAWarning) {
  ml::Analytics analytics(File());
  analytics.ProgressionEvent(ProgressionStatus::Start, "Level2");
  EXPECT_TRUE(trace.Events("analytics").empty());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("Level2"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(File()));

  analytics.Initialize();
  EXPECT_EQ(JsonLines(File()).size(), 1u);  // the dropped event never arrives
}

TEST_F(AnalyticsTest, FileThatCannotBeOpenedLeavesTheTrace) {
  // A folder at the file's own path makes opening fail. One warning covers the session; the later
  // event adds none.
  std::filesystem::create_directories(File());
  ml::Analytics analytics(File());
  analytics.Initialize();
  analytics.ProgressionEvent(ProgressionStatus::Start, "Level0");
  EXPECT_EQ(trace.Events("analytics").size(), 1u);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find(File().string()), std::string::npos);
}

TEST_F(AnalyticsTest, ServicesWriteToTheUserDataFolderUnlessTurnedOff) {
  {
    ml::ServicesConfig config;
    config.writeAnalyticsFile = false;
    auto& services = ml::SceneManager::Get().InstallSystem(std::make_unique<ml::Services>(config));
    services.analytics().Initialize();
    services.analytics().ProgressionEvent(ProgressionStatus::Start, "Level0");
    EXPECT_TRUE(FilesIn(folder).empty());
  }
  // A second Services cannot be installed beside the first, so the engine is shut down before the
  // default configuration is tried.
  ml::SceneManager::Get().Shutdown();
  ml::ServicesConfig config;
  auto& services = ml::SceneManager::Get().InstallSystem(std::make_unique<ml::Services>(config));
  services.analytics().Initialize();
  EXPECT_EQ(services.analytics().file(), folder / "morphlane" / "analytics.jsonl");
  EXPECT_EQ(JsonLines(folder / "morphlane" / "analytics.jsonl").size(), 1u);
}

}  // namespace
