#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/fx/Environment.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/Light.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/RenderList.h"

namespace {

class MeshRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    ml::SceneManager::Get().Shutdown();
    ml::RegisterFxTypes();
    ml::SceneManager::Get().InstallSystems<ml::RenderList, ml::ParticleSystem>();
    skin.color = {0.9f, 0.7f, 0.6f, 1.0f};
  }
  void TearDown() override { ml::SceneManager::Get().Shutdown(); }

  ml::MeshRenderer& MakeRenderer(ml::Scene& scene, const char* name,
                                 ml::SceneObject* parent = nullptr) {
    ml::SceneObject& o = scene.CreateObject(name, parent);
    auto& r = o.AddComponent<ml::MeshRenderer>();
    r.sharedMaterial = &skin;
    return r;
  }

  ml::Material skin;
};

TEST_F(MeshRendererTest, OwnMaterialIsACopyThatLeavesTheSharedOneAlone) {
  ml::Scene& scene = ml::SceneManager::Get().CreateEmptyScene("T");
  ml::MeshRenderer& a = MakeRenderer(scene, "A");
  ml::MeshRenderer& b = MakeRenderer(scene, "B");
  EXPECT_EQ(&a.drawnMaterial(), &skin);
  EXPECT_FALSE(a.hasOwnMaterial());

  ml::Material& own = a.material();
  EXPECT_NE(&own, &skin);
  EXPECT_EQ(own.color, skin.color);
  EXPECT_EQ(&a.material(), &own);  // made once
  own.color = {0, 1, 0, 1};
  EXPECT_EQ(skin.color, glm::vec4(0.9f, 0.7f, 0.6f, 1.0f));
  EXPECT_EQ(&a.drawnMaterial(), &own);
  EXPECT_EQ(&b.drawnMaterial(), &skin);
}

TEST_F(MeshRendererTest, SettingAnAssetMaterialDropsTheOwnCopy) {
  ml::Scene& scene = ml::SceneManager::Get().CreateEmptyScene("T");
  ml::MeshRenderer& r = MakeRenderer(scene, "A");
  ml::Material green;
  green.color = {0, 1, 0, 1};
  r.material().color = {1, 0, 0, 1};
  r.SetSharedMaterial(&green);
  EXPECT_FALSE(r.hasOwnMaterial());
  EXPECT_EQ(&r.drawnMaterial(), &green);

  r.SetMaterial(skin);  // a look copied into its own material
  EXPECT_TRUE(r.hasOwnMaterial());
  EXPECT_EQ(r.drawnMaterial().color, skin.color);
  EXPECT_EQ(green.color, glm::vec4(0, 1, 0, 1));
}

TEST_F(MeshRendererTest, WithoutAnyMaterialItDrawsAndCopiesTheDefaultLook) {
  ml::Scene& scene = ml::SceneManager::Get().CreateEmptyScene("T");
  auto& r = scene.CreateObject("A").AddComponent<ml::MeshRenderer>();
  EXPECT_EQ(&r.drawnMaterial(), &ml::MeshRenderer::DefaultMaterial());
  r.material().color = {1, 0, 0, 1};
  EXPECT_NE(ml::MeshRenderer::DefaultMaterial().color, glm::vec4(1, 0, 0, 1));
}

TEST_F(MeshRendererTest, ACopiedHierarchySharesTheAssetButNotTheOwnMaterial) {
  ml::Scene& scene = ml::SceneManager::Get().CreateEmptyScene("T");
  ml::MeshRenderer& original = MakeRenderer(scene, "Brick");
  original.primitive = ml::PrimitiveKind::RoundedBox;
  original.size = {0.5f, 0.25f, 0.25f};
  scene.Activate(original.sceneObject());
  original.material().color = {1, 0, 0, 1};

  ml::SceneObject& copy = scene.Instantiate(original.sceneObject());
  auto* r = copy.GetComponent<ml::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->primitive, ml::PrimitiveKind::RoundedBox);
  EXPECT_EQ(r->size, original.size);
  EXPECT_EQ(r->sharedMaterial.Get(), &skin);
  EXPECT_FALSE(r->hasOwnMaterial());
}

TEST_F(MeshRendererTest, RenderListHoldsOnlyActiveEnabledComponents) {
  ml::Scene& scene = ml::SceneManager::Get().CreateEmptyScene("T");
  ml::SceneObject& root = scene.CreateObject("Root");
  ml::MeshRenderer& a = MakeRenderer(scene, "A", &root);
  ml::MeshRenderer& b = MakeRenderer(scene, "B", &root);
  auto& light = root.AddComponent<ml::Light>();
  auto& env = root.AddComponent<ml::Environment>();
  scene.Activate(root);
  ml::RenderList& list = *ml::RenderList::Find();
  EXPECT_EQ(list.renderers(), (std::vector<ml::MeshRenderer*>{&a, &b}));
  EXPECT_EQ(list.light(), &light);
  EXPECT_EQ(list.environment(), &env);

  a.SetEnabled(false);
  EXPECT_EQ(list.renderers(), (std::vector<ml::MeshRenderer*>{&b}));
  b.sceneObject().SetActive(false);
  EXPECT_TRUE(list.renderers().empty());
  a.SetEnabled(true);
  b.sceneObject().SetActive(true);
  EXPECT_EQ(list.renderers().size(), 2u);

  scene.Destroy(root);
  ml::SceneManager::Get().Step(1 / 60.f);
  EXPECT_TRUE(list.renderers().empty());
  EXPECT_EQ(list.light(), nullptr);
  EXPECT_EQ(list.environment(), nullptr);
}

TEST(LightTest, ShinesAlongItsForwardAxis) {
  ml::SceneManager::Get().Shutdown();
  ml::Scene& scene = ml::SceneManager::Get().CreateEmptyScene("T");
  ml::SceneObject& o = scene.CreateObject("Sun");
  auto& light = o.AddComponent<ml::Light>();
  o.transform().SetEulerAngles({90, 0, 0});  // pitched down
  EXPECT_NEAR(light.direction().y, -1.0f, 1e-5);
  ml::SceneManager::Get().Shutdown();
}

}  // namespace
