#pragma once
// Keys for trying the game by hand: O shows and hides the social SDK's overlay (the
// game pauses under it). Runs in the input stage, after the touch service.
#include "engine/core/System.h"

namespace app {

class DeveloperKeys final : public ml::System {
 public:
  void OnInput() override;
};

}  // namespace app
