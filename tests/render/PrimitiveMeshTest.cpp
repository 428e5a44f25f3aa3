#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include <glm/glm.hpp>

#include "render/PrimitiveMesh.h"

namespace ml {
namespace {

struct ShapeCase {
  const char* name;
  MeshKey key;
  glm::vec3 halfExtent;  // the box the shape must fill
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class PrimitiveMeshTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveMeshTest, IsClosedOutwardFacingAndFillsItsBox) {
  const ShapeCase& c = GetParam();
  const MeshData mesh = BuildMesh(c.key);
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  glm::vec3 low(1e9f), high(-1e9f);
  for (const MeshVertex& v : mesh.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(high[axis], c.halfExtent[axis], 1e-3f) << c.name << " axis " << axis;
    EXPECT_NEAR(low[axis], -c.halfExtent[axis], 1e-3f) << c.name << " axis " << axis;
  }
  // Every triangle winds counter-clockwise seen from outside: its face normal agrees
  // with the normals of its corners. Degenerate triangles (at poles) have no say.
  int wrong = 0;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const MeshVertex& a = mesh.vertices.at(mesh.indices[i]);
    const MeshVertex& b = mesh.vertices.at(mesh.indices[i + 1]);
    const MeshVertex& d = mesh.vertices.at(mesh.indices[i + 2]);
    const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    if (glm::length(face) < 1e-7f) continue;
    if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << c.name;
  // No holes: every edge of a solid shape is met in the opposite direction by a
  // neighbour (corners compared by position, as seams repeat them).
  if (c.key.shape == MeshShape::Plane) return;
  const auto at = [](const glm::vec3& p) { return glm::ivec3(glm::round(p * 1e4f)); };
  const auto less = [](const std::pair<glm::ivec3, glm::ivec3>& a,
                       const std::pair<glm::ivec3, glm::ivec3>& b) {
    const auto key = [](const std::pair<glm::ivec3, glm::ivec3>& e) {
      return std::make_tuple(e.first.x, e.first.y, e.first.z, e.second.x, e.second.y, e.second.z);
    };
    return key(a) < key(b);
  };
  std::map<std::pair<glm::ivec3, glm::ivec3>, int, decltype(less)> edges(less);
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    glm::ivec3 p[3];
    for (int k = 0; k < 3; ++k) p[k] = at(mesh.vertices[mesh.indices[i + k]].position);
    if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) continue;
    for (int k = 0; k < 3; ++k) ++edges[{p[k], p[(k + 1) % 3]}];
  }
  int open = 0;
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (back == edges.end() || back->second != count) ++open;
  }
  EXPECT_EQ(open, 0) << c.name;
}

