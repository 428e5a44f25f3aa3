#include "render/ViewMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

int SkyAboveHorizon(const glm::mat4& inverseViewProjection, const glm::vec3& eye, glm::vec2 screen,
                    float margin, glm::vec2 corners[5]) {
  // The direction's height at NDC (x, y): the far point (x, y, 1, 1) taken back to the
  // world, less the eye times its w, as the sky's shader works it out.
  const glm::mat4& m = inverseViewProjection;
  const auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::vec4 height = row(1) - eye.y * row(3);
  const glm::vec2 slope(height.x, height.y);
  // A margin of pixels is this much height: the slope times a pixel's size in NDC.
  const float widen =
      margin * (std::fabs(slope.x) * 2.0f / screen.x + std::fabs(slope.y) * 2.0f / screen.y);
  const float offset = height.z + height.w + widen;
  const auto above = [&](glm::vec2 p) { return glm::dot(slope, p) + offset; };
  // The screen square clipped by the line where the height is zero.
  const glm::vec2 square[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = square[i], b = square[(i + 1) % 4];
    const float ha = above(a), hb = above(b);
    if (ha >= 0.0f) corners[count++] = a;
    if ((ha >= 0.0f) != (hb >= 0.0f)) corners[count++] = a + (b - a) * (ha / (ha - hb));
  }
  return count;
}

glm::vec3 ScreenDepthPlane(const glm::mat4& viewProjection, const CameraView& camera,
                           const glm::vec3& point, glm::vec3 normal, glm::vec2 screen, float pull) {
  const glm::vec3 forward = glm::normalize(camera.rotation) * glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 toPoint = point - camera.position;
  const float distance = glm::length(toPoint);
  if (glm::length(normal) < 1e-6f || distance < 1e-6f ||
      std::fabs(glm::dot(glm::normalize(normal), toPoint / distance)) < 0.25f) {
    normal = forward;
  }
  const glm::mat4 inverse = glm::inverse(viewProjection);
  const auto unproject = [&](glm::vec2 pixel, float z) {
    const glm::vec4 p = inverse * glm::vec4(pixel.x / screen.x * 2.0f - 1.0f,
                                            1.0f - pixel.y / screen.y * 2.0f, z, 1.0f);
    return glm::vec3(p) / p.w;
  };
  // The depth where the ray through a pixel meets the plane, or the point's own depth.
  const float pointDepth = WorldToScreen(viewProjection, point, screen).z;
  const auto depthAt = [&](glm::vec2 pixel) {
    const glm::vec3 near = unproject(pixel, -1.0f);
    const glm::vec3 ray = unproject(pixel, 1.0f) - near;
    const float facing = glm::dot(normal, ray);
    if (std::fabs(facing) < 1e-9f) return pointDepth;
    const float t = glm::dot(normal, point - near) / facing;
    if (t <= 0.0f) return pointDepth;
    const glm::vec3 hit = camera.position + (near + t * ray - camera.position) * (1.0f - pull);
    return WorldToScreen(viewProjection, hit, screen).z;
  };
  const glm::vec2 centre(WorldToScreen(viewProjection, point, screen));
  constexpr float kStep = 64.0f;
  const float z0 = depthAt(centre);
  const float a = (depthAt(centre + glm::vec2(kStep, 0.0f)) - z0) / kStep;
  const float b = (depthAt(centre + glm::vec2(0.0f, kStep)) - z0) / kStep;
  return {a, b, z0 - a * centre.x - b * centre.y};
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

bool Frustum::IntersectsSwept(const glm::vec3& from, const glm::vec3& to, float radius) const {
  for (const glm::vec4& p : planes_) {
    const float a = glm::dot(glm::vec3(p), from) + p.w;
    const float b = glm::dot(glm::vec3(p), to) + p.w;
    if (std::max(a, b) < -radius) return false;
  }
  return true;
}

namespace {

// How far ahead of the camera (along its view) shadows are drawn, and how far towards the
// sun beyond what they fall on their casters are looked for.
constexpr float kShadowDistance = 30.0f;
constexpr float kCasterReach = 30.0f;
// The area's size and its turn with the camera's heading change in these steps, so that
// a camera that sways a little does not make the shadow edges crawl.
constexpr float kSizeStep = 1.0f;
constexpr float kYawStep = 15.0f;

// The sun's turn alone: its view space looks along the light, -z towards the ground, with
// `up` as near to its +y as the light allows.
glm::mat4 SunTurn(const glm::vec3& lightDirection, glm::vec3 up = glm::vec3(0, 1, 0)) {
  const glm::vec3 dir = glm::normalize(lightDirection);
  if (glm::length(glm::cross(dir, up)) < 0.3f) {
    up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  }
  return glm::lookAt(glm::vec3(0.0f), dir, up);
}

// The rectangle of `half` size around `centre` (in the sun's turned space, moved in whole
// texels), from the depth `top` (towards the sun) to `top - depth`.
glm::mat4 SunProjection(const glm::mat4& turn, glm::vec2 centre, glm::vec2 half, float top,
                        float depth, int mapSize) {
  const glm::vec2 texel = 2.0f * half / static_cast<float>(mapSize);
  const glm::vec2 snapped = glm::floor(centre / texel) * texel;
  const glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(-snapped, -top)) * turn;
  return glm::ortho(-half.x, half.x, -half.y, half.y, 0.0f, depth) * view;
}

// The corners of the part of the view that can show a shadow: from the near plane to the
// shadow distance, and between the heights `low` and `high` where the ground and what
// stands on it are. Returns how many there are (at most 32).
int ShadowedView(const CameraView& camera, float aspect, float low, float high, glm::vec3* out) {
  const glm::quat turn = glm::normalize(camera.rotation);
  const float tanY = std::tan(glm::radians(camera.fieldOfView) * 0.5f), tanX = tanY * aspect;
  glm::vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    const float z = i & 4 ? kShadowDistance : camera.nearClip;
    const glm::vec3 local((i & 1 ? 1.0f : -1.0f) * tanX * z, (i & 2 ? 1.0f : -1.0f) * tanY * z, z);
    corners[i] = camera.position + turn * local;
  }
  int count = 0;
  for (const glm::vec3& c : corners) {
    if (c.y >= low && c.y <= high) out[count++] = c;
  }
  // Where the slice's edges cross the two heights (corners differing in one bit are joined).
  for (int i = 0; i < 8; ++i) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      if (i & bit) continue;
      const glm::vec3 a = corners[i], b = corners[i | bit];
      for (const float h : {low, high}) {
        if ((a.y - h) * (b.y - h) >= 0.0f) continue;
        out[count++] = glm::mix(a, b, (h - a.y) / (b.y - a.y));
      }
    }
  }
  return count;
}

}  // namespace

