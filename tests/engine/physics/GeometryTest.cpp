#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/ContactPoints.h"
#include "engine/physics/Geometry.h"

namespace {

using ml::WorldShape;

const glm::quat kNoTurn(1, 0, 0, 0);

TEST(Geometry, SignedDistanceToBoxOutsideInsideAndTurned) {
  const WorldShape box = WorldShape::Box({0, 0, 0}, kNoTurn, {1, 2, 3});
  struct Case {
    glm::vec3 point;
    float distance;
    glm::vec3 normal;
  };
  const Case cases[] = {
      {{3, 0, 0}, 2, {1, 0, 0}},      // off a face
      {{0, 0, 0.5f}, -1, {1, 0, 0}},  // inside: x is the nearest face (the first of a tie)
      {{0, -1.5f, 0}, -0.5f, {0, -1, 0}},
      {{2, 3, 0}, std::sqrt(2.0f), {std::sqrt(0.5f), std::sqrt(0.5f), 0}},  // off an edge
  };
  for (const Case& c : cases) {
    const ml::SurfaceHit hit = ml::ClosestToPoint(box, c.point);
    EXPECT_NEAR(hit.distance, c.distance, 1e-5f) << c.point.x << "," << c.point.y;
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(hit.point, c.point - c.normal * c.distance), 0.0f, 1e-5f);
  }
  // A quarter turn about y puts the long z side along x.
  const WorldShape turned = WorldShape::Box({0, 0, 0}, ml::EulerToQuat({0, 90, 0}), {1, 2, 3});
  EXPECT_NEAR(ml::ClosestToPoint(turned, {4, 0, 0}).distance, 1.0f, 1e-5f);
}

TEST(Geometry, DeepestPointOfASegmentInABox) {
  const WorldShape box = WorldShape::Box({0, 0, 0}, kNoTurn, {1, 1, 1});
  // A vertical segment whose lower end dips 0.25 into the top face.
  const ml::SegmentHit hit = ml::ClosestToSegment(box, {0.2f, 0.75f, 0}, {0.2f, 3, 0});
  EXPECT_NEAR(hit.t, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.hit.distance, -0.25f, 1e-4f);
  EXPECT_NEAR(hit.hit.normal.y, 1.0f, 1e-5f);
  // A segment passing beside a corner: its nearest point is where it passes closest.
  const ml::SegmentHit beside = ml::ClosestToSegment(box, {2, -3, 2}, {2, 3, 2});
  EXPECT_NEAR(beside.t, 0.5f, 0.2f);  // anywhere level with the box is as near
  EXPECT_NEAR(beside.hit.distance, std::sqrt(2.0f), 1e-4f);
}

// The least signed distance to the shape over evenly spaced points of the segment,
// scanned again finely around the best of a coarse scan.
float SampledLeast(const WorldShape& shape, const glm::vec3& a, const glm::vec3& b) {
  auto scan = [&](float from, float to, float& best) {
    float least = 1e9f;
    for (int i = 0; i <= 2000; ++i) {
      const float t = std::clamp(from + (to - from) * static_cast<float>(i) / 2000.0f, 0.0f, 1.0f);
      const float d = ml::ClosestToPoint(shape, glm::mix(a, b, t)).distance;
      if (d < least) {
        least = d;
        best = t;
      }
    }
    return least;
  };
  float best = 0.0f;
  scan(0.0f, 1.0f, best);
  return scan(best - 0.001f, best + 0.001f, best);
}

