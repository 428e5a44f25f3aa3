#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "render/ViewMath.h"

namespace ml {
namespace {

constexpr glm::vec2 kScreen(540.0f, 960.0f);

glm::mat4 ViewProjection(const CameraView& camera) {
  return ProjectionMatrix(camera, kScreen.x / kScreen.y) * ViewMatrix(camera);
}

TEST(ViewMath, PlusXIsOnTheRightOfTheScreenAndUpIsUp) {
  struct Case {
    glm::vec3 eulerDegrees;  // the camera's turn
    glm::vec3 ahead;         // a point in front of it
    glm::vec3 right;         // the camera's own right in the world
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 5}, {1, 0, 0}},
      {{0, 90, 0}, {5, 0, 0}, {0, 0, -1}},  // a positive yaw turns +z toward +x
      {{20, 0, 0}, {0, -1.81985f, 5}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    CameraView camera;
    camera.position = glm::vec3(0.0f);
    camera.rotation = EulerToQuat(c.eulerDegrees);
    const glm::mat4 vp = ViewProjection(camera);
    const glm::vec3 centre = WorldToScreen(vp, c.ahead, kScreen);
    const glm::vec3 toRight = WorldToScreen(vp, c.ahead + c.right, kScreen);
    const glm::vec3 above =
        WorldToScreen(vp, c.ahead + camera.rotation * glm::vec3(0, 1, 0), kScreen);
    EXPECT_NEAR(centre.x, kScreen.x / 2, 1.0f);
    EXPECT_NEAR(centre.y, kScreen.y / 2, 1.0f);
    EXPECT_GT(toRight.x, centre.x + 10.0f);
    EXPECT_LT(above.y, centre.y - 10.0f);  // screen y grows downward
    EXPECT_GT(centre.z, -1.0f);
    EXPECT_LT(centre.z, 1.0f);
  }
}

TEST(ViewMath, OutwardFacesArriveClockwiseOnScreen) {
  // A triangle facing the camera (normal -z, toward a camera looking along +z) winds
  // counter-clockwise seen from its front. After the mirroring projection it must be
  // clockwise in normalised device coordinates (y up), which is what the renderer culls.
  CameraView camera;
  camera.position = glm::vec3(0.0f);
  const glm::mat4 vp = ViewProjection(camera);
  const glm::vec3 a(0, 0, 5), b(-1, 0, 5), c(0, 1, 5);
  ASSERT_LT(glm::cross(b - a, c - a).z, 0.0f);  // faces -z
  const auto ndc = [&](glm::vec3 p) {
    const glm::vec4 clip = vp * glm::vec4(p, 1.0f);
    return glm::vec2(clip) / clip.w;
  };
  const glm::vec2 pa = ndc(a), pb = ndc(b), pc = ndc(c);
  const float signedArea = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
  EXPECT_LT(signedArea, 0.0f);
}

TEST(ViewMath, AScreenDepthPlaneGivesTheDepthOfThePlaneUnderEachPixel) {
  struct Case {
    glm::vec3 point, normal;
    glm::vec3 probe;  // another point of the plane, whose pixel is checked
  };
  const Case cases[] = {
      {{0, 1.5, 12}, {0, 0, 1}, {1.2f, 2.6f, 12}},  // a gate caption, upright
      {{1, 0.5, 8}, {0, 1, 0}, {-1.5f, 0.5f, 14}},  // lying on the ground
      {{-2, 2, 10}, {1, 0, 1}, {-1.0f, 2.8f, 9}},   // turned half toward the side
      {{0, 2, 10}, {1, 0, 0}, {0, 2, 10}},          // edge-on: faces the camera instead
  };
  CameraView camera;
  camera.position = {0.0f, 5.0f, -7.0f};
  camera.rotation = EulerToQuat({24.0f, 0.0f, 0.0f});
  const glm::mat4 vp = ViewProjection(camera);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe.x);
    const glm::vec3 plane = ScreenDepthPlane(vp, camera, c.point, c.normal, kScreen, 0.0f);
    for (const glm::vec3& p : {c.point, c.probe}) {
      const glm::vec3 pixel = WorldToScreen(vp, p, kScreen);
      EXPECT_NEAR(plane.x * pixel.x + plane.y * pixel.y + plane.z, pixel.z, 2e-5f);
    }
  }
  // Pulled toward the eye, the plane lies in front of the surface it stands on.
  const glm::vec3 pulled = ScreenDepthPlane(vp, camera, {0, 1.5f, 12}, {0, 0, 1}, kScreen, 0.01f);
  const glm::vec3 pixel = WorldToScreen(vp, {0, 1.5f, 12}, kScreen);
  EXPECT_LT(pulled.x * pixel.x + pulled.y * pixel.y + pulled.z, pixel.z - 1e-5f);
}

