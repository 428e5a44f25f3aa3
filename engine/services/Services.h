#pragma once
// The platform services the game reaches through the engine: the preferences
// store, haptics, analytics, the social SDK and the platform facts. One system,
// found with SceneManager::Get().GetSystem<Services>(); it lives until the scene
// manager shuts down.
#include "engine/core/System.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/PlatformInfo.h"
#include "engine/services/Preferences.h"
#include "engine/services/ServicesConfig.h"
#include "engine/services/SocialSdk.h"

namespace ml {

class Services final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::Services;
  // Reads the preferences store at once.
  explicit Services(const ServicesConfig& config);

  Preferences& preferences() { return preferences_; }
  Haptics& haptics() { return haptics_; }
  Analytics& analytics() { return analytics_; }
  SocialSdk& social() { return social_; }
  PlatformInfo& platform() { return platform_; }

  void OnInput() override;

 private:
  Preferences preferences_;
  Haptics haptics_;
  Analytics analytics_;
  SocialSdk social_;
  PlatformInfo platform_;
};

}  // namespace ml
