// The settings panel as shipped: the gear opens and closes it by animation, the
// switches flip the shared sound and haptics settings and show their pictures, and
// nothing reaches the preferences store before the save of the next reload.
#include <cmath>

#include "engine/anim/Animator.h"
#include "game/core/GameClass.h"
#include "game/core/Saving.h"
#include "tests/game/ShippedFixture.h"

namespace coretest {
namespace {

using game::GameClass;
using game::SettingsView;

const int kShow = ml::Animator::StringToHash("SettingsShow");
const int kHide = ml::Animator::StringToHash("SettingsHide");

class SettingsPanel : public gametest::ShippedFixture {
 protected:
  void SetUp() override {
    gametest::ShippedFixture::SetUp();
    canvas = &scene->CreateObject("Canvas");
    canvas->AddComponent<ml::Canvas>();
    scene->Activate(*canvas);
  }

  // The shipped panel under the canvas, after its first frame.
  void Build() {
    root = &Shipped("templates/hud/settings.json", canvas);
    view = root->GetComponent<SettingsView>();
    animator = root->GetComponent<ml::Animator>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(animator, nullptr);
    Step();
  }

  ml::AnimatorStateInfo State() const { return animator->GetCurrentAnimatorStateInfo(0); }
  float PanelScale() const { return root->Find("Panel")->transform().localScale().x; }
  bool Shows(const char* path) const { return root->Find(path)->activeSelf(); }