TEST(ViewMath, BehindTheCameraIsMarked) {
  CameraView camera;
  camera.position = glm::vec3(0.0f);
  const glm::vec3 behind = WorldToScreen(ViewProjection(camera), {0, 0, -5}, kScreen);
  EXPECT_GT(behind.z, 1.0f);
}

TEST(ViewMath, ShadowAreaCoversTheFocusAndHoldsStill) {
  const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
  const glm::vec3 focus(3.0f, 0.0f, 12.0f);
  const glm::mat4 light = LightViewProjection(sun, focus, 10.0f, 1024);
  for (const glm::vec3 offset : {glm::vec3(0), glm::vec3(9, 0, 0), glm::vec3(0, 3, -9)}) {
    const glm::vec4 p = light * glm::vec4(focus + offset, 1.0f);
    EXPECT_LE(std::abs(p.x), 1.0f);
    EXPECT_LE(std::abs(p.y), 1.0f);
    EXPECT_GT(p.z, -1.0f);
    EXPECT_LT(p.z, 1.0f);
  }
  // A small move of the focus moves the map by whole texels or not at all, so edges
  // do not crawl while the camera glides.
  const glm::mat4 moved =
      LightViewProjection(sun, focus + glm::vec3(0.0013f, 0, 0.0007f), 10.0f, 1024);
  const glm::vec4 before = light * glm::vec4(0, 0, 0, 1);
  const glm::vec4 after = moved * glm::vec4(0, 0, 0, 1);
  const float texel = 2.0f / 1024.0f;
  const float shift = (after.x - before.x) / texel;
  EXPECT_NEAR(shift, std::round(shift), 1e-2f);
}

}  // namespace
}  // namespace ml