glm::mat4 LightViewProjection(const glm::vec3& lightDirection, const glm::vec3& focus, float radius,
                              int mapSize) {
  const glm::mat4 turn = SunTurn(lightDirection);
  const glm::vec3 f = glm::vec3(turn * glm::vec4(focus, 1.0f));
  const float depth = radius * 4.0f;
  return SunProjection(turn, glm::vec2(f), glm::vec2(radius), f.z + depth * 0.5f, depth, mapSize);
}

glm::mat4 ShadowViewProjection(const CameraView& camera, float aspect,
                               const glm::vec3& lightDirection, int mapSize) {
  glm::vec3 points[32];
  const float high = std::max(camera.position.y, 3.0f);
  const int count = ShadowedView(camera, aspect, -1.0f, high, points);
  if (count == 0) {
    // Nothing of the ground in view (looking up at the sky): a fixed area ahead.
    const glm::vec3 forward = glm::normalize(camera.rotation) * glm::vec3(0, 0, 1);
    return LightViewProjection(lightDirection, camera.position + forward * 14.0f, 18.0f, mapSize);
  }
  // The map's up follows the camera's heading (in coarse steps, so that a swaying camera
  // does not turn it), which lines the view's ground up with the map's sides.
  const glm::vec3 forward = glm::normalize(camera.rotation) * glm::vec3(0, 0, 1);
  const float yaw = glm::radians(
      std::round(glm::degrees(std::atan2(forward.x, forward.z)) / kYawStep) * kYawStep);
  const glm::mat4 turn = SunTurn(lightDirection, glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)));
  glm::vec3 low(std::numeric_limits<float>::max()), top(-std::numeric_limits<float>::max());
  for (int i = 0; i < count; ++i) {
    const glm::vec3 p(turn * glm::vec4(points[i], 1.0f));
    low = glm::min(low, p);
    top = glm::max(top, p);
  }
  const glm::vec2 half =
      glm::ceil((glm::vec2(top) - glm::vec2(low)) * 0.5f / kSizeStep) * kSizeStep;
  const float near = top.z + kCasterReach;
  return SunProjection(turn, (glm::vec2(low) + glm::vec2(top)) * 0.5f, half, near,
                       near - low.z + 1.0f, mapSize);
}

}  // namespace ml
