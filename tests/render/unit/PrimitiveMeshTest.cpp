/*
 * Builds meshes from shape keys and checks their geometry rather than exact vertex lists, so a
 * shape may be tessellated differently and still pass. One parameterised test runs over a table of
 * shapes and checks unit normals, extents and winding; two plain tests cover the corner radius of
 * a rounded box and the effect of the segment count. A new table row gets all the parameterised
 * checks without further code.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <glm/glm.hpp>

#include "render/PrimitiveMesh.h"

namespace ml {
namespace {

struct ShapeCase {
  const char* name;
  MeshKey key;
  glm::vec3 halfExtent;  // the box the shape must fill
};

class PrimitiveMeshTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveMeshTest, IsClosedOutwardFacingAndFillsItsBox) {
  const ShapeCase& c = GetParam();
  const MeshData mesh = BuildMesh(c.key);
  ASSERT_FALSE(mesh.indices.empty());
  // The winding loop below reads indices in threes, so a leftover index must stop the test here.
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
}

// Sizes and radii may be out of proportion: a capsule 0.4 high and 1 wide must still reach 0.5 on
// every axis, and a radius of 0.9 on a 0.4 cube must still leave half extents of 0.2.
const ShapeCase kShapes[] = {
    {"box", {MeshShape::Box}, glm::vec3(0.5f)},
    {"sphere", {MeshShape::Sphere, 24}, glm::vec3(0.5f)},
    {"cylinder", {MeshShape::Cylinder, 16}, glm::vec3(0.5f)},
    {"cone", {MeshShape::Cone, 12}, glm::vec3(0.5f)},
    {"plane", {MeshShape::Plane}, glm::vec3(0.5f, 0.0f, 0.5f)},
    {"capsule", {MeshShape::Capsule, 16, {1.0f, 3.0f, 1.0f}}, {0.5f, 1.5f, 0.5f}},
    {"short capsule is a sphere", {MeshShape::Capsule, 16, {1.0f, 0.4f, 1.0f}}, glm::vec3(0.5f)},
    {"rounded box", {MeshShape::RoundedBox, 16, {1.0f, 0.5f, 0.3f}, 0.1f}, {0.5f, 0.25f, 0.15f}},
    {"fully rounded box", {MeshShape::RoundedBox, 16, {0.4f, 0.4f, 0.4f}, 0.9f}, glm::vec3(0.2f)},
};

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ShapeCase>& shape) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique within the suite; "rounded box" becomes
                           // "rounded_box".
                           std::string name = shape.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(PrimitiveMesh, RoundedBoxCornersKeepTheirRadius) {
  const glm::vec3 half(0.5f, 0.25f, 0.15f);
  const float radius = 0.1f;
  const MeshData mesh = BuildMesh({MeshShape::RoundedBox, 16, half * 2.0f, radius});
  // Every point lies exactly `radius` away from the inner box the corners round.
  for (const MeshVertex& v : mesh.vertices) {
    // The inner box has half extents (0.4, 0.15, 0.05), so a point at (0.5, 0, 0) clamps to (0.4,
    // 0, 0), which is 0.1 away.
    const glm::vec3 core = glm::clamp(v.position, -(half - radius), half - radius);
    ASSERT_NEAR(glm::length(v.position - core), radius, 1e-4f);
  }
}

TEST(PrimitiveMesh, RoundShapesFollowTheirSegmentCount) {
  const size_t coarse = BuildMesh({MeshShape::Sphere, 8}).vertices.size();
  const size_t fine = BuildMesh({MeshShape::Sphere, 32}).vertices.size();
  // Four times the segments must give more than four times the vertices, so growth in plain
  // proportion is not enough.
  EXPECT_LT(coarse * 4, fine);
  // Out-of-range counts are clamped rather than producing empty or huge meshes.
  EXPECT_EQ(BuildMesh({MeshShape::Sphere, 1}).vertices.size(), coarse);
  EXPECT_LT(BuildMesh({MeshShape::Sphere, 100000}).vertices.size(), 65536u);
}

}  // namespace
}  // namespace ml
