/*
 * Checks which material a renderer draws with and how components enter and leave the render list.
 * The material tests share one `skin` and compare addresses, since equal colours alone could not
 * tell the shared asset from a renderer's own copy. The render list test follows components
 * through activation, disabling and destruction, and a short test at the end covers the direction
 * of a light.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/fx/Environment.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/Light.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/RenderList.h"
#include "tests/support/EngineFixture.h"

namespace {

class MeshRendererTest : public support::EngineFixture {
 protected:
  // Registration comes first, so the fx types are known by the time the base set-up does its work.
  void SetUp() override {
    ml::RegisterFxTypes();
    EngineFixture::SetUp();
    // The first test repeats these numbers as literals, so change both together.
    skin.color = {0.9f, 0.7f, 0.6f, 1.0f};
  }
  void InstallSystems() override { Engine().InstallSystems<ml::RenderList, ml::ParticleSystem>(); }

  // The object is left inactive here; a test that needs the component live calls scene->Activate
  // itself.
  ml::MeshRenderer& MakeRenderer(const char* name, ml::SceneObject* parent = nullptr) {
    ml::SceneObject& o = scene->CreateObject(name, parent);
    auto& r = o.AddComponent<ml::MeshRenderer>();
    r.sharedMaterial = &skin;
    return r;
  }

  ml::Material skin;
};

TEST_F(MeshRendererTest, OwnMaterialIsACopyThatLeavesTheSharedOneAlone) {
  ml::MeshRenderer& a = MakeRenderer("A");
  ml::MeshRenderer& b = MakeRenderer("B");
  EXPECT_EQ(&a.drawnMaterial(), &skin);
  EXPECT_FALSE(a.hasOwnMaterial());

  // The first call makes the copy, which is why the checks above had to come before it.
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
  ml::MeshRenderer& r = MakeRenderer("A");
  ml::Material green;
  green.color = {0, 1, 0, 1};
  // Calling material() gives the renderer its own copy, so the next line has something to drop.
  r.material().color = {1, 0, 0, 1};
  r.SetSharedMaterial(&green);
  EXPECT_FALSE(r.hasOwnMaterial());
  EXPECT_EQ(&r.drawnMaterial(), &green);

  r.SetMaterial(skin);  // a look copied into its own material
  EXPECT_TRUE(r.hasOwnMaterial());
  EXPECT_EQ(r.drawnMaterial().color, skin.color);
  // SetMaterial wrote to a fresh copy, not through the shared pointer that still led to green.
  EXPECT_EQ(green.color, glm::vec4(0, 1, 0, 1));
}

TEST_F(MeshRendererTest, WithoutAnyMaterialItDrawsAndCopiesTheDefaultLook) {
  auto& r = scene->CreateObject("A").AddComponent<ml::MeshRenderer>();
  EXPECT_EQ(&r.drawnMaterial(), &ml::MeshRenderer::DefaultMaterial());
  r.material().color = {1, 0, 0, 1};
  EXPECT_NE(ml::MeshRenderer::DefaultMaterial().color, glm::vec4(1, 0, 0, 1));
}

TEST_F(MeshRendererTest, ACopiedHierarchySharesTheAssetButNotTheOwnMaterial) {
  ml::MeshRenderer& original = MakeRenderer("Brick");
  original.primitive = ml::PrimitiveKind::RoundedBox;
  original.size = {0.5f, 0.25f, 0.25f};
  scene->Activate(original.sceneObject());
  // The original owns a material before it is copied, so the check on the copy proves that this
  // one is not carried over.
  original.material().color = {1, 0, 0, 1};

  ml::SceneObject& copy = scene->Instantiate(original.sceneObject());
  auto* r = copy.GetComponent<ml::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->primitive, ml::PrimitiveKind::RoundedBox);
  EXPECT_EQ(r->size, original.size);
  EXPECT_EQ(r->sharedMaterial.Get(), &skin);
  EXPECT_FALSE(r->hasOwnMaterial());
}

TEST_F(MeshRendererTest, RenderListHoldsOnlyActiveEnabledComponents) {
  ml::SceneObject& root = scene->CreateObject("Root");
  ml::MeshRenderer& a = MakeRenderer("A", &root);
  ml::MeshRenderer& b = MakeRenderer("B", &root);
  auto& light = root.AddComponent<ml::Light>();
  auto& env = root.AddComponent<ml::Environment>();
  scene->Activate(root);
  ml::RenderList& list = *ml::RenderList::Find();
  // Comparing whole vectors checks the order too: A was created before B.
  EXPECT_EQ(list.renderers(), (std::vector<ml::MeshRenderer*>{&a, &b}));
  EXPECT_EQ(list.light(), &light);
  EXPECT_EQ(list.environment(), &env);

  a.SetEnabled(false);
  EXPECT_EQ(list.renderers(), (std::vector<ml::MeshRenderer*>{&b}));
  b.sceneObject().SetActive(false);
  EXPECT_TRUE(list.renderers().empty());
  a.SetEnabled(true);
  b.sceneObject().SetActive(true);
  // Only the count is checked, which leaves open where a returning renderer is placed.
  EXPECT_EQ(list.renderers().size(), 2u);

  // A and B are children of root, so destroying it has to empty the list of them as well.
  scene->Destroy(root);
  Step();
  EXPECT_TRUE(list.renderers().empty());
  EXPECT_EQ(list.light(), nullptr);
  EXPECT_EQ(list.environment(), nullptr);
}

using LightTest = support::EngineFixture;

TEST_F(LightTest, ShinesAlongItsForwardAxis) {
  ml::SceneObject& o = scene->CreateObject("Sun");
  auto& light = o.AddComponent<ml::Light>();
  o.transform().SetEulerAngles({90, 0, 0});  // pitched down
  // Turning 90 degrees about x carries +z to -y, so the y part comes out at -1, give or take float
  // rounding.
  EXPECT_NEAR(light.direction().y, -1.0f, 1e-5);
}

}  // namespace
