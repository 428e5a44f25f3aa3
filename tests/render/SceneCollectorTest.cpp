#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/fx/Environment.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/Light.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/RenderList.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTypes.h"
#include "render/SceneCollector.h"
#include "render/ViewMath.h"
#include "tests/support/EngineFixture.h"

namespace ml {
namespace {

class SceneCollectorTest : public support::EngineFixture {
 protected:
  void InstallSystems() override {
    Engine().InstallSystems<RenderList, ParticleSystem, CameraBrain>();
  }
  void SetUp() override {
    RegisterUiTypes();
    RegisterCameraTypes();
    RegisterFxTypes();
    EngineFixture::SetUp();
  }

  MeshRenderer& AddRenderer(const std::string& name, PrimitiveKind kind, glm::vec3 size,
                            glm::vec3 position) {
    SceneObject& object = scene->CreateObject(name);
    object.transform().SetLocalPosition(position);
    MeshRenderer& r = object.AddComponent<MeshRenderer>();
    r.primitive = kind;
    r.size = size;
    return r;
  }

  SceneCollector collector_;
};

TEST_F(SceneCollectorTest, TakesActiveRenderersWithTheirPlacementAndLook) {
  Material red;
  red.color = {1, 0, 0, 1};
  red.emissionColor = {0, 1, 0};
  red.emission = 0.5f;
  MeshRenderer& box = AddRenderer("Box", PrimitiveKind::Box, {2, 3, 4}, {1, 0, 5});
  box.offset = {0, 1.5f, 0};
  box.sharedMaterial = &red;
  MeshRenderer& off = AddRenderer("Off", PrimitiveKind::Sphere, {1, 1, 1}, {0, 0, 0});
  MeshRenderer& hidden = AddRenderer("Hidden", PrimitiveKind::Cone, {1, 1, 1}, {0, 0, 0});
  for (SceneObject* root : std::vector<SceneObject*>(scene->roots())) scene->Activate(*root);
  off.SetEnabled(false);
  hidden.sceneObject().SetActive(false);

  RenderFrame frame;
  collector_.CollectMeshes(frame);
  ASSERT_EQ(frame.meshes.size(), 1u);
  const MeshInstance& m = frame.meshes[0];
  EXPECT_EQ(m.key.shape, MeshShape::Box);
  EXPECT_EQ(m.color, red.color);
  EXPECT_EQ(m.emission, glm::vec3(0, 0.5f, 0));
  // The unit box's top corner lands on the renderer's box top corner in the world.
  const glm::vec3 corner = glm::vec3(m.model * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_NEAR(glm::distance(corner, glm::vec3(1 + 1, 1.5f + 1.5f, 5 + 2)), 0.0f, 1e-5f);

  // A renderer's own material is what is drawn once it has one.
  box.material().color = {0, 0, 1, 1};
  frame.Clear();
  collector_.CollectMeshes(frame);
  EXPECT_EQ(frame.meshes[0].color, glm::vec4(0, 0, 1, 1));
}

TEST_F(SceneCollectorTest, LeavesOutWhatNeitherTheCameraNorTheSunSees) {
  // The default camera stands at (0, 3, -6) looking along +z and sees the ground from
  // about z = -1 on; its shadow area lies ahead. The sun shines low along +z.
  MeshRenderer& ahead = AddRenderer("Ahead", PrimitiveKind::Box, {1, 1, 1}, {0, 0, 10});
  AddRenderer("FarBehind", PrimitiveKind::Box, {1, 1, 1}, {0, 0, -80});
  // Behind the camera, high enough for its shadow to reach the ground in view.
  MeshRenderer& shade = AddRenderer("BehindInTheSun", PrimitiveKind::Box, {1, 1, 1}, {0, 4, -8});
  // Behind the camera too, but so low that its shadow ends under the camera.
  AddRenderer("ShadowUnderTheCamera", PrimitiveKind::Box, {1, 1, 1}, {0, 0.5f, -10});
  for (SceneObject* root : std::vector<SceneObject*>(scene->roots())) scene->Activate(*root);
  RenderFrame frame;
  frame.light.direction = glm::normalize(glm::vec3(0, -0.5f, 1));
  collector_.CollectMeshes(frame);
  ASSERT_EQ(frame.meshes.size(), 2u);
  EXPECT_TRUE(frame.meshes[0].visible);
  EXPECT_FALSE(frame.meshes[1].visible);  // out of view, but its shadow falls in it
  EXPECT_TRUE(frame.meshes[1].castShadows);
  EXPECT_EQ(frame.meshes[1].model[3].y, 4.0f);
  shade.castShadows = false;
  frame.Clear();
  collector_.CollectMeshes(frame);
  EXPECT_EQ(frame.meshes.size(), 1u);
  // With nothing in view to take shadows, no caster out of view is kept.
  shade.castShadows = true;
  ahead.receiveShadows = false;
  frame.Clear();
  collector_.CollectMeshes(frame);
  EXPECT_EQ(frame.meshes.size(), 1u);
}

TEST_F(SceneCollectorTest, TakesShadowsOnlyWithinTheSunsShadowArea) {
  // The shadow area reaches about 30 units ahead of the default camera.
  AddRenderer("Near", PrimitiveKind::Box, {1, 1, 1}, {0, 0, 10});
  MeshRenderer& far = AddRenderer("Far", PrimitiveKind::Box, {1, 1, 1}, {0, 0, 90});
  AddRenderer("Long", PrimitiveKind::Box, {1, 1, 120}, {0, 0, 60});
  for (SceneObject* root : std::vector<SceneObject*>(scene->roots())) scene->Activate(*root);
  RenderFrame frame;
  collector_.CollectMeshes(frame);
  ASSERT_EQ(frame.meshes.size(), 3u);
  EXPECT_TRUE(frame.meshes[0].receiveShadows);
  EXPECT_FALSE(frame.meshes[1].receiveShadows);  // in view, past every shadow
  EXPECT_FALSE(frame.meshes[1].castShadows);
  EXPECT_TRUE(frame.meshes[2].receiveShadows);  // reaches into the area
  // A renderer that takes no shadows takes none near the camera either.
  far.transform().SetLocalPosition({0, 0, 12});
  far.receiveShadows = false;
  frame.Clear();
  collector_.CollectMeshes(frame);
  EXPECT_FALSE(frame.meshes[1].receiveShadows);
}

TEST_F(SceneCollectorTest, LeavesOutWhatLiesWhollyInTheFog) {
  AddRenderer("Near", PrimitiveKind::Box, {1, 1, 1}, {0, 0, 30});
  AddRenderer("PastTheFog", PrimitiveKind::Box, {1, 1, 1}, {0, 0, 120});
  AddRenderer("ReachingIntoIt", PrimitiveKind::Box, {1, 1, 40}, {0, 0, 120});
  for (SceneObject* root : std::vector<SceneObject*>(scene->roots())) scene->Activate(*root);
  RenderFrame frame;
  frame.light.castShadows = false;
  frame.environment.fog = true;
  frame.environment.fogEnd = 100.0f;
  collector_.CollectMeshes(frame);
  ASSERT_EQ(frame.meshes.size(), 2u);
  EXPECT_EQ(frame.meshes[1].model[2].z, 40.0f);  // the long one: its near end is in the fog
  frame.Clear();
  frame.environment.fog = false;
  collector_.CollectMeshes(frame);
  EXPECT_EQ(frame.meshes.size(), 3u);
}

TEST(LowestPoint, IsTheBottomOfTheTurnedAndScaledMesh) {
  const MeshKey unit;
  EXPECT_NEAR(LowestPoint(unit, glm::translate(glm::mat4(1.0f), glm::vec3(0, 2, 0))), 1.5f, 1e-5f);
  // A unit cube turned 45 degrees about x reaches half its diagonal down.
  const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(1, 0, 0));
  EXPECT_NEAR(LowestPoint(unit, turned), -std::sqrt(0.5f), 1e-5f);
  // A capsule's key holds its height for a diameter of 1.
  MeshKey capsule{MeshShape::Capsule, 16, {1.0f, 3.0f, 1.0f}};
  EXPECT_NEAR(LowestPoint(capsule, glm::scale(glm::mat4(1.0f), glm::vec3(0.5f))), -0.75f, 1e-5f);
}

TEST(PlaceShape, KeepsRoundPartsRoundAndSharesSimilarMeshes) {
  MeshRenderer r;
  r.primitive = PrimitiveKind::Capsule;
  r.size = {0.5f, 2.0f, 0.6f};
  ShapePlacement p = PlaceShape(r);
  EXPECT_EQ(p.key.shape, MeshShape::Capsule);
  EXPECT_NEAR(p.key.extent.y, 4.0f, 1e-4f);  // height over the diameter of min(x, z)
  EXPECT_NEAR(p.local[0][0], 0.5f, 1e-5f);
  EXPECT_NEAR(p.local[1][1], 0.5f, 1e-5f);

  r.primitive = PrimitiveKind::Cylinder;
  p = PlaceShape(r);
  EXPECT_NEAR(p.local[0][0], 0.5f, 1e-5f);
  EXPECT_NEAR(p.local[2][2], 0.5f, 1e-5f);
  EXPECT_NEAR(p.local[1][1], 2.0f, 1e-5f);

  r.primitive = PrimitiveKind::RoundedBox;
  r.roundness = 0.5f;
  r.size = {0.66f, 0.32f, 0.42f};
  const MeshKey brick = PlaceShape(r).key;
  r.size = {0.6601f, 0.3202f, 0.4199f};
  EXPECT_EQ(PlaceShape(r).key, brick);
  r.size *= 3.0f;  // scaled as a whole: the same mesh, drawn larger
  EXPECT_EQ(PlaceShape(r).key, brick);
  r.roundness = 0.0f;
  EXPECT_EQ(PlaceShape(r).key.shape, MeshShape::Box);
}

TEST_F(SceneCollectorTest, ReadsTheSunTheSkyAndTheCamera) {
  RenderFrame frame;
  collector_.Collect(frame);
  EXPECT_FALSE(frame.environment.fog);  // nothing authored: the default sky, no fog

  SceneObject& sun = scene->CreateObject("Sun");
  sun.transform().SetLocalEulerAngles({90, 0, 0});
  Light& light = sun.AddComponent<Light>();
  light.intensity = 2.0f;
  SceneObject& env = scene->CreateObject("Env");
  Environment& e = env.AddComponent<Environment>();
  e.fogStart = 11.0f;
  SceneObject& eye = scene->CreateObject("Eye");
  eye.SetTag("MainCamera");
  eye.transform().SetLocalPosition({0, 2, -7});
  eye.AddComponent<Camera>().fieldOfView = 45.0f;
  for (SceneObject* root : std::vector<SceneObject*>(scene->roots())) scene->Activate(*root);
  SceneManager::Get().Step(1.0f / 60.0f);

  collector_.Collect(frame);
  EXPECT_NEAR(frame.light.direction.y, -1.0f, 1e-4f);  // pitched down: shining straight down
  EXPECT_EQ(frame.light.intensity, 2.0f);
  EXPECT_TRUE(frame.environment.fog);
  EXPECT_EQ(frame.environment.fogStart, 11.0f);
  EXPECT_NEAR(glm::distance(frame.camera.position, glm::vec3(0, 2, -7)), 0.0f, 1e-4f);
  EXPECT_EQ(frame.camera.fieldOfView, 45.0f);
}

TEST_F(SceneCollectorTest, ParticlesAreQuadsInTheWorld) {
  SceneObject& object = scene->CreateObject("Sparks");
  object.transform().SetLocalPosition({0, 0, 10});
  ParticleEffect& effect = object.AddComponent<ParticleEffect>();
  effect.playOnAwake = false;
  effect.simulationSpace = SimulationSpace::Local;
  effect.shapeRadius = 0.0f;
  effect.startSpeed = {0, 0};
  effect.additive = true;
  scene->Activate(object);
  effect.Emit(5);
  RenderFrame frame;
  collector_.CollectParticles(frame);
  ASSERT_EQ(frame.particles.size(), 5u);
  for (const ParticleQuad& p : frame.particles) {
    EXPECT_NEAR(p.position.z, 10.0f, 1e-4f);  // local space follows the object
    EXPECT_TRUE(p.additive);
    EXPECT_GT(p.size, 0.0f);
  }
}

TEST_F(SceneCollectorTest, UiImagesAndTextsBecomeOverlayItems) {
  Sprite glyph;
  glyph.shape = SpriteShape::Glyph;
  glyph.glyph = "N";
  glyph.background = SpriteShape::RoundedRect;
  glyph.cornerRadius = 10.0f;
  glyph.fillColor = {1, 0.5f, 0, 1};
  glyph.shadowColor = {0, 0, 0, 0.5f};
  glyph.shadowOffset = {0, 4};
  Sprite ring;
  ring.shape = SpriteShape::Ring;
  ring.borderWidth = 6.0f;
  UiText label;
  label.text = "LEVEL 3";
  label.fontSize = 40.0f;
  label.alignment = TextAlignment::TopLeft;

  UiDrawList list;
  list.canvases.push_back({nullptr, false, glm::mat4(1.0f), 0, 4});
  const auto item = [](UiDrawKind kind, const Sprite* sprite, const UiText* text) {
    UiDrawItem d;
    d.kind = kind;
    d.bounds = {{100, 200}, {50, 40}};
    d.scale = 2.0f;
    d.sprite = sprite;
    d.text = text;
    d.color = {1, 1, 1, 0.5f};
    return d;
  };
  list.items = {item(UiDrawKind::Image, nullptr, nullptr), item(UiDrawKind::Image, &glyph, nullptr),
                item(UiDrawKind::Image, &ring, nullptr), item(UiDrawKind::Text, nullptr, &label)};
  RenderFrame frame;
  collector_.CollectUi(list, glm::mat4(1.0f), frame);
  ASSERT_EQ(frame.ui.size(), 6u);
  EXPECT_EQ(frame.ui[0].min, glm::vec2(100, 200));  // a plain rectangle
  EXPECT_EQ(frame.ui[0].max, glm::vec2(150, 240));
  EXPECT_EQ(frame.ui[1].min, glm::vec2(100, 208));  // the glyph's shadow, offset by 4 x 2
  EXPECT_EQ(frame.ui[2].cornerRadius, 20.0f);       // its background, in pixels
  EXPECT_EQ(frame.ui[2].color, glm::vec4(1, 0.5f, 0, 0.5f));
  EXPECT_EQ(frame.ui[3].kind, UiItemKind::Text);
  EXPECT_EQ(frame.ui[3].text, "N");
  EXPECT_EQ(frame.ui[4].shape, UiShapeKind::Ellipse);  // the ring: an outline only
  EXPECT_EQ(frame.ui[4].color.w, 0.0f);
  EXPECT_EQ(frame.ui[4].borderWidth, 12.0f);
  EXPECT_EQ(frame.ui[5].text, "LEVEL 3");
  EXPECT_EQ(frame.ui[5].fontSize, 80.0f);
  EXPECT_EQ(frame.ui[5].alignX, TextAlign::Start);
  EXPECT_EQ(frame.ui[5].alignY, TextAlign::Start);
}

TEST_F(SceneCollectorTest, WorldCanvasesFollowTheirPlaceOnScreen) {
  UiText number;
  number.text = "12";
  number.fontSize = 50.0f;
  UiDrawList list;
  // One canvas unit is 1 cm, 10 m in front of the camera and 1 m to its right.
  const glm::mat4 place = glm::scale(glm::translate(glm::mat4(1.0f), {1, 0, 10}), glm::vec3(0.01f));
  list.canvases.push_back({nullptr, true, place, 0, 1});
  UiDrawItem text;
  text.kind = UiDrawKind::Text;
  text.bounds = {{-50, -25}, {100, 50}};
  text.text = &number;
  list.items.push_back(text);
  RenderFrame frame;
  frame.camera.position = glm::vec3(0.0f);
  const glm::mat4 vp = ProjectionMatrix(frame.camera, 540.0f / 960.0f) * ViewMatrix(frame.camera);
  collector_.CollectUi(list, vp, frame);
  ASSERT_EQ(frame.ui.size(), 1u);
  const glm::vec2 centre = (frame.ui[0].min + frame.ui[0].max) * 0.5f;
  const glm::vec3 anchor = WorldToScreen(vp, {1, 0, 10}, {540, 960});
  EXPECT_NEAR(centre.x, anchor.x, 0.5f);
  EXPECT_NEAR(centre.y, anchor.y, 0.5f);
  EXPECT_GT(anchor.x, 270.0f);  // to the right, where +x is
  const float pixelsPerMetre = 480.0f / std::tan(glm::radians(30.0f)) / 10.0f;
  EXPECT_NEAR(frame.ui[0].fontSize, 0.5f * pixelsPerMetre, 0.01f);

  // Behind the camera it is not drawn at all.
  list.canvases[0].localToWorld = glm::translate(glm::mat4(1.0f), {0, 0, -5});
  frame.ui.clear();
  collector_.CollectUi(list, vp, frame);
  EXPECT_TRUE(frame.ui.empty());
}

}  // namespace
}  // namespace ml
