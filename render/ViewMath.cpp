#include "render/ViewMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace ml {

glm::mat4 ViewMatrix(const CameraView& camera) {
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), camera.position) *
                          glm::mat4_cast(glm::normalize(camera.rotation));
  return glm::inverse(world);
}

glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect) {
  const glm::mat4 perspective =
      glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip);
  // Camera space looks along +z; GL looks along -z. Flipping z alone is the mirror
  // that keeps +x on the right.
  return perspective * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}

glm::vec3 WorldToScreen(const glm::mat4& viewProjection, const glm::vec3& world, glm::vec2 screen) {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
  if (clip.w <= 1e-6f) return {0.0f, 0.0f, 2.0f};
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, ndc.z};
}

Frustum::Frustum(const glm::mat4& m) {
  // Each plane is a sum or difference of the matrix's last row and another row.
  const glm::mat4 t = glm::transpose(m);
  for (int i = 0; i < 3; ++i) {
    planes_[2 * i] = t[3] + t[i];
    planes_[2 * i + 1] = t[3] - t[i];
  }
  for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

bool Frustum::Intersects(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& p : planes_) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

glm::mat4 LightViewProjection(const glm::vec3& lightDirection, const glm::vec3& focus, float radius,
                              int mapSize) {
  const glm::vec3 dir = glm::normalize(lightDirection);
  const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float depth = radius * 4.0f;
  // The sun's turn alone, then the focus moved to the centre in whole texels.
  const glm::mat4 turn = glm::lookAt(glm::vec3(0.0f), dir, up);
  const glm::vec3 f = glm::vec3(turn * glm::vec4(focus, 1.0f));
  const float texel = 2.0f * radius / static_cast<float>(mapSize);
  const glm::vec2 snapped = glm::floor(glm::vec2(f) / texel) * texel;
  const glm::mat4 view =
      glm::translate(glm::mat4(1.0f), glm::vec3(-snapped, -f.z - depth * 0.5f)) * turn;
  const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, depth);
  return projection * view;
}

glm::mat4 ShadowViewProjection(const CameraView& camera, const glm::vec3& lightDirection,
                               int mapSize) {
  const glm::vec3 forward = glm::normalize(camera.rotation) * glm::vec3(0, 0, 1);
  float distance = 14.0f;
  if (forward.y < -0.05f) distance = std::clamp(-camera.position.y / forward.y, 4.0f, 22.0f);
  return LightViewProjection(lightDirection, camera.position + forward * distance, 18.0f, mapSize);
}

}  // namespace ml