const ShapeCase kShapes[] = {
    {"box", {MeshShape::Box}, glm::vec3(0.5f)},
    {"box of a size", {MeshShape::Box, 16, {2.0f, 0.5f, 1.0f}}, {1.0f, 0.25f, 0.5f}},
    {"sphere", {MeshShape::Sphere, 24}, glm::vec3(0.5f)},
    {"cylinder", {MeshShape::Cylinder, 16}, glm::vec3(0.5f)},
    {"cone", {MeshShape::Cone, 12}, glm::vec3(0.5f)},
    {"plane", {MeshShape::Plane}, glm::vec3(0.5f, 0.0f, 0.5f)},
    {"capsule", {MeshShape::Capsule, 16, {1.0f, 3.0f, 1.0f}}, {0.5f, 1.5f, 0.5f}},
    {"short capsule is a sphere", {MeshShape::Capsule, 16, {1.0f, 0.4f, 1.0f}}, glm::vec3(0.5f)},
    {"rounded box", {MeshShape::RoundedBox, 16, {1.0f, 0.5f, 0.3f}, 0.1f}, {0.5f, 0.25f, 0.15f}},
    {"fully rounded box", {MeshShape::RoundedBox, 16, {0.4f, 0.4f, 0.4f}, 0.9f}, glm::vec3(0.2f)},
    {"bevelled box", {MeshShape::RoundedBox, 8, {1.0f, 0.5f, 0.3f}, 0.1f}, {0.5f, 0.25f, 0.15f}},
    {"fully bevelled box", {MeshShape::RoundedBox, 8, {0.4f, 0.4f, 0.4f}, 0.9f}, glm::vec3(0.2f)},
};

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ShapeCase>& shape) {
                           std::string name = shape.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// A shadow stand-in must throw the shadow of its shape: the same box, no more triangles,
// and still closed and outward facing (the shadow pass draws back faces only).
TEST_P(PrimitiveMeshTest, CastsItsShadowWithACoarserMeshOfTheSameSize) {
  const ShapeCase& c = GetParam();
  const MeshData shape = BuildMesh(c.key);
  const MeshData caster = BuildMesh(ShadowCasterKey(c.key));
  EXPECT_LE(caster.indices.size(), shape.indices.size()) << c.name;
  glm::vec3 low(1e9f), high(-1e9f);
  for (const MeshVertex& v : caster.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(high[axis], c.halfExtent[axis], 1e-3f) << c.name << " axis " << axis;
    EXPECT_NEAR(low[axis], -c.halfExtent[axis], 1e-3f) << c.name << " axis " << axis;
  }
}

TEST(PrimitiveMesh, ShadowStandInsKeepRoundPartsThatShowInTheShadow) {
  // Slightly rounded bricks cast as boxes; a strongly rounded shape keeps its rounding.
  const MeshKey brick{MeshShape::RoundedBox, 16, {1.0f, 0.5f, 0.6f}, 0.05f};
  EXPECT_EQ(ShadowCasterKey(brick).shape, MeshShape::Box);
  const MeshKey pillow{MeshShape::RoundedBox, 16, {1.0f, 0.5f, 0.6f}, 0.2f};
  EXPECT_EQ(ShadowCasterKey(pillow).shape, MeshShape::RoundedBox);
  // Round shapes keep at least 8 segments, a multiple of 4 (capsules split them in four).
  for (int segments : {8, 12, 16, 20, 24, 48, 64}) {
    const int coarse = ShadowCasterKey({MeshShape::Capsule, segments}).segments;
    EXPECT_GE(coarse, 8);
    EXPECT_LE(coarse, segments);
    EXPECT_EQ(coarse % 4, 0) << segments;
  }
}

TEST(PrimitiveMesh, SlightlyRoundedBoxesAreDrawnWithOneBandOfBevel) {
  // A brick's rounding is a few pixels wide: the bevel draws it whatever the detail asked.
  const MeshKey brick{MeshShape::RoundedBox, 64, {1.0f, 0.5f, 0.6f}, 0.05f};
  MeshKey bevelled = brick;
  bevelled.segments = 8;
  EXPECT_EQ(BuildMesh(brick).indices.size(), BuildMesh(bevelled).indices.size());
  // A strong rounding keeps its grid, finer with more segments.
  const MeshKey pillow{MeshShape::RoundedBox, 16, {1.0f, 0.5f, 0.6f}, 0.2f};
  MeshKey coarsePillow = pillow;
  coarsePillow.segments = 8;
  EXPECT_GT(BuildMesh(pillow).indices.size(), BuildMesh(coarsePillow).indices.size());
}

TEST(PrimitiveMesh, RoundedBoxCornersKeepTheirRadius) {
  const glm::vec3 half(0.5f, 0.25f, 0.15f);
  const float radius = 0.1f;
  const MeshData mesh = BuildMesh({MeshShape::RoundedBox, 16, half * 2.0f, radius});
  // Every point lies exactly `radius` away from the inner box the corners round.
  for (const MeshVertex& v : mesh.vertices) {
    const glm::vec3 core = glm::clamp(v.position, -(half - radius), half - radius);
    ASSERT_NEAR(glm::length(v.position - core), radius, 1e-4f);
  }
}

TEST(PrimitiveMesh, RoundShapesFollowTheirSegmentCount) {
  const size_t coarse = BuildMesh({MeshShape::Sphere, 8}).vertices.size();
  const size_t fine = BuildMesh({MeshShape::Sphere, 32}).vertices.size();
  EXPECT_LT(coarse * 4, fine);
  // Out-of-range counts are clamped rather than producing empty or huge meshes.
  EXPECT_EQ(BuildMesh({MeshShape::Sphere, 1}).vertices.size(), coarse);
  EXPECT_LT(BuildMesh({MeshShape::Sphere, 100000}).vertices.size(), 65536u);
}

}  // namespace
}  // namespace ml
