#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "render/ViewMath.h"
#include "render/WarmUpFrame.h"
#include "render/WorldRenderer.h"

namespace ml {
namespace {

// How a mesh is drawn: its program's variant, and the glass states it is drawn with.
using DrawnAs = std::tuple<int, bool, bool>;

std::set<DrawnAs> DrawnWays(std::vector<MeshInstance> meshes, const LightSetup& light,
                            const EnvironmentSetup& environment) {
  AssignShading(meshes, light, environment);
  std::set<DrawnAs> ways;
  for (const MeshInstance& m : meshes) ways.insert({m.shading, m.transparent, m.writesDepth});
  return ways;
}

// Every mesh a game frame can hold, as far as its drawing goes, under a sun with shadows
// and fog: the scene collector sets these fields from a renderer and its material.
std::vector<MeshInstance> EveryGameMesh() {
  std::vector<MeshInstance> meshes;
  for (int bits = 0; bits < 32; ++bits) {
    for (float smoothness : {0.0f, 0.2f, 0.5f, 1.0f}) {
      MeshInstance m;
      m.unlit = (bits & 1) != 0;
      m.receiveShadows = (bits & 2) != 0;
      m.transparent = (bits & 4) != 0;
      m.writesDepth = m.transparent && (bits & 8) != 0;
      m.reachesFog = (bits & 16) != 0;
      m.smoothness = smoothness;
      meshes.push_back(m);
    }
  }
  return meshes;
}

TEST(WarmUpFrame, DrawsEveryShadingVariantAndGlassStateTheGameUses) {
  RenderFrame frame;
  BuildWarmUpFrame(frame, WarmUpVariants::Every);
  ASSERT_TRUE(frame.light.castShadows && frame.light.shadowStrength > 0.0f);
  ASSERT_TRUE(frame.environment.fog);
  const std::set<DrawnAs> warmed = DrawnWays(frame.meshes, frame.light, frame.environment);
  const std::set<DrawnAs> used = DrawnWays(EveryGameMesh(), frame.light, frame.environment);
  EXPECT_EQ(used.size(), 22u);  // 10 opaque variants, 8 lit and 4 unlit ways of glass
  for (const auto& [shading, transparent, writesDepth] : used) {
    EXPECT_TRUE(warmed.count({shading, transparent, writesDepth}))
        << "shading " << shading << (transparent ? " glass" : "")
        << (writesDepth ? " writing depth" : "") << " is not warmed up";
  }
}

TEST(WarmUpFrame, EveryMeshLiesInViewAndSomethingCastsTheShadowsItTakes) {
  RenderFrame frame;
  BuildWarmUpFrame(frame, WarmUpVariants::Every);
  const float aspect = static_cast<float>(frame.width) / static_cast<float>(frame.height);
  const glm::mat4 viewProjection =
      ProjectionMatrix(frame.camera, aspect) * ViewMatrix(frame.camera);
  bool casts = false;
  for (const MeshInstance& m : frame.meshes) {
    // Its centre is in view, so the draw has pixels (a draw with none compiles nothing).
    const glm::vec4 clip = viewProjection * m.model[3];
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    EXPECT_GT(clip.w, 0.0f);
    EXPECT_LT(glm::abs(ndc.x), 1.0f);
    EXPECT_LT(glm::abs(ndc.y), 1.0f);
    casts = casts || (m.castShadows && !m.transparent);
  }
  EXPECT_TRUE(casts) << "without a caster the shadow map is not drawn and no variant takes it";
}

}  // namespace
}  // namespace ml