TEST(Geometry, DeepestPointOfASegmentMatchesADenseScan) {
  const WorldShape box = WorldShape::Box({0, 1, 0}, kNoTurn, {1, 0.5f, 2});
  const WorldShape turned =
      WorldShape::Box({3, 0, -1}, ml::EulerToQuat({20, 35, -50}), {0.5f, 0.25f, 0.25f});
  struct Case {
    const char* what;
    const WorldShape& shape;
    glm::vec3 a, b;
  };
  const Case cases[] = {
      {"crossing the box", box, {-3, 1.2f, 0.3f}, {3, 0.9f, -0.2f}},
      {"crossing a corner", box, {0.5f, 2, 2}, {1.5f, 1, 1.5f}},
      {"lying along the top face", box, {-0.5f, 1.5f, -3}, {0.3f, 1.5f, 3}},
      {"parallel to a side, beside it", box, {1.4f, -2, 0}, {1.4f, 4, 0}},
      {"parallel to a side, just in", box, {0.9f, -2, 0}, {0.9f, 4, 0}},
      {"wholly inside", box, {-0.2f, 0.9f, -1}, {0.3f, 1.1f, 1.5f}},
      {"skew past an edge", box, {2, 2, -3}, {-1, 2.5f, 4}},
      {"ending in the box", box, {0, 3, 0}, {0.2f, 1.4f, 0.1f}},
      {"a single point", box, {0.3f, 2, 0.4f}, {0.3f, 2, 0.4f}},
      {"through a turned brick", turned, {2, -1, -1}, {4, 1, -1}},
      {"past a turned brick", turned, {2, 1, -3}, {4, 1.2f, 1}},
  };
  for (const Case& c : cases) {
    const ml::SegmentHit hit = ml::ClosestToSegment(c.shape, c.a, c.b);
    const float expected = SampledLeast(c.shape, c.a, c.b);
    EXPECT_NEAR(hit.hit.distance, expected, 2e-4f) << c.what;
    EXPECT_NEAR(ml::ClosestToPoint(c.shape, glm::mix(c.a, c.b, hit.t)).distance, hit.hit.distance,
                1e-6f)
        << c.what;
  }
  // Flat stretches are met in their middle: a capsule along a wall touches it halfway.
  EXPECT_NEAR(ml::ClosestToSegment(box, {1.4f, 0.5f, -1}, {1.4f, 1.5f, -1}).t, 0.5f, 1e-4f);
  EXPECT_NEAR(ml::ClosestToSegment(box, {0.9f, 1, -4}, {0.9f, 1, 4}).t, 0.5f, 1e-4f);

  ml::Random random(11);
  for (int i = 0; i < 100; ++i) {
    const glm::vec3 a(random.Range(-3.0f, 6.0f), random.Range(-2.0f, 3.0f),
                      random.Range(-4.0f, 3.0f));
    const glm::vec3 b = a + glm::vec3(random.Range(-4.0f, 4.0f), random.Range(-4.0f, 4.0f),
                                      random.Range(-4.0f, 4.0f));
    for (const WorldShape* shape : {&box, &turned}) {
      const float found = ml::ClosestToSegment(*shape, a, b).hit.distance;
      ASSERT_NEAR(found, SampledLeast(*shape, a, b), 5e-4f) << "segment " << i;
    }
  }
}

TEST(Geometry, ShapesOverlapOnlyWhenTheyInterpenetrate) {
  const WorldShape unit = WorldShape::Box({0, 0, 0}, kNoTurn, {0.5f, 0.5f, 0.5f});
  struct Case {
    const char* what;
    WorldShape other;
    bool overlaps;
  };
  const Case cases[] = {
      {"box sharing a face", WorldShape::Box({1, 0, 0}, kNoTurn, {0.5f, 0.5f, 0.5f}), false},
      {"box sunk a little", WorldShape::Box({0.99f, 0, 0}, kNoTurn, {0.5f, 0.5f, 0.5f}), true},
      // Only the turned box's own diagonal face keeps it clear.
      {"turned box clear of a corner",
       WorldShape::Box({1.2f, 1.2f, 0}, ml::EulerToQuat({0, 0, 45}), {0.5f, 0.5f, 0.5f}), false},
      {"turned box poking a corner in",
       WorldShape::Box({1.1f, 0, 0}, ml::EulerToQuat({0, 45, 0}), {0.5f, 0.5f, 0.5f}), true},
      {"sphere off a corner", WorldShape::Sphere({0.9f, 0.9f, 0.9f}, 0.6f), false},
      {"sphere on a face", WorldShape::Sphere({0, 1.05f, 0}, 0.6f), true},
      {"capsule lying across the top", WorldShape::Capsule({-3, 0.9f, 0}, {3, 0.9f, 0}, 0.5f),
       true},
      {"capsule above the top", WorldShape::Capsule({-3, 1.1f, 0}, {3, 1.1f, 0}, 0.5f), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ml::ShapesOverlap(unit, c.other), c.overlaps) << c.what;
    EXPECT_EQ(ml::ShapesOverlap(c.other, unit), c.overlaps) << c.what << " (swapped)";
  }
  EXPECT_TRUE(ml::ShapesOverlap(WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.3f),
                                WorldShape::Capsule({-1, 1, 0.5f}, {1, 1, 0.5f}, 0.3f)));
}

