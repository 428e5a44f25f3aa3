#pragma once
// Starts the social SDK with the game and pauses the game while its overlay covers it.
#include "game/core/GameClass.h"

namespace game {

class SocialStuff : public GameClass {
 public:
  // Completion of the SDK's start-up.
  void InitCallback();
  // The SDK's overlay: false while it covers the game.
  void OnHideGame(bool isGameShown);

  static void Reflect(ml::TypeBuilder<SocialStuff>& t) {
    t.Method("InitCallback", &SocialStuff::InitCallback)
        .Method("OnHideGame", &SocialStuff::OnHideGame);
  }

 protected:
  void OnCreate() override;

 private:
  static void PauseForOverlay(bool isGameShown);
};

}  // namespace game
