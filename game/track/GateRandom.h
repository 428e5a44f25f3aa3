#pragma once
// The draws the gate set-up makes, all from the scene manager's seeded generator so a
// seed gives the same gates every run.
#include <algorithm>

#include "engine/core/SceneManager.h"

namespace game {

// Uniform over the closed interval between a and b, in whichever order they come.
inline float RandomBetween(float a, float b) {
  return ml::SceneManager::Get().random().Range(std::min(a, b), std::max(a, b));
}

// Uniform over [0, 1], both ends included.
inline float RandomFraction() {
  return RandomBetween(0.0f, 1.0f);
}

// Uniform over 0 .. count - 1.
inline int RandomIndex(int count) {
  return ml::SceneManager::Get().random().Range(0, count);
}

}  // namespace game