  ml::SceneObject* canvas = nullptr;
  ml::SceneObject* root = nullptr;
  SettingsView* view = nullptr;
  ml::Animator* animator = nullptr;
};

TEST_F(SettingsPanel, StartsClosedWithThePicturesOfTheSwitches) {
  struct Case {
    bool sound, haptic;
  };
  for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    GameClass::soundEnabled = c.sound;
    GameClass::hapticEnabled = c.haptic;
    Build();
    EXPECT_FALSE(view->isActive());
    EXPECT_TRUE(State().IsName("SettingsHide"));
    EXPECT_FLOAT_EQ(PanelScale(), 0.0f);
    EXPECT_EQ(Shows("Panel/Sound/On"), c.sound);
    EXPECT_EQ(Shows("Panel/Sound/Off"), !c.sound);
    EXPECT_EQ(Shows("Panel/Haptic/On"), c.haptic);
    EXPECT_EQ(Shows("Panel/Haptic/Off"), !c.haptic);
    root->scene().Destroy(*root);
    Step();
  }
}

TEST_F(SettingsPanel, AClickOnAFinishedAnimationStartsTheOtherFromItsBeginning) {
  Build();
  view->Click();
  EXPECT_TRUE(view->isActive());
  EXPECT_EQ(State().shortNameHash, kShow);
  EXPECT_FLOAT_EQ(State().normalizedTime, 0.0f);
  Step(60);  // well past the end: the time keeps counting, the click clamps it to 1
  EXPECT_GT(State().normalizedTime, 1.0f);
  EXPECT_FLOAT_EQ(PanelScale(), 1.0f);
  view->Click();
  EXPECT_FALSE(view->isActive());
  EXPECT_EQ(State().shortNameHash, kHide);
  EXPECT_FLOAT_EQ(State().normalizedTime, 0.0f);
  Step(60);
  EXPECT_FLOAT_EQ(PanelScale(), 0.0f);
}

TEST_F(SettingsPanel, AClickHalfwayReversesAtTheMirroredPointWithoutAJump) {
  Build();
  view->Click();
  Step(7);  // part of the way open
  const float t = State().normalizedTime;
  ASSERT_GT(t, 0.2f);
  ASSERT_LT(t, 0.8f);
  const float before = PanelScale();
  view->Click();
  EXPECT_FALSE(view->isActive());
  EXPECT_EQ(State().shortNameHash, kHide);
  EXPECT_NEAR(State().normalizedTime, 1.0f - t, 1e-5f);
  // The closing animation picks up at the size the opening reached; one frame later
  // the panel has shrunk by about one frame's worth, not jumped.
  Step();
  const float after = PanelScale();
  EXPECT_LT(after, before);
  EXPECT_GT(after, before - 0.25f);
  // And a third click turns it round again from the mirrored point.
  const float u = State().normalizedTime;
  view->Click();
  EXPECT_EQ(State().shortNameHash, kShow);
  EXPECT_NEAR(State().normalizedTime, 1.0f - u, 1e-5f);
}

TEST_F(SettingsPanel, SwitchingThePanelOnAgainBringsItBackClosed) {
  Build();
  view->Click();
  Step(60);
  ASSERT_FLOAT_EQ(PanelScale(), 1.0f);
  view->Show(false);
  Step();
  view->Show(true);
  EXPECT_FALSE(view->isActive());
  EXPECT_EQ(State().shortNameHash, kHide);
  EXPECT_FLOAT_EQ(State().normalizedTime, 1.0f);
  Step();
  EXPECT_FLOAT_EQ(PanelScale(), 0.0f);
  // Closed means the next click opens it.
  view->Click();
  EXPECT_TRUE(view->isActive());
  EXPECT_EQ(State().shortNameHash, kShow);
}

TEST_F(SettingsPanel, TogglesFlipTheSharedSwitchesAndWaitForTheSaveToStoreThem) {
  ml::Preferences& prefs = services->preferences();
  prefs.SetInt("SoundEnabled", 1);
  prefs.SetInt("HapticEnabled", 1);
  ASSERT_TRUE(prefs.Save());
  Build();
  std::vector<ml::HapticPattern> played;
  services->haptics().SetPlatformHook([&](ml::HapticPattern p) { played.push_back(p); });

  view->ToggleSound();
  view->ToggleHaptic();
  EXPECT_FALSE(GameClass::soundEnabled);
  EXPECT_FALSE(GameClass::hapticEnabled);
  EXPECT_FALSE(Shows("Panel/Sound/On"));
  EXPECT_TRUE(Shows("Panel/Sound/Off"));
  EXPECT_FALSE(Shows("Panel/Haptic/On"));
  EXPECT_TRUE(Shows("Panel/Haptic/Off"));
  GameClass::Haptic(game::HapticType::Strong);
  EXPECT_TRUE(played.empty()) << "haptics off takes effect at once";

  // Quitting now: what the store holds is still the old value.
  prefs.Load();
  EXPECT_EQ(prefs.GetInt("SoundEnabled", 1), 1);
  EXPECT_EQ(prefs.GetInt("HapticEnabled", 1), 1);
  // The save before a reload stores them.
  game::Saving::Save();
  prefs.Load();
  EXPECT_EQ(prefs.GetInt("SoundEnabled", 1), 0);
  EXPECT_EQ(prefs.GetInt("HapticEnabled", 1), 0);

  view->ToggleSound();
  EXPECT_TRUE(GameClass::soundEnabled);
  EXPECT_FALSE(GameClass::hapticEnabled);
  EXPECT_TRUE(Shows("Panel/Sound/On"));
  EXPECT_FALSE(Shows("Panel/Sound/Off"));
}

TEST_F(SettingsPanel, TheGearAndTheSwitchesWorkByTouch) {
  Build();
  const glm::vec2 gear = CenterOf(*root->Find("Gear"));
  TapAt(gear);
  EXPECT_TRUE(view->isActive());
  Step(30);
  const glm::vec2 sound = CenterOf(*root->Find("Panel/Sound"));
  const glm::vec2 haptic = CenterOf(*root->Find("Panel/Haptic"));
  TapAt(sound);
  EXPECT_FALSE(GameClass::soundEnabled);
  EXPECT_TRUE(GameClass::hapticEnabled);
  TapAt(haptic);
  EXPECT_FALSE(GameClass::hapticEnabled);
  TapAt(haptic);
  EXPECT_TRUE(GameClass::hapticEnabled);

  TapAt(gear);
  EXPECT_FALSE(view->isActive());
  Step(30);
  // Folded away, the switches are out of reach.
  TapAt(sound);
  TapAt(haptic);
  EXPECT_FALSE(GameClass::soundEnabled);
  EXPECT_TRUE(GameClass::hapticEnabled);
}

TEST_F(SettingsPanel, APanelWithoutAnimatorOrPicturesStillFlipsTheSwitches) {
  ml::SceneObject& bare = scene->CreateObject("Bare");
  auto& settings = bare.AddComponent<SettingsView>();
  scene->Activate(bare);
  Step();
  settings.Click();
  EXPECT_TRUE(settings.isActive());
  settings.ToggleSound();
  EXPECT_FALSE(GameClass::soundEnabled);
}

}  // namespace
}  // namespace coretest
