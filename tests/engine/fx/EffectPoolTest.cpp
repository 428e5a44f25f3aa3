/*
 * Checks a pool that makes copies of an effect ahead of time and shows them on demand. The
 * original lives in a store scene that does not run, while the copies go into the manager's scene
 * and are advanced by stepping it. The tests follow a copy from waiting inactive, through playing,
 * to being played out and taken again. Counts of scene objects tell whether a showing reused a
 * copy or made a new one.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/fx/EffectPool.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/RenderList.h"

namespace {

constexpr float kFrame = 1 / 60.f;

// A pool of a short burst (a tenth of a second) that destroys itself when done, as the
// step marks and hit effects are authored.
class EffectPoolTest : public testing::Test {
 protected:
  void SetUp() override {
    ml::SceneManager::Get().Shutdown();
    ml::RegisterFxTypes();
    ml::SceneManager::Get().InstallSystems<ml::RenderList, ml::ParticleSystem>();
    scene = &ml::SceneManager::Get().CreateEmptyScene("T");
    original = &store.CreateObject("Splash");
    original->transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    auto& effect = original->AddComponent<ml::ParticleEffect>();
    effect.bursts = {ml::ParticleBurst{0.0f, 5}};
    effect.duration = 0.1f;
    // Both ends of the range are equal, so the particles' life does not vary. Burst and life end
    // within 0.2 seconds, or 12 frames, so the 30 steps used below outlast the effect.
    effect.startLifetime = {0.1f, 0.1f};
    // Set so that the tests can show the pool keeping its copies although the effect asks to be
    // destroyed.
    effect.destroyWhenDone = true;
    store.Activate(*original);
  }
  void TearDown() override { ml::SceneManager::Get().Shutdown(); }

  static void Steps(int n) {
    for (int i = 0; i < n; ++i) ml::SceneManager::Get().Step(kFrame);
  }
  static ml::ParticleEffect& EffectOf(ml::SceneObject& o) {
    return *o.GetComponent<ml::ParticleEffect>();
  }

  ml::Scene store{"Store", false};  // a template's prototypes: they never run
  ml::SceneObject* original = nullptr;
  ml::Scene* scene = nullptr;
  // Declared after the store and so destroyed before it; TearDown has shut the manager down by
  // then.
  ml::EffectPool pool;
};

TEST_F(EffectPoolTest, CopiesWaitAsleepAndDrawNoRandomNumbersUntilShown) {
  ml::Random& random = ml::SceneManager::Get().random();
  random.Seed(5);
  const size_t before = scene->objectCount();
  pool.Fill(*original, 3);
  EXPECT_EQ(scene->objectCount(), before + 4);  // the holder and three copies
  // The same seed gives the same sequence, so if Fill had drawn even one number, this value would
  // differ from the first one after reseeding.
  const uint32_t next = random.NextU32();
  random.Seed(5);
  EXPECT_EQ(next, random.NextU32()) << "a copy played while it was made";
  EXPECT_TRUE(ml::SceneManager::Get().GetSystem<ml::RenderList>().particleEffects().empty());
}

TEST_F(EffectPoolTest, AShownCopyPlaysUnderItsParentAtTheOriginalsPoseAndOutlivesItsEffect) {
  ml::SceneObject& parent = scene->CreateObject("Enemy");
  parent.transform().SetLocalPosition({2.0f, 0.0f, 7.0f});
  scene->Activate(parent);
  pool.Fill(*original, 1, &parent);
  ASSERT_EQ(parent.children().size(), 1u) << "the copy waits where it is shown";
  EXPECT_FALSE(parent.children()[0]->activeSelf());
  // Taken before the showing: an unchanged capacity means the children's vector was not
  // reallocated.
  const size_t room = parent.children().capacity();
  ml::SceneObject* shown = pool.Show();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parent(), &parent);
  EXPECT_EQ(parent.children().size(), 1u);
  EXPECT_EQ(parent.children().capacity(), room) << "showing grew the parent's children";
  // The local pose equals the original's, so the copy keeps its offset of half a unit above
  // whatever parent it has.
  EXPECT_EQ(shown->transform().localPosition(), glm::vec3(0.0f, 0.5f, 0.0f));
  Steps(1);
  EXPECT_EQ(EffectOf(*shown).particles().size(), 5u);
  Steps(30);  // played out: kept for the next showing, not destroyed
  ml::Ref<ml::SceneObject> kept(shown);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(EffectOf(*shown).IsAlive());
}

TEST_F(EffectPoolTest, CopiesWaitingUnderAParentGoWithItAndNoneIsShownAfter) {
  ml::SceneObject& parent = scene->CreateObject("Enemy");
  scene->Activate(parent);
  pool.Fill(*original, 2, &parent);
  // Taken while the copy is alive. It turns false once the object is gone, which a raw pointer
  // could not tell.
  ml::Ref<ml::SceneObject> copy(parent.children()[0]);
  scene->Destroy(parent);
  Steps(1);
  EXPECT_FALSE(copy);
  EXPECT_EQ(pool.Show(), nullptr);
}

TEST_F(EffectPoolTest, APlayedOutCopyIsShownAgainAndOneMoreIsMadeOnlyWhenAllPlay) {
  pool.Fill(*original, 2);
  const size_t filled = scene->objectCount();
  ml::SceneObject* first = pool.Show();
  Steps(30);  // the first has played out
  // Only two copies exist and the first is free again, so the next two showings must hand out
  // both, in either order, without adding an object.
  ml::SceneObject* second = pool.Show();
  ml::SceneObject* third = pool.Show();
  EXPECT_NE(second, third);
  EXPECT_TRUE(second == first || third == first) << "the played-out copy was not taken";
  EXPECT_EQ(scene->objectCount(), filled);
  Steps(1);
  EXPECT_EQ(EffectOf(*first).particles().size(), 5u);  // it plays from the start again
  // One step after being shown, neither copy has finished, so this call cannot reuse one and the
  // object count rises by one.
  pool.Show();                                         // both copies still play: one more is made
  EXPECT_EQ(scene->objectCount(), filled + 1);
}

}  // namespace
