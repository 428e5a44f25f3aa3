/*
 * Covers the installation of the services as one engine system, and haptic playback. A
 * ServicesConfig decides the platform flags, the preference backend and whether an analytics file
 * is written; installing Services applies it and loads the preferences at once. The scene manager
 * owns the result and gives it out until Shutdown. The haptics tests need no installation: they
 * build Haptics directly and compare the trace with what the platform hook receives.
 */
#include "engine/services/Services.h"

#include <gtest/gtest.h>

#include "engine/services/FilePreferencesBackend.h"
#include "tests/engine/services/ServicesFixture.h"

namespace {

using support::WriteText;

class ServicesInstallTest : public servicestest::ServicesTest {};

TEST_F(ServicesInstallTest, IsFoundAsASystemAndGoneAfterShutdown) {
  ml::ServicesConfig config;
  config.writeAnalyticsFile = false;
  config.platform.isAndroid = true;
  config.platform.isEditor = true;
  config.platform.targetPlatform = "web";
  auto& manager = ml::SceneManager::Get();
  ml::Services& services = manager.InstallSystem(std::make_unique<ml::Services>(config));
  EXPECT_EQ(&manager.GetSystem<ml::Services>(), &services);
  EXPECT_TRUE(services.platform().isAndroid);
  EXPECT_TRUE(services.platform().isEditor);
  EXPECT_EQ(services.platform().targetPlatform, "web");

  // The services hold process-wide state: a second set is a mistake, not a getter.
  EXPECT_THROW(manager.InstallSystem(std::make_unique<ml::Services>(config)), std::logic_error);
  // The failed install must leave the first set in place, found at the same address.
  EXPECT_EQ(&manager.GetSystem<ml::Services>(), &services);

  manager.Shutdown();
  // FindSystem reports absence with null, GetSystem with an exception. The services reference must
  // not be used from here on.
  EXPECT_EQ(manager.FindSystem<ml::Services>(), nullptr);
  EXPECT_THROW(manager.GetSystem<ml::Services>(), std::logic_error);
}

TEST_F(ServicesInstallTest, ReadsTheStoreAtInstall) {
  const auto file = folder / "chosen.json";
  WriteText(file, R"({"LevelN": 4})");
  ml::ServicesConfig config;
  config.prefsFile = file;
  config.writeAnalyticsFile = false;
  auto& services = ml::SceneManager::Get().InstallSystem(std::make_unique<ml::Services>(config));
  // No Load call appears here: installing has already read the file, and the trace holds exactly
  // one load.
  EXPECT_EQ(services.preferences().GetInt("LevelN"), 4);
  const auto loaded = trace.Events("prefs_loaded");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]["values"], (nlohmann::json{{"LevelN", 4}}));
}

TEST_F(ServicesInstallTest, DefaultStoreLivesInTheUserDataFolder) {
  ml::ServicesConfig config;
  config.writeAnalyticsFile = false;
  auto& services = ml::SceneManager::Get().InstallSystem(std::make_unique<ml::Services>(config));
  // The pointer form of dynamic_cast gives null for another backend type, and the assertion then
  // stops the test before the pointer is used.
  auto* file = dynamic_cast<ml::FilePreferencesBackend*>(&services.preferences().backend());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->file(), folder / "morphlane" / "prefs.json");
}

TEST_F(ServicesInstallTest, AnotherBackendReplacesTheFile) {
  struct Fixed final : ml::PreferencesBackend {
    std::optional<std::string> Read() override { return R"({"SoundEnabled": 0})"; }
    bool Write(const std::string&) override { return true; }
    std::string Describe() const override { return "fixed"; }
  };
  ml::ServicesConfig config;
  config.writeAnalyticsFile = false;
  config.prefsBackend = [] { return std::make_unique<Fixed>(); };
  auto& services = ml::SceneManager::Get().InstallSystem(std::make_unique<ml::Services>(config));
  // The stored 0 differs from the fallback 1, so the value must have come from the replacement
  // backend.
  EXPECT_EQ(services.preferences().GetInt("SoundEnabled", 1), 0);
}

class HapticsTest : public servicestest::ServicesTest {};

TEST_F(HapticsTest, EachPatternIsTracedAndReachesThePlatform) {
  ml::Haptics haptics;
  std::vector<ml::HapticPattern> played;
  haptics.SetPlatformHook([&](ml::HapticPattern p) { played.push_back(p); });
  const std::vector<std::pair<ml::HapticPattern, std::string>> cases = {
      {ml::HapticPattern::LightImpact, "light"},
      {ml::HapticPattern::MediumImpact, "medium"},
      {ml::HapticPattern::HeavyImpact, "heavy"},
      {ml::HapticPattern::Success, "success"},
      {ml::HapticPattern::Failure, "failure"}};
  // Played in list order, so index i of the trace and of played both belong to cases[i].
  for (const auto& [pattern, name] : cases) haptics.Play(pattern);

  const auto events = trace.Events("haptic");
  ASSERT_EQ(events.size(), cases.size());
  ASSERT_EQ(played.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(events[i]["pattern"], cases[i].second);
    EXPECT_EQ(played[i], cases[i].first);
  }
}

TEST_F(HapticsTest, UnknownPatternPlaysNothingAndNoHookIsFine) {
  ml::Haptics haptics;
  haptics.Play(ml::HapticPattern::Success);  // no platform hook set
  int calls = 0;
  haptics.SetPlatformHook([&](ml::HapticPattern) { ++calls; });
  // 9 is none of the five patterns listed in the test above. It reaches neither the hook nor the
  // trace, whose single event comes from the earlier Success.
  haptics.Play(static_cast<ml::HapticPattern>(9));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(trace.Events("haptic").size(), 1u);
}

}  // namespace
