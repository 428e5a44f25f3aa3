#pragma once
// A bot that plays through the real input layer, as a finger would: it taps buttons
// where they are on the screen, drags to steer, and taps quickly when there is nothing
// to press (which starts a run and throws punches in a duel). It has its own seeded
// random source, so it never changes the game's own random numbers. In a level's lobby
// it picks and presses play first (LobbyBot).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/LobbyBot.h"
#include "engine/core/Random.h"

namespace app {

class Autoplay {
 public:
  // `picks`: the body parameters to pick in the lobby; empty lets the bot choose.
  explicit Autoplay(unsigned long long seed, std::vector<std::string> picks = {})
      : random_(seed ^ 0xB07B07ull), lobby_(seed, std::move(picks)) {}
  // Feeds the touch service what the finger does before the next frame.
  void BeforeFrame();

 private:
  enum class Plan { Idle, Tap, Drag };
  bool TryTapButton();
  void StartDrag();
  void StartTap(glm::vec2 point);

  ml::Random random_;
  LobbyBot lobby_;
  Plan plan_ = Plan::Idle;
  int framesLeft_ = 0;
  int cooldown_ = 30;
  glm::vec2 point_{0.0f};
  float dragTime_ = 0.0f;
  float dragAmplitude_ = 0.0f;
};

}  // namespace app
