/*
 * Checks how lists of meshes and UI items become the data the renderers draw from. BuildBatches
 * reorders the mesh list in place and describes it as ranges, so the tests read the batches and
 * the reordered list together. AssignShading writes the flags that BuildBatches sorts by, so flags
 * have to be set before batching. BuildUiVertices turns each shape with an area into four
 * vertices, in list order.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "render/FontAtlas.h"
#include "render/UiRenderer.h"
#include "render/WorldRenderer.h"

namespace ml {
namespace {

// There is no turn or scale, so model[3], the translation column, holds the position and a mesh
// can be recognised by its z after sorting.
MeshInstance At(MeshShape shape, glm::vec3 position, bool casts = true, bool transparent = false) {
  MeshInstance m;
  m.key.shape = shape;
  m.model = glm::translate(glm::mat4(1.0f), position);
  m.castShadows = casts;
  m.transparent = transparent;
  return m;
}

TEST(BuildBatches, OneBatchPerMeshWithCastersFirstAndGlassLast) {
  // The kinds are interleaved, so input order alone cannot give the expected result. Opaque boxes
  // sit at z 1, 4 and 6, spheres at 2 and 5, glass boxes at 3 and 9: three groups.
  std::vector<MeshInstance> meshes = {
      At(MeshShape::Box, {0, 0, 1}, false),
      At(MeshShape::Sphere, {0, 0, 2}),
      At(MeshShape::Box, {0, 0, 3}, false, true),
      At(MeshShape::Box, {0, 0, 4}),
      At(MeshShape::Box, {0, 0, 9}, false, true),
      At(MeshShape::Sphere, {0, 0, 5}),
      At(MeshShape::Box, {0, 0, 6}),
  };
  std::vector<MeshBatch> batches;
  BuildBatches(meshes, glm::vec3(0.0f), batches);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].key.shape, MeshShape::Box);
  EXPECT_EQ(batches[0].count, 3);
  EXPECT_EQ(batches[0].casters, 2);
  // Casters fill the front of the range, so the shadow pass can draw them as one run. The box at z
  // 1 casts nothing and moves from index 0 to index 2.
  EXPECT_TRUE(meshes[0].castShadows && meshes[1].castShadows && !meshes[2].castShadows);
  EXPECT_EQ(batches[1].key.shape, MeshShape::Sphere);
  EXPECT_EQ(batches[1].count, 2);
  EXPECT_TRUE(batches[2].transparent);
  EXPECT_EQ(batches[2].casters, 0);
  // Glass is drawn from the far one to the near one.
  EXPECT_EQ(meshes[batches[2].first].model[3].z, 9.0f);
  EXPECT_EQ(meshes[batches[2].first + 1].model[3].z, 3.0f);
}

TEST(BuildBatches, CastersOutOfViewComeFirstForTheShadowPassOnly) {
  MeshInstance hidden = At(MeshShape::Box, {0, 0, -3});
  hidden.visible = false;
  // The sorted order is z -3, 2, 1: hidden caster, visible caster, then the visible mesh without a
  // shadow. The visible caster sits in the middle because both passes need it.
  std::vector<MeshInstance> meshes = {At(MeshShape::Box, {0, 0, 1}, false), hidden,
                                      At(MeshShape::Box, {0, 0, 2})};
  std::vector<MeshBatch> batches;
  BuildBatches(meshes, glm::vec3(0.0f), batches);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].casters, 2);  // the shadow pass draws [0, 2)
  EXPECT_EQ(batches[0].hidden, 1);   // the camera pass draws [1, 3)
  EXPECT_FALSE(meshes[0].visible);
  EXPECT_TRUE(meshes[1].visible && meshes[1].castShadows);
  EXPECT_FALSE(meshes[2].castShadows);
}

TEST(BuildBatches, ABrickWallIsOneBatch) {
  std::vector<MeshInstance> meshes;
  // i / 8 is an integer division, so the last brick, 59, lands in column 3 of row 7. Only the
  // model matrix differs between bricks; with equal keys they can share a batch.
  for (int i = 0; i < 60; ++i) {
    MeshInstance brick =
        At(MeshShape::RoundedBox, {static_cast<float>(i % 8), static_cast<float>(i / 8), 20});
    brick.key.extent = {1.0f, 0.5f, 0.6f};
    brick.key.radius = 0.1f;
    meshes.push_back(brick);
  }
  std::vector<MeshBatch> batches;
  BuildBatches(meshes, glm::vec3(0.0f), batches);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].count, 60);
}

TEST(AssignShading, EachSurfaceGetsOnlyThePartsItsPixelsNeed) {
  LightSetup light;
  EnvironmentSetup fog;
  fog.fog = true;
  struct Case {
    const char* what;
    bool unlit, transparent, receives, reachesFog;
    float smoothness;
    uint8_t shading;
  };
  using namespace Shading;
  const Case cases[] = {
      {"a shiny lit surface in the fog", false, false, true, true, 0.6f,
       kLit | kShadow | kHighlight | kFog},
      {"a rough one has no highlight", false, false, true, true, 0.1f, kLit | kShadow | kFog},
      {"out of the shadow area, no lookup", false, false, false, true, 0.6f,
       kLit | kHighlight | kFog},
      {"short of the fog", false, false, true, false, 0.6f, kLit | kShadow | kHighlight},
      {"glass takes no shadow", false, true, true, false, 0.8f, kLit | kHighlight},
      {"unlit is its colour, fogged", true, false, true, true, 0.8f, kFog},
  };
  // The scene is the same for each case, so the flags differ through the mesh alone. A smoothness
  // of 0.6 earns a highlight and 0.1 does not. Glass receives shadows by its own setting yet gets
  // no kShadow, and unlit drops everything but fog.
  for (const Case& c : cases) {
    MeshInstance m;
    m.unlit = c.unlit;
    m.transparent = c.transparent;
    m.receiveShadows = c.receives;
    m.reachesFog = c.reachesFog;
    m.smoothness = c.smoothness;
    std::vector<MeshInstance> meshes = {m};
    AssignShading(meshes, light, fog);
    EXPECT_EQ(meshes[0].shading, c.shading) << c.what;
  }
  // No fog in the scene, or no shadows from the sun: nobody pays for them.
  MeshInstance m;
  m.smoothness = 0.6f;
  std::vector<MeshInstance> meshes = {m};
  light.castShadows = false;
  AssignShading(meshes, light, EnvironmentSetup{});
  EXPECT_EQ(meshes[0].shading, kLit | kHighlight);
}

TEST(BuildBatches, EqualShadingsAreNeighboursWithinAGroup) {
  std::vector<MeshInstance> meshes;
  for (int i = 0; i < 6; ++i) {
    MeshInstance m = At(MeshShape::Box, {0, 0, static_cast<float>(i)}, false);
    // `|` binds tighter than `?:`, so even meshes get both flags and odd ones only kLit. The
    // nearest mesh, z 0, has fog, so sorting by distance alone would put it first.
    m.shading = i % 2 ? Shading::kLit : Shading::kLit | Shading::kFog;
    meshes.push_back(m);
  }
  std::vector<MeshBatch> batches;
  BuildBatches(meshes, glm::vec3(0.0f), batches);
  ASSERT_EQ(batches.size(), 1u);
  // Two runs, so two draws, each near to far.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(meshes[i].shading, i < 3 ? Shading::kLit : Shading::kLit | Shading::kFog);
  }
  // The kLit run holds z 1, 3 and 5, so this compares 1 with 3.
  EXPECT_LT(meshes[0].model[3].z, meshes[1].model[3].z);
}

UiItem Shape(glm::vec2 min, glm::vec2 max) {
  UiItem item;
  item.min = min;
  item.max = max;
  return item;
}

TEST(BuildUiVertices, ShapesAreQuadsInListOrder) {
  FontAtlas noFont;
  std::vector<GlyphQuad> scratch;
  std::vector<UiVertex> vertices;
  UiItem gradient = Shape({10, 20}, {110, 70});
  gradient.color = {1, 0, 0, 1};
  gradient.bottomColor = {0, 0, 1, 1};
  UiItem round = Shape({0, 0}, {50, 50});
  round.shape = UiShapeKind::Ellipse;
  UiItem text;
  text.kind = UiItemKind::Text;
  text.text = "skipped without a font";
  // Vertices 0 to 3 belong to the gradient and 4 to 7 to the ellipse. The last shape has height
  // but no width.
  BuildUiVertices({gradient, round, text, Shape({5, 5}, {5, 9})}, noFont, scratch, vertices);
  ASSERT_EQ(vertices.size(), 8u);  // the text needs a font; the empty shape draws nothing
  EXPECT_EQ(vertices[0].position, glm::vec2(10, 20));
  // Corners run from the top left through the top right, so 2 is the bottom right and 3 the bottom
  // left, which takes the bottom colour.
  EXPECT_EQ(vertices[2].position, glm::vec2(110, 70));
  EXPECT_EQ(vertices[0].color, gradient.color);
  EXPECT_EQ(vertices[3].color, gradient.bottomColor);
  // The centre is (60, 45), and (10, 20) minus that is (-50, -25).
  EXPECT_EQ(vertices[0].local, glm::vec2(-50, -25));  // pixels from the centre
  EXPECT_EQ(vertices[0].shape.x, 0.0f);
  EXPECT_EQ(vertices[4].shape.x, 1.0f);  // the ellipse
}

TEST(BuildUiVertices, TurnsAboutTheCentreCounterClockwiseAsSeen) {
  FontAtlas noFont;
  std::vector<GlyphQuad> scratch;
  std::vector<UiVertex> vertices;
  UiItem item = Shape({0, 0}, {100, 20});
  item.rotation = 90.0f;
  BuildUiVertices({item}, noFont, scratch, vertices);
  ASSERT_EQ(vertices.size(), 4u);
  // The right end of a bar turned a quarter counter-clockwise points up (y down).
  const glm::vec2 topRight = vertices[1].position;
  // The centre is (50, 10), so the top right corner lies at (50, -10) from it. With y down, the
  // quarter turn maps (x, y) to (y, -x), giving (-10, -50), and adding the centre gives (40, -40).
  EXPECT_NEAR(topRight.x, 40.0f, 1e-3f);
  EXPECT_NEAR(topRight.y, -40.0f, 1e-3f);
}

}  // namespace
}  // namespace ml
