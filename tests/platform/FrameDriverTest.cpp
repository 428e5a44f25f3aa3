/*
 * Runs the frame driver against a simulated device and checks the order of its calls, when it
 * stops, its exit code and how it paces frames. The device and the application hooks write into
 * one shared journal, so a test can compare the whole sequence as a list of strings. A test sets
 * the options, the device and the quit frame first, then calls Run, and reads the journal, the
 * frame deltas and the finished count afterwards. The scene manager is a global shared by the
 * tests, so the fixture shuts it down before and after each one.
 */
#include "platform/FrameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"

namespace {

// A platform with a clock the test sets, a window the test may close and a screenshot
// that is written or not. It journals what the driver asks of it.
class TestDevice final : public ml::PlatformDevice {
 public:
  bool HasClock() const override { return hasClock; }
  double Now() override { return now; }
  void Wait(double seconds) override {
    journal.push_back("wait");
    // Waiting moves the test's clock on instead of sleeping, so the timing is exact and the tests
    // take no real time.
    now += seconds;
  }
  bool PumpEvents() override {
    journal.push_back("events");
    // A negative closeAtFrame keeps the window open and leaves `pumped` uncounted. With 4, the
    // first three calls return true and the fourth false, so three frames run.
    return closeAtFrame < 0 || ++pumped < closeAtFrame;
  }
  void Present() override {
    journal.push_back("present");
    now += frameWork;
    // The stall comes on top of the frame's normal work, and only for the one present whose number
    // matches.
    if (++presented == stallAtPresent) now += 2.0;
  }
  bool RequestScreenshot(const std::string& path) override {
    journal.push_back("shoot " + path);
    return true;
  }
  bool ScreenshotWritten() const override { return shotWritten; }
  void Close() override { journal.push_back("close"); }

  bool hasClock = false;
  double now = 100.0;
  double frameWork = 0.0;   // seconds each frame takes
  int closeAtFrame = -1;    // the player closes the window while this frame's events come
  int stallAtPresent = -1;  // the machine stalls for 2 s after this frame's present
  bool shotWritten = true;
  int pumped = 0;
  int presented = 0;
  std::vector<std::string> journal;
};

class FrameDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ml::SceneManager& manager = ml::SceneManager::Get();
    // The shutdown comes first because a test may call SetUp again in its own body, with the last
    // run's scene still there.
    manager.Shutdown();
    hooks.start = [this](ml::SystemList) {
      ml::SceneManager::Get().CreateEmptyScene("T");
      device.journal.push_back("start");
      return true;
    };
    hooks.beforeFrame = [this] { device.journal.push_back("before"); };
    hooks.afterFrame = [this](long long frame) {
      device.journal.push_back("after " + std::to_string(frame));
      deltas.push_back(ml::SceneManager::Get().time().unscaledDeltaTime);
      // Frames are numbered from 1, so the default quitAtFrame of -1 never matches. The frame that
      // quits has already been stepped and presented, so it counts as run.
      if (frame == quitAtFrame) ml::SceneManager::Get().Quit();
    };
    hooks.finish = [this](long long frames) { finished = frames; };
  }
  void TearDown() override { ml::SceneManager::Get().Shutdown(); }

  int Run() { return ml::FrameDriver(device, options, hooks).Run(); }

  TestDevice device;
  ml::RunOptions options;
  ml::AppHooks hooks;
  long long quitAtFrame = -1;
  // Stays -1 unless the finish hook is called, which tells a run of 0 frames from one that never
  // started.
  long long finished = -1;
  std::vector<float> deltas;
};

TEST_F(FrameDriverTest, EachFrameRunsEventsHooksStepAndPresentInOrder) {
  options.frames = 2;
  EXPECT_EQ(Run(), 0);
  // The events come before the frame's hook, and the after hook follows the present. Start and
  // close appear once each, around all the frames.
  EXPECT_EQ(device.journal,
            (std::vector<std::string>{"start", "events", "before", "present", "after 1", "events",
                                      "before", "present", "after 2", "close"}));
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(ml::SceneManager::Get().time().frameCount, 2);
}

struct EndCase {
  const char* name;
  int frames;        // the frame limit
  long long quitAt;  // the game quits during this frame
  int closeAt;       // the window closes before this frame
  long long ran;     // frames stepped
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class FrameDriverEnd : public FrameDriverTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FrameDriverEnd, StopsAfterTheRightFrame) {
  const EndCase& c = GetParam();
  options.frames = c.frames;
  quitAtFrame = c.quitAt;
  device.closeAtFrame = c.closeAt;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(finished, c.ran);
  EXPECT_EQ(ml::SceneManager::Get().time().frameCount, c.ran);
  EXPECT_EQ(device.journal.back(), "close");
}

