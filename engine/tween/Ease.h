#pragma once
// The easing curves a tween can follow. Each maps progress t in [0, 1] to [0, 1],
// with 0 at t = 0 and 1 at t = 1 exactly.
namespace ml {

enum class Ease {
  Linear,
  InQuad,     // t²
  OutQuad,    // 1 − (1 − t)²
  InOutQuad,  // 2t² below one half, mirrored above
  InSine,     // 1 − cos(t·π/2)
  OutSine,    // sin(t·π/2)
  InOutSine,  // (1 − cos(π·t)) / 2
};

// Progress outside [0, 1] is clamped first.
float ApplyEase(Ease ease, float t);

}  // namespace ml
