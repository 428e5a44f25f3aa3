#pragma once
// Frame time. `deltaTime` is scaled by `timeScale`; `sceneTime` restarts at every
// scene load. The headless platform steps a fixed 1/60 s.
#include <cstdint>

namespace ml {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;

  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  double time = 0.0;          // scaled seconds since start
  double sceneTime = 0.0;     // scaled seconds since the active scene was loaded
  double unscaledTime = 0.0;  // real seconds since start
  int64_t frameCount = 0;     // frames begun so far; 0 before the first frame
  int targetFrameRate = -1;   // -1: the platform's own rate

  void Advance(float unscaledDelta) {
    unscaledDeltaTime = unscaledDelta;
    deltaTime = unscaledDelta * timeScale;
    time += deltaTime;
    sceneTime += deltaTime;
    unscaledTime += unscaledDelta;
    ++frameCount;
  }
};

}  // namespace ml