// A limit of 0 runs no frame at all, while a negative one means no limit. When the quit and the
// limit fall on the same frame, it is still counted once.
INSTANTIATE_TEST_SUITE_P(Ends, FrameDriverEnd,
                         ::testing::Values(EndCase{"FrameLimit", 5, -1, -1, 5},
                                           EndCase{"NoFrames", 0, -1, -1, 0},
                                           EndCase{"GameQuits", 10, 3, -1, 3},
                                           EndCase{"QuitOnTheLastFrame", 3, 3, -1, 3},
                                           EndCase{"WindowCloses", 10, -1, 4, 3}),
                         [](const ::testing::TestParamInfo<EndCase>& end) {
                           // GoogleTest builds the test's name from this string, so each case
                           // needs a unique name of letters and digits.
                           return std::string(end.param.name);
                         });

TEST_F(FrameDriverTest, AFailedStartRunsNoFrameAndClosesTheDevice) {
  hooks.start = [](ml::SystemList) { return false; };
  EXPECT_EQ(Run(), 1);
  // The replaced start hook writes nothing, so the close is the only entry: the device is closed
  // even though no frame ran.
  EXPECT_EQ(device.journal, (std::vector<std::string>{"close"}));
  EXPECT_EQ(finished, -1);
}

TEST_F(FrameDriverTest, TheScreenshotFrameIsTheLastAndItsFileDecidesTheExitCode) {
  for (const bool written : {true, false}) {
    // The fixture's own SetUp runs once per test, so the second pass repeats it and clears what
    // the first left behind. The hooks keep working because the new device is assigned into the
    // same member.
    SetUp();
    device = TestDevice();
    deltas.clear();
    device.shotWritten = written;
    options.screenshotPath = "shot.png";
    options.screenshotFrame = 3;
    EXPECT_EQ(Run(), written ? 0 : 1);
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(std::count(device.journal.begin(), device.journal.end(), "shoot shot.png"), 1);
    // Asked for before the frame's step, so that frame is the one drawn into the file.
    const auto shot = std::find(device.journal.begin(), device.journal.end(), "shoot shot.png");
    // The next line reads the entry after this one, which needs the request to have been found.
    ASSERT_NE(shot, device.journal.end());
    EXPECT_EQ(*(shot + 1), "before");
    EXPECT_EQ(deltas, std::vector<float>(3, 1.0f / 60.0f)) << "a screenshot run steps fixed frames";
  }
}

TEST_F(FrameDriverTest, ARunWithoutALimitFollowsTheClockHeldTo60FramesASecond) {
  device.hasClock = true;
  options.frames = -1;
  quitAtFrame = 3;
  // Frames of 5 ms wait for the rest of their 60th of a second; a 2 s stall counts as
  // one slow frame of 0.1 s.
  device.frameWork = 0.005;
  device.stallAtPresent = 1;
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(deltas.size(), 3u);
  EXPECT_NEAR(deltas[0], 1.0f / 60.0f, 1e-4f);
  // Frame 1 takes 2.005 s with its stall, and the following delta is held to 0.1. After frame 2
  // the clock is back to 5 ms of work plus about 11.7 ms of waiting, a 60th of a second.
  EXPECT_NEAR(deltas[1], 0.1f, 1e-6f);
  EXPECT_NEAR(deltas[2], 1.0f / 60.0f, 1e-4f);
  // Three frames but two waits: the stalled one has already used more than its 60th of a second.
  EXPECT_EQ(std::count(device.journal.begin(), device.journal.end(), "wait"), 2);
}

TEST_F(FrameDriverTest, WithoutVsyncTheLoopDoesNotWait) {
  device.hasClock = true;
  options.vsync = false;
  quitAtFrame = 2;
  device.frameWork = 0.004;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(std::count(device.journal.begin(), device.journal.end(), "wait"), 0);
  ASSERT_EQ(deltas.size(), 2u);
  // Frame 1 takes 4 ms and nothing is added to it, so the second frame's delta is that same 4 ms.
  EXPECT_NEAR(deltas[1], 0.004f, 1e-5f);
}

}  // namespace
