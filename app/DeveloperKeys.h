#pragma once
// Keys for trying the game by hand: O shows and hides the social SDK's overlay (the
// game pauses under it). Runs in the input stage, after the touch service and the
// services.
#include "engine/core/System.h"

namespace app {

class DeveloperKeys final : public ml::System {
 public:
  static constexpr ml::SystemPlace kPlace = ml::SystemPlace::DeveloperKeys;
  DeveloperKeys() : System(kPlace, {ml::Stage::Input}) {}
  void OnInput() override;
};

}  // namespace app