namespace ml {
namespace {

TEST(ViewMath, FrustumKeepsWhatTouchesTheViewOnly) {
  CameraView camera;
  camera.position = glm::vec3(0.0f);
  const Frustum view(ProjectionMatrix(camera, 0.5625f) * ViewMatrix(camera));
  struct Case {
    glm::vec3 centre;
    float radius;
    bool seen;
  };
  const Case cases[] = {
      {{0, 0, 10}, 0.5f, true},      // straight ahead
      {{0, 0, -10}, 0.5f, false},    // behind
      {{30, 0, 10}, 0.5f, false},    // far to the side
      {{30, 0, 10}, 30.0f, true},    // a big one reaching into view
      {{0, 0, 400}, 1.0f, false},    // past the far plane
      {{0, 0, 0.05f}, 0.01f, false}  // nearer than the near plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.Intersects(c.centre, c.radius), c.seen)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z;
  }
}

TEST(ViewMath, ShadowAreaFitsTheGroundInViewAndHoldsStill) {
  // A runner's camera: above and behind, looking down the track.
  CameraView camera;
  camera.position = {0.0f, 3.7f, -5.6f};
  camera.rotation = glm::quat(glm::radians(glm::vec3(23.0f, 0.0f, 0.0f)));
  const float aspect = 540.0f / 960.0f;
  const glm::vec3 sun = glm::normalize(glm::vec3(0.5f, -0.7f, 0.5f));
  const glm::mat4 light = ShadowViewProjection(camera, aspect, sun, 1024);
  const glm::mat4 view = ViewProjection(camera);
  const auto inMap = [&](const glm::vec3& p) {
    const glm::vec4 q = light * glm::vec4(p, 1.0f);
    return std::abs(q.x) <= 1.0f && std::abs(q.y) <= 1.0f && std::abs(q.z) <= 1.0f;
  };
  // Ground and what stands on it, wherever the camera sees it up to the shadow distance.
  int seen = 0;
  for (float z = -3.0f; z <= 24.0f; z += 1.5f) {
    for (float x = -12.0f; x <= 12.0f; x += 1.5f) {
      for (float y : {0.0f, 2.0f}) {
        const glm::vec3 screen = WorldToScreen(view, {x, y, z}, kScreen);
        const bool visible = screen.z < 1.0f && screen.x >= 0.0f && screen.x <= kScreen.x &&
                             screen.y >= 0.0f && screen.y <= kScreen.y;
        if (!visible) continue;
        ++seen;
        EXPECT_TRUE(inMap({x, y, z})) << x << "," << y << "," << z;
      }
    }
  }
  EXPECT_GT(seen, 50);
  // The map is not spent behind the camera or far down the track.
  EXPECT_FALSE(inMap({0.0f, 0.0f, -12.0f}));
  EXPECT_FALSE(inMap({0.0f, 0.0f, 60.0f}));
  // Gliding a little moves the map by whole texels (it holds still under the camera), in
  // both directions of the map.
  CameraView moved = camera;
  moved.position += glm::vec3(0.0013f, 0.0f, 0.0931f);
  const glm::mat4 after = ShadowViewProjection(moved, aspect, sun, 1024);
  const glm::vec4 a = light * glm::vec4(0, 0, 0, 1), b = after * glm::vec4(0, 0, 0, 1);
  for (int axis = 0; axis < 2; ++axis) {
    const float texel = 2.0f / 1024.0f;
    const float shift = (b[axis] - a[axis]) / texel;
    EXPECT_NEAR(shift, std::round(shift), 1e-2f) << axis;
  }
}

TEST(ViewMath, ASweptSphereIsSeenWhereAnyPartOfItsPathIs) {
  CameraView camera;
  camera.position = glm::vec3(0.0f);
  const Frustum view(ProjectionMatrix(camera, 0.5625f) * ViewMatrix(camera));
  // From behind the camera into the view, and past it on one side.
  EXPECT_TRUE(view.IntersectsSwept({0, 0, -10}, {0, 0, 10}, 0.5f));
  EXPECT_TRUE(view.IntersectsSwept({-30, 0, 10}, {30, 0, 10}, 0.5f));
  // Wholly behind, or wholly beside the view.
  EXPECT_FALSE(view.IntersectsSwept({0, 0, -10}, {0, 0, -2}, 0.5f));
  EXPECT_FALSE(view.IntersectsSwept({30, 0, 10}, {40, -5, 20}, 0.5f));
  // Standing still it is the plain sphere test.
  EXPECT_EQ(view.IntersectsSwept({0, 0, 10}, {0, 0, 10}, 0.5f), view.Intersects({0, 0, 10}, 0.5f));
}

// Whether NDC point p lies inside the convex polygon (either winding).
bool Inside(const glm::vec2* corners, int count, glm::vec2 p) {
  float sign = 0.0f;
  for (int i = 0; i < count; ++i) {
    const glm::vec2 a = corners[i], b = corners[(i + 1) % count];
    const float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (std::fabs(side) < 1e-6f) continue;
    if (sign == 0.0f) sign = side;
    if (side * sign < 0.0f) return false;
  }
  return true;
}

TEST(ViewMath, TheSkyIsDrawnWhereverItLooksAboveTheHorizonAndLittleElse) {
  struct Case {
    const char* what;
    glm::vec3 eulerDegrees;
    float share;  // of the screen the polygon covers, roughly
  };
  const Case cases[] = {
      {"looking level: the upper half", {0, 0, 0}, 0.5f},
      {"looking down at the track", {25, 0, 0}, 0.1f},
      {"looking steeply down: none", {70, 0, 0}, 0.0f},
      {"looking up: all of it", {-70, 0, 0}, 1.0f},
      {"rolled: a slanted cut", {10, 30, 25}, -1.0f},
  };
  for (const Case& c : cases) {
    CameraView camera;
    camera.position = {1.0f, 4.0f, -3.0f};
    camera.rotation = EulerToQuat(c.eulerDegrees);
    const glm::mat4 inverse = glm::inverse(ViewProjection(camera));
    glm::vec2 corners[5];
    const int count = SkyAboveHorizon(inverse, camera.position, kScreen, 2.0f, corners);
    ASSERT_LE(count, 5) << c.what;
    int above = 0, covered = 0, samples = 0;
    for (float y = -0.99f; y < 1.0f; y += 0.02f) {
      for (float x = -0.99f; x < 1.0f; x += 0.02f) {
        const glm::vec4 far = inverse * glm::vec4(x, y, 1.0f, 1.0f);
        const bool up = far.y - camera.position.y * far.w > 0.0f;
        const bool inside = count >= 3 && Inside(corners, count, {x, y});
        if (up) {
          EXPECT_TRUE(inside) << c.what << " misses the sky at " << x << ", " << y;
        }
        above += up;
        covered += inside;
        ++samples;
      }
    }
    // The margin is two pixels: the polygon covers hardly more than the sky does.
    EXPECT_LE(covered, above + 2 * 100 * 2) << c.what;
    if (c.share >= 0.0f) {
      EXPECT_NEAR(static_cast<float>(covered) / static_cast<float>(samples), c.share, 0.1f)
          << c.what;
    }
  }
}

}  // namespace
}  // namespace ml
