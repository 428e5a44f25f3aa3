// The sample character under content/anim/demo runs as authored.
#include "tests/engine/anim/AnimFixture.h"

namespace animtest {
namespace {

// Checks the authored files through what they do to the bones, so editing the demo's clips or
// controller can change the numbers expected here.
TEST_F(AnimTest, TheDemoCharacterBobsWavesAndStretches) {
  ml::ContentLibrary content(ML_CONTENT_DIR);
  content.Install();
  ml::SceneObject& hero =
      ml::Instantiate(content.Load<ml::Template>("anim/demo/DemoCharacter.json"));
  auto& probe = hero.AddComponent<EventProbe>();
  auto* animator = hero.GetComponent<ml::Animator>();
  ASSERT_NE(animator, nullptr);
  ml::Transform& body = hero.Find("Body")->transform();
  ml::Transform& arm = hero.Find("Body/ArmR")->transform();

  Run(0.5f, 1.0f / 60.0f);
  EXPECT_NEAR(body.localPosition().y, 1.1f, 1e-3f) << "the top of the bob";
  Run(0.5f, 1.0f / 60.0f);
  EXPECT_NEAR(body.localPosition().y, 1.0f, 1e-3f);

  animator->SetTrigger("Wave");
  Run(0.5f, 1.0f / 60.0f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  EXPECT_GT(arm.localEulerAngles().z, 60.0f);
  // Must stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(probe.received.size(), 1u);
  EXPECT_EQ(probe.received[0].method, "Waved");
  Run(1.5f, 1.0f / 60.0f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // The wave has ended by now, and the count still being one shows that its event was sent once.
  EXPECT_EQ(probe.received.size(), 1u);
  EXPECT_NEAR(arm.localEulerAngles().z, 0.0f, 1e-3f);

  // The layer is looked up by name, so the order of layers in the controller may change; the
  // expected scale belongs to half weight.
  animator->SetLayerWeight(animator->GetLayerIndex("Tall"), 0.5f);
  Run(0.1f);
  EXPECT_NEAR(body.localScale().y, 1.3f, 1e-4f);
  ml::SceneManager::Get().CreateEmptyScene("After");  // before this library goes
}

}  // namespace
}  // namespace animtest
