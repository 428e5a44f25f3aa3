/*
 * Follows the social SDK from request to completion and through its overlay. Initialize takes a
 * request with two callbacks; the outcome arrives during a later frame, which the tests advance
 * with Step, and the trace keeps the order of calls. Start-up must succeed before ActivateApp
 * counts or ToggleOverlay shows anything. The socialFailInit flag makes start-up fail, and a small
 * extra system issues requests from inside a frame to check the timing.
 */
#include "engine/services/SocialSdk.h"

#include <gtest/gtest.h>

#include "engine/services/Services.h"
#include "tests/engine/services/ServicesFixture.h"

namespace {

class SocialSdkTest : public servicestest::ServicesTest {
 protected:
  ml::SocialSdk& Install(bool failInit) {
    ml::ServicesConfig config;
    config.writeAnalyticsFile = false;
    config.socialFailInit = failInit;
    return ml::SceneManager::Get().InstallSystem(std::make_unique<ml::Services>(config)).social();
  }

  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const auto& e : trace.Events("social")) calls.push_back(e["call"]);
    return calls;
  }
};

TEST_F(SocialSdkTest, StartUpCompletesOnTheNextFrame) {
  ml::SceneManager::Get().CreateEmptyScene("T");
  auto& social = Install(false);
  int completions = 0;
  social.Initialize([&] { ++completions; }, nullptr);
  EXPECT_FALSE(social.IsInitialized());
  EXPECT_EQ(completions, 0);

  Step();
  EXPECT_TRUE(social.IsInitialized());
  EXPECT_EQ(completions, 1);
  Step();
  EXPECT_EQ(completions, 1);

  social.ActivateApp();
  EXPECT_EQ(social.activations(), 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"init", "init_complete", "activate"}));
}

// A request made during a frame waits for the following frame, whichever stage made
// it: here before the services' own input stage, or after it.
class MidFrameRequester final : public ml::System {
 public:
  // At the UI's place, which runs before the services (no UI system is installed here).
  explicit MidFrameRequester(bool inInput)
      : System(ml::SystemPlace::Ui, {ml::Stage::Input, ml::Stage::Tweens}), inInput_(inInput) {}
  void OnInput() override {
    if (inInput_) Request();
  }
  void OnTweens() override {
    if (!inInput_) Request();
  }
  int completions = 0;

 private:
  // Runs once per frame through whichever stage was chosen, and asks on the first frame alone. The
  // services are looked up at that moment because they are installed after this system.
  void Request() {
    if (++frames_ != 1) return;
    ml::SceneManager::Get().GetSystem<ml::Services>().social().Initialize([this] { ++completions; },
                                                                          nullptr);
  }
  bool inInput_;
  int frames_ = 0;
};

class SocialMidFrame : public SocialSdkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SocialMidFrame, RequestCompletesOnTheFollowingFrame) {
  auto& manager = ml::SceneManager::Get();
  manager.CreateEmptyScene("T");
  auto& requester = manager.InstallSystem(std::make_unique<MidFrameRequester>(GetParam()));
  auto& social = Install(false);  // its place is after the requester's
  // The request is made inside this frame. With InInput the services' input stage still follows in
  // the same frame, and must not finish it yet.
  Step();
  EXPECT_EQ(requester.completions, 0);
  EXPECT_FALSE(social.IsInitialized());
  Step();
  EXPECT_EQ(requester.completions, 1);
  EXPECT_TRUE(social.IsInitialized());
}

INSTANTIATE_TEST_SUITE_P(Stages, SocialMidFrame, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& stage) {
                           return std::string(stage.param ? "InInput" : "InTweens");
                         });

TEST_F(SocialSdkTest, FailedStartUpStillCallsTheCompletionAndMayBeRetried) {
  ml::SceneManager::Get().CreateEmptyScene("T");
  auto& social = Install(true);
  // The completion owns heap data and retries from inside itself: the SDK must keep
  // the running callback alive while it replaces it.
  const std::string label(64, 'x');
  std::vector<std::string> seen;
  std::function<void()> onComplete;
  // The label is captured by copy and read after the retry, so it would be gone if Initialize
  // destroyed the running callback. onComplete is captured by reference because it holds nothing
  // until this assignment is done.
  onComplete = [&, label] {
    if (seen.empty()) social.Initialize(onComplete, nullptr);
    seen.push_back(label.substr(0, 1) + (social.IsInitialized() ? "+" : "-"));
  };
  social.Initialize(onComplete, nullptr);
  // First frame: init_failed, then the completion retries and notes x-. Second: the retry fails,
  // seen is no longer empty, so it notes x- and stops. Third: nothing is left to do.
  Step();
  Step();
  Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"x-", "x-"}));
  // The call is traced even though it is not counted, while the toggle leaves no trace.
  social.ActivateApp();
  social.ToggleOverlay();
  EXPECT_EQ(social.activations(), 0);
  EXPECT_FALSE(social.overlayShown());
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"init", "init_failed", "init", "init_failed", "activate"}));
}

TEST_F(SocialSdkTest, OverlayHidesAndShowsTheGame) {
  ml::SceneManager::Get().CreateEmptyScene("T");
  auto& social = Install(false);
  std::vector<bool> gameShown;
  social.Initialize(nullptr, [&](bool shown) { gameShown.push_back(shown); });
  social.ToggleOverlay();  // not started yet: no overlay
  EXPECT_TRUE(gameShown.empty());
  Step();

  social.ToggleOverlay();
  EXPECT_TRUE(social.overlayShown());
  social.ToggleOverlay();
  EXPECT_FALSE(social.overlayShown());
  // The callback is told whether the game is visible, the opposite of overlayShown: showing the
  // overlay sends false, hiding it sends true.
  EXPECT_EQ(gameShown, (std::vector<bool>{false, true}));
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"init", "init_complete", "overlay_shown", "overlay_hidden"}));
}

TEST_F(SocialSdkTest, InitializeOnceStartedOnlyReplacesTheOverlayCallback) {
  ml::SceneManager::Get().CreateEmptyScene("T");
  auto& social = Install(false);
  social.Initialize(nullptr, nullptr);
  Step();
  int completions = 0;
  std::vector<bool> gameShown;
  social.Initialize([&] { ++completions; }, [&](bool shown) { gameShown.push_back(shown); });
  Step();
  social.ToggleOverlay();
  // The second completion is not called, while its overlay callback takes over from the null one.
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(gameShown, std::vector<bool>{false});
}

}  // namespace
