/*
 * Makes shake offsets from gradient noise read along a clock. Only Advance moves the clock, so
 * repeated reads within a frame agree. Each seed owns six channels, three for position and three
 * for rotation, so that the axes do not move in step.
 */
#include "engine/camera/CameraNoise.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Transform.h"

namespace ml {
namespace {

uint32_t Hash(int64_t cell, int channel) {
  auto h = static_cast<uint32_t>(cell) ^ (static_cast<uint32_t>(channel) * 0x9E3779B9u);
  h ^= static_cast<uint32_t>(static_cast<uint64_t>(cell) >> 32);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// A slope in [-1, 1] for each whole number.
double Slope(int64_t cell, int channel) {
  // The low 16 bits map 0 to -1 and 65535 to 1.
  return static_cast<double>(Hash(cell, channel) & 0xFFFFu) / 32767.5 - 1.0;
}

}  // namespace

float GradientNoise(double x, int channel) {
  const double cell = std::floor(x);
  const double f = x - cell;
  const auto i = static_cast<int64_t>(cell);
  // This curve is flat at 0 and 1, so neighbouring cells join without a kink.
  const double fade = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
  // Each slope's line is 0 at its own whole number. Slopes 1 and -1 at f = 0.5 give a = b = 0.5,
  // and the result is 1.
  const double a = Slope(i, channel) * f;
  const double b = Slope(i + 1, channel) * (f - 1.0);
  // Two slopes of at most 1 meet at no more than 0.5 in between.
  return static_cast<float>(2.0 * (a + (b - a) * fade));
}

void CameraNoise::Advance(float deltaTime) {
  // Summing scaled steps lets a change of gain alter the speed without making the noise jump.
  clock_ += static_cast<double>(deltaTime) * static_cast<double>(frequencyGain);
}

glm::vec3 CameraNoise::PositionOffset() const {
  if (amplitudeGain == 0.0f) return glm::vec3(0.0f);
  const int base = seed * 6;
  const glm::vec3 n(GradientNoise(clock_ * frequency.x, base),
                    GradientNoise(clock_ * frequency.y, base + 1),
                    GradientNoise(clock_ * frequency.z, base + 2));
  return amplitudeGain * positionAmplitude * n;
}

glm::quat CameraNoise::RotationOffset() const {
  if (amplitudeGain == 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  // Rotation follows the three position channels: seed 1 has 6 to 8 for position and 9 to 11 here.
  const int base = seed * 6 + 3;
  const glm::vec3 n(GradientNoise(clock_ * frequency.x, base),
                    GradientNoise(clock_ * frequency.y, base + 1),
                    GradientNoise(clock_ * frequency.z, base + 2));
  return EulerToQuat(amplitudeGain * rotationAmplitude * n);
}

void CameraNoise::Reflect(TypeBuilder<CameraNoise>& t) {
  t.Field("positionAmplitude", &CameraNoise::positionAmplitude)
      .Field("rotationAmplitude", &CameraNoise::rotationAmplitude)
      .Field("frequency", &CameraNoise::frequency)
      .Field("amplitudeGain", &CameraNoise::amplitudeGain)
      .Field("frequencyGain", &CameraNoise::frequencyGain)
      .Field("seed", &CameraNoise::seed)
      .Method("SetAmplitudeGain", &CameraNoise::SetAmplitudeGain)
      .Method("SetFrequencyGain", &CameraNoise::SetFrequencyGain);
}

}  // namespace ml
