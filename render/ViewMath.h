#pragma once
// The matrices of a frame. Our world is right-handed with the camera looking along its
// +z, so a plain perspective would show +x on the left of the screen. The projection
// mirrors x back (a reflection, so triangles that wind counter-clockwise in the world
// arrive clockwise on screen: the renderer culls with that winding).
#include <glm/glm.hpp>

#include "render/RenderFrame.h"

namespace ml {

glm::mat4 ViewMatrix(const CameraView& camera);
glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect);
// World point to screen pixels (y down); z is the NDC depth, > 1 or w <= 0 behind the camera.
glm::vec3 WorldToScreen(const glm::mat4& viewProjection, const glm::vec3& world, glm::vec2 screen);

// The NDC depth over the screen of the plane through `point` facing `normal`, as
// a * x + b * y + c of the pixel (x, y, y down): exact, since NDC depth is affine in
// screen position across a flat surface. `pull` moves the plane that share of its
// distance toward the eye, so that what is mounted on a surface wins over it. A plane
// seen nearly edge-on is replaced by the one facing the camera through the same point.
glm::vec3 ScreenDepthPlane(const glm::mat4& viewProjection, const CameraView& camera,
                           const glm::vec3& point, glm::vec3 normal, glm::vec2 screen, float pull);

// The part of the screen where the sky's colour is not the flat colour of its horizon:
// the pixels whose view direction points above the horizontal. The direction (from the
// eye through the far plane) is affine in normalised device coordinates, so that part is
// the screen square cut by a straight line, a convex polygon. It is widened by `margin`
// pixels of `screen`. Writes its corners in NDC, counter-clockwise, and returns how many
// (none when the view looks wholly below the horizon, at most five).
int SkyAboveHorizon(const glm::mat4& inverseViewProjection, const glm::vec3& eye, glm::vec2 screen,
                    float margin, glm::vec2 corners[5]);

// The planes of a view volume, to skip what cannot show.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  // False only when the sphere lies wholly outside.
  bool Intersects(const glm::vec3& centre, float radius) const;
  // The same for the sphere swept from `from` to `to` (a capsule), such as the space a
  // caster's shadow can fall in. Never false for a shape that touches the view; it may be
  // true for one that only passes near a corner.
  bool IntersectsSwept(const glm::vec3& from, const glm::vec3& to, float radius) const;

 private:
  glm::vec4 planes_[6];
};

// An orthographic sun's view of a square area of `radius` around `focus`, moved in whole
// shadow-map texels so that shadows hold still while the camera moves.
glm::mat4 LightViewProjection(const glm::vec3& lightDirection, const glm::vec3& focus, float radius,
                              int mapSize);
// The shadow area of a frame, fitted to what the camera sees of the ground and what stands
// on it up to a shadow distance ahead, so the map's texels are spent on the view only.
glm::mat4 ShadowViewProjection(const CameraView& camera, float aspect,
                               const glm::vec3& lightDirection, int mapSize);

}  // namespace ml