TEST(ContactPoints, BoxesMeetFaceOnFaceAtTheCornersAndEdgeAcrossEdgeAtOnePoint) {
  const glm::vec3 brick(0.5f, 0.25f, 0.25f);
  // A brick sunk 0.01 into the one below, and shifted along it: four corners.
  const WorldShape lower = WorldShape::Box({0, 0.25f, 0}, kNoTurn, brick);
  const WorldShape upper = WorldShape::Box({0.3f, 0.74f, 0}, kNoTurn, brick);
  std::vector<ml::ContactPoint> points;
  ml::CollideShapes(upper, lower, 0.02f, points);
  ASSERT_EQ(points.size(), 4u);
  for (const ml::ContactPoint& p : points) {
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.depth, 0.01f, 1e-4f);
    EXPECT_NEAR(std::abs(p.point.z), 0.25f, 1e-4f);
    EXPECT_TRUE(std::abs(p.point.x - 0.5f) < 1e-3f || std::abs(p.point.x + 0.2f) < 1e-3f);
  }
  // Two cubes standing on edges that cross at right angles, 0.01 into each other.
  const float edge = std::sqrt(0.5f);
  const glm::vec3 half(0.5f);
  const WorldShape ridge = WorldShape::Box({0, 0, 0}, ml::EulerToQuat({45, 0, 0}), half);
  const WorldShape rider =
      WorldShape::Box({0.1f, 2 * edge - 0.01f, 0.2f}, ml::EulerToQuat({0, 0, 45}), half);
  points.clear();
  ml::CollideShapes(rider, ridge, 0.02f, points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(glm::distance(points[0].normal, glm::vec3(0, 1, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(points[0].depth, 0.01f, 1e-4f);
  EXPECT_NEAR(glm::distance(points[0].point, glm::vec3(0.1f, edge - 0.005f, 0)), 0.0f, 1e-4f);
  // Apart by more than the margin, they make no contact.
  points.clear();
  ml::CollideShapes(
      WorldShape::Box({0.1f, 2 * edge + 0.05f, 0.2f}, ml::EulerToQuat({0, 0, 45}), half), ridge,
      0.02f, points);
  EXPECT_TRUE(points.empty());
}

TEST(ContactPoints, ABoxTurnedOnAnotherKeepsItsDeepestPointAndThreeThatSpanTheFace) {
  // A cube turned 45 degrees about the vertical on one of the same size clips to an
  // octagon; tipped a little, one of its corners sinks deepest.
  const glm::vec3 half(0.5f);
  const WorldShape lower = WorldShape::Box({0, 0, 0}, kNoTurn, half);
  const WorldShape upper = WorldShape::Box({0, 0.99f, 0}, ml::EulerToQuat({0.5f, 45, 0}), half);
  std::vector<ml::ContactPoint> points;
  ml::CollideShapes(upper, lower, 0.02f, points);
  ASSERT_EQ(points.size(), 4u);
  float deepest = 0.0f;
  for (const ml::ContactPoint& p : points) deepest = std::max(deepest, p.depth);
  // The deepest point of the overlap, by a scan of the upper cube's bottom face.
  const glm::quat turn = upper.rotation;
  float scanned = 0.0f;
  for (int i = 0; i <= 200; ++i) {
    for (int j = 0; j <= 200; ++j) {
      const glm::vec3 local(-0.5f + 0.005f * static_cast<float>(i), -0.5f,
                            -0.5f + 0.005f * static_cast<float>(j));
      const glm::vec3 p = upper.center + turn * local;
      if (std::abs(p.x) <= 0.5f && std::abs(p.z) <= 0.5f) scanned = std::max(scanned, 0.5f - p.y);
    }
  }
  EXPECT_NEAR(deepest, scanned, 1e-3f);
  // The four hold the cube over most of the octagon's area: two across each diagonal.
  float spanX = 0.0f;
  float spanZ = 0.0f;
  for (const ml::ContactPoint& p : points) {
    for (const ml::ContactPoint& q : points) {
      spanX = std::max(spanX, std::abs(p.point.x - q.point.x));
      spanZ = std::max(spanZ, std::abs(p.point.z - q.point.z));
    }
  }
  EXPECT_GT(spanX, 0.8f);
  EXPECT_GT(spanZ, 0.8f);
}

TEST(Broadphase, FindsExactlyWhatABruteForceScanFinds) {
  ml::Random random(7);
  std::vector<ml::Aabb> boxes;
  for (int i = 0; i < 400; ++i) {
    const glm::vec3 c(random.Range(-5.0f, 5.0f), random.Range(0.0f, 3.0f),
                      random.Range(0.0f, 300.0f));
    const glm::vec3 h(random.Range(0.05f, 1.5f), random.Range(0.05f, 1.5f),
                      random.Range(0.05f, 1.5f));
    boxes.push_back({c - h, c + h});
  }
  boxes.push_back({{-5, -1, -10}, {5, 0, 400}});  // a floor under everything
  ml::Broadphase broadphase;
  broadphase.Build(boxes);
  std::vector<int> found;
  for (int q = 0; q < 300; ++q) {
    if (q >= 100) {  // then boxes move between queries, some far beyond the grid
      for (int m = 0; m < 5; ++m) {
        const int i = random.Range(0, static_cast<int>(boxes.size()) - 1);
        const float reach = q >= 200 ? 600.0f : 20.0f;
        const glm::vec3 shift(random.Range(-reach, reach) * 0.05f, random.Range(-1.0f, 1.0f),
                              random.Range(-reach, reach));
        boxes[static_cast<size_t>(i)] = {boxes[static_cast<size_t>(i)].min + shift,
                                         boxes[static_cast<size_t>(i)].max + shift};
        broadphase.Move(i, boxes[static_cast<size_t>(i)]);
      }
    }
    const glm::vec3 c(random.Range(-8.0f, 8.0f), random.Range(-1.0f, 4.0f),
                      random.Range(-20.0f, 320.0f));
    const glm::vec3 h(random.Range(0.1f, 4.0f));
    const ml::Aabb query{c - h, c + h};
    broadphase.Query(query, found);
    std::vector<int> expected;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].Overlaps(query)) expected.push_back(static_cast<int>(i));
    }
    ASSERT_EQ(found, expected) << "query " << q;
  }
}

