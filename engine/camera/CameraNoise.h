#pragma once
// Shake of a virtual camera: smooth, deterministic gradient noise on position (in the
// camera's own axes) and rotation (degrees of pitch, yaw, roll). The profile is the
// amplitudes and base frequencies (Hz); `amplitudeGain` and `frequencyGain` scale them
// at run time. Gain 0 means no shake at all.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ml {

class CameraNoise final : public Component {
 public:
  glm::vec3 positionAmplitude{0.05f, 0.05f, 0.0f};
  glm::vec3 rotationAmplitude{0.6f, 0.6f, 0.3f};
  glm::vec3 frequency{2.0f, 2.5f, 1.5f};
  float amplitudeGain = 0.0f;
  float frequencyGain = 1.0f;
  int seed = 0;  // channels are offset by it, so two cameras do not shake alike

  void SetAmplitudeGain(float gain) { amplitudeGain = gain; }
  void SetFrequencyGain(float gain) { frequencyGain = gain; }

  // Advances the noise clock by `deltaTime` x frequencyGain.
  void Advance(float deltaTime);
  glm::vec3 PositionOffset() const;  // camera-local
  glm::quat RotationOffset() const;  // applied after the camera's rotation
  double clock() const { return clock_; }

  static void Reflect(TypeBuilder<CameraNoise>& t);

 private:
  double clock_ = 0.0;
};

// Smooth 1-D gradient noise in about [-1, 1], 0 at whole numbers; same value for the same
// input on every platform.
float GradientNoise(double x, int channel);

}  // namespace ml