// A moved box keeps its cells while it stays within its fattened filing, and is
// refiled once it leaves it; either way a query finds it where it is and nowhere else.
TEST(Broadphase, AMovedBoxIsFoundWhereItIsWithinItsFattenedFilingAndOutOfIt) {
  const ml::Aabb still{{-1, 0, -1}, {1, 1, 1}};
  const ml::Aabb bone{{0.1f, 0, 3.1f}, {0.3f, 0.2f, 3.3f}};  // near a cell border at z = 3
  ml::Broadphase broadphase;
  broadphase.Build({still, bone, {{-10, 0, -10}, {10, 1, 10}}});
  const float m = ml::Broadphase::kFatMargin;
  struct Step {
    const char* name;
    glm::vec3 shift;  // from where the bone was built
  };
  const Step steps[] = {
      {"a first sway", {0, 0, 0.05f}},                   // fattened and filed
      {"within the fattened filing", {0, 0.1f, -0.1f}},  // across z = 3, cells kept
      {"back to where it was built", {0, 0, 0}},
      {"just out of the filing", {0, 0, 0.05f + m + 0.01f}},
      {"far along the track", {2, 0, 7}},  // other cells
      {"within the new filing", {2, 0, 7 - 0.2f}},
      {"beyond the grid", {0, 0, 40}},  // filed in the edge cells
      {"home again", {0, 0, 0}},
  };
  std::vector<int> found;
  auto meets = [&](const ml::Aabb& query) {
    broadphase.Query(query, found);
    return std::find(found.begin(), found.end(), 1) != found.end();
  };
  ml::Aabb previous = bone;
  for (const Step& step : steps) {
    const ml::Aabb moved{bone.min + step.shift, bone.max + step.shift};
    broadphase.Move(1, moved);
    EXPECT_TRUE(meets(moved)) << step.name;
    // Just beyond it, inside what its cells cover: the exact box decides.
    EXPECT_FALSE(meets({moved.max + glm::vec3(0.01f), moved.max + glm::vec3(0.02f)})) << step.name;
    if (!previous.Overlaps(moved)) {
      EXPECT_FALSE(meets(previous)) << step.name;
    }
    previous = moved;
  }
  broadphase.Query({{0.11f, 0.1f, 3.11f}, {0.12f, 0.11f, 3.12f}}, found);
  EXPECT_EQ(found, (std::vector<int>{1, 2})) << "the bone home, inside the floor";
}

}  // namespace
