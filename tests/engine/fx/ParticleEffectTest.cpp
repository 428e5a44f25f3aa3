/*
 * Runs particle effects frame by frame and checks emission, lifetimes, curves, motion and
 * clean-up. Make configures an effect and then activates its object, after which Step advances
 * frames of 1/60 s and the tests read the live particles. A particle has age zero in the frame it
 * is born, so after Step(1) a further Step(n) makes it n/60 s old; most frame counts below rest on
 * that. The seed test drives the scene manager directly instead, to compare whole runs.
 */
#include <gtest/gtest.h>
#include <limits>

#include "engine/core/SceneManager.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/RenderList.h"
#include "tests/support/EngineFixture.h"

namespace {

class ParticleTest : public support::EngineFixture {
 protected:
  void InstallSystems() override { Engine().InstallSystems<ml::RenderList, ml::ParticleSystem>(); }
  void SetUp() override {
    ml::RegisterFxTypes();
    EngineFixture::SetUp();
  }

  // An effect that starts when its object is activated.
  ml::ParticleEffect& Make(auto configure) {
    ml::SceneObject& o = scene->CreateObject("Effect");
    auto& e = o.AddComponent<ml::ParticleEffect>();
    // This has to run before activation, because a playOnAwake effect starts there and the pool
    // size is brought into range by then.
    configure(e);
    scene->Activate(o);
    return e;
  }
  // Replaces the whole list, leaving a single burst due at the very start of the cycle.
  static void Burst(ml::ParticleEffect& e, int count) {
    e.bursts = {ml::ParticleBurst{0.0f, count}};
  }
};

TEST_F(ParticleTest, BurstEmitsItsCountOnTheFirstFrameAndOnlyOnce) {
  auto& e = Make([](ml::ParticleEffect& p) {
    Burst(p, 12);
    // Five seconds outlast the 31 frames run here, so a steady count means no second burst, not
    // births making up for deaths.
    p.startLifetime = {5, 5};
  });
  Step(1);
  EXPECT_EQ(e.particles().size(), 12u);
  Step(30);
  EXPECT_EQ(e.particles().size(), 12u);
}

TEST_F(ParticleTest, MaxParticlesCapsEveryKindOfEmission) {
  auto& e = Make([](ml::ParticleEffect& p) {
    Burst(p, 50);
    p.maxParticles = 20;
    p.rateOverTime = 100;
    p.startLifetime = {5, 5};
  });
  // The burst of 50 is cut to 20, and the rate, which would add about 16 in ten frames, finds no
  // room either.
  Step(10);
  EXPECT_EQ(e.particles().size(), 20u);
  e.Emit(5);
  EXPECT_EQ(e.particles().size(), 20u);
}

TEST_F(ParticleTest, APoolSizeOutOfRangeIsHeldToTheLargestOrNone) {
  struct Case {
    int authored;
    int held;
  };
  for (const Case c : {Case{std::numeric_limits<int>::max(), ml::ParticleEffect::kLargestPool},
                       Case{-5, 0}, Case{64, 64}}) {
    // The value is read back without a step, so activation alone must have corrected it.
    auto& e = Make([&](ml::ParticleEffect& p) { p.maxParticles = c.authored; });
    EXPECT_EQ(e.maxParticles, c.held) << c.authored;
  }
}

TEST_F(ParticleTest, ParticlesExpireAtTheEndOfTheirLifetime) {
  auto& e = Make([](ml::ParticleEffect& p) {
    Burst(p, 8);
    // Emission ends long before the particles do, so IsAlive at 29 frames rests on the particles
    // alone.
    p.duration = 0.2f;
    // Lies between 29 frames (0.483 s) and 30 frames (0.5 s), so rounding in the summed age cannot
    // tip the result.
    p.startLifetime = {0.49f, 0.49f};
  });
  Step(1);  // born this frame
  Step(29);
  EXPECT_EQ(e.particles().size(), 8u);
  EXPECT_TRUE(e.IsAlive());
  Step(1);  // 0.5 s old
  EXPECT_TRUE(e.particles().empty());
  EXPECT_FALSE(e.IsAlive());
}

TEST_F(ParticleTest, SizeAndColourFollowTheirLifeCurves) {
  auto& e = Make([](ml::ParticleEffect& p) {
    Burst(p, 1);
    p.startLifetime = {1, 1};
    p.startSize = {2, 2};
    p.sizeOverLife = {1.0f, 0.0f};
    p.startColor = {1, 0.5f, 0, 1};
    // With both start colours equal, a random choice or mix between them cannot change the result.
    p.startColorAlt = p.startColor;
    p.colorOverLifeStart = {1, 1, 1, 1};
    p.colorOverLifeEnd = {1, 1, 1, 0};
  });
  Step(1);
  ASSERT_EQ(e.particles().size(), 1u);
  EXPECT_FLOAT_EQ(e.particles()[0].size, 2.0f);
  EXPECT_FLOAT_EQ(e.particles()[0].color.w, 1.0f);
  // Size is 2 * 0.5 = 1 and alpha 1 * 0.5 = 0.5, while green stays at 0.5 * 1: the life curve
  // scales the start value rather than replacing it.
  Step(30);  // half its life
  EXPECT_NEAR(e.particles()[0].size, 1.0f, 1e-3);
  EXPECT_NEAR(e.particles()[0].color.w, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(e.particles()[0].color.y, 0.5f);
}

TEST_F(ParticleTest, GravityPullsParticlesDownAtItsModifier) {
  auto& e = Make([](ml::ParticleEffect& p) {
    Burst(p, 1);
    p.startSpeed = {0, 0};
    // Without start speed or spread, gravity is the only thing that moves the particle, so x must
    // stay at zero.
    p.shapeRadius = 0;
    p.startLifetime = {5, 5};
    p.gravityModifier = 0.5f;
  });
  Step(1);
  Step(60);
  const ml::Particle& p = e.particles()[0];
  EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3);
  // The exact drop after one second is 2.4525; moving once a frame misses that by about 4.905 /
  // 120 = 0.04, which the tolerance of 0.06 allows for.
  EXPECT_NEAR(p.position.y, -0.5f * 9.81f * 0.5f, 0.06f);  // ½·g·t², stepped
  EXPECT_NEAR(p.position.x, 0.0f, 1e-6);
}

TEST_F(ParticleTest, RateEmitsOverTheCycleAndStopsAfterIt) {
  auto& e = Make([](ml::ParticleEffect& p) {
    p.rateOverTime = 30;
    p.duration = 1;
    p.startLifetime = {10, 10};
    p.maxParticles = 100;
  });
  Step(30);
  EXPECT_NEAR(static_cast<double>(e.particles().size()), 15.0, 1.0);
  // 70 frames are 1.17 s, but the cycle is 1 s long, so the total stays near 30 instead of
  // reaching 35.
  Step(40);
  EXPECT_FALSE(e.isEmitting());
  EXPECT_NEAR(static_cast<double>(e.particles().size()), 30.0, 1.0);
  EXPECT_TRUE(e.IsAlive());
}

TEST_F(ParticleTest, LoopingFiresTheBurstEveryCycle) {
  auto& e = Make([](ml::ParticleEffect& p) {
    Burst(p, 5);
    p.looping = true;
    p.duration = 0.5f;
    p.startLifetime = {10, 10};
  });
  Step(1);
  EXPECT_EQ(e.particles().size(), 5u);
  Step(30);  // 31 frames: into the second cycle
  // The long lifetime keeps the first five alive, so ten means exactly two bursts.
  EXPECT_EQ(e.particles().size(), 10u);
  EXPECT_TRUE(e.isEmitting());
}

TEST_F(ParticleTest, StopEndsEmissionButParticlesLiveOn) {
  auto& e = Make([](ml::ParticleEffect& p) {
    p.rateOverTime = 60;
    p.looping = true;
    p.startLifetime = {0.5f, 0.5f};
  });
  Step(10);
  const size_t before = e.particles().size();
  ASSERT_GT(before, 0u);
  e.Stop();
  Step(1);
  EXPECT_EQ(e.particles().size(), before);
  EXPECT_TRUE(e.IsAlive());
  // The newest particle is now 31 frames old, or 0.517 s, just past its lifetime of 0.5 s.
  Step(30);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_FALSE(e.IsAlive());

  e.Play();
  Step(5);
  EXPECT_GT(e.particles().size(), 0u);
  // Unlike Stop, this removes the living particles at once, with no frame in between.
  e.Clear();
  EXPECT_TRUE(e.particles().empty());
}

TEST_F(ParticleTest, ReactivationRestartsAPlayOnAwakeEffect) {
  auto& e = Make([](ml::ParticleEffect& p) {
    Burst(p, 4);
    p.startLifetime = {5, 5};
  });
  Step(70);  // cycle over
  EXPECT_FALSE(e.isEmitting());
  // Deactivation takes effect immediately: the particles and the render list entry are gone before
  // another step.
  e.sceneObject().SetActive(false);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_TRUE(ml::RenderList::Find()->particleEffects().empty());
  e.sceneObject().SetActive(true);
  EXPECT_TRUE(e.isEmitting());
  Step(1);
  EXPECT_EQ(e.particles().size(), 4u);
}

TEST_F(ParticleTest, WithoutPlayOnAwakeNothingHappensUntilPlay) {
  auto& e = Make([](ml::ParticleEffect& p) {
    Burst(p, 3);
    p.playOnAwake = false;
  });
  Step(5);
  EXPECT_TRUE(e.particles().empty());
  e.Play();
  Step(1);
  EXPECT_EQ(e.particles().size(), 3u);
  e.Play();  // already emitting: not restarted
  Step(1);
  EXPECT_EQ(e.particles().size(), 3u);
}

TEST_F(ParticleTest, WorldParticlesStayBehindAndLocalOnesMoveWithTheObject) {
  auto configure = [](ml::SimulationSpace space) {
    // The inner lambda is called after the outer one has returned, so it captures space by value.
    return [space](ml::ParticleEffect& p) {
      Burst(p, 1);
      p.startSpeed = {0, 0};
      p.shapeRadius = 0;
      p.startLifetime = {5, 5};
      p.simulationSpace = space;
    };
  };
  auto& world = Make(configure(ml::SimulationSpace::World));
  auto& local = Make(configure(ml::SimulationSpace::Local));
  // Moved before the first step, so both particles are born with their object at x = 1.
  world.transform().SetPosition({1, 0, 0});
  local.transform().SetPosition({1, 0, 0});
  Step(1);
  world.transform().SetPosition({5, 0, 0});
  local.transform().SetPosition({5, 0, 0});
  Step(1);
  // Stored positions are in each effect's own simulation space; only after this conversion can the
  // two be compared.
  const auto toWorld = [](const ml::ParticleEffect& e) {
    return glm::vec3(e.simulationToWorld() * glm::vec4(e.particles()[0].position, 1));
  };
  EXPECT_NEAR(toWorld(world).x, 1.0f, 1e-5);
  EXPECT_NEAR(toWorld(local).x, 5.0f, 1e-5);
}

TEST_F(ParticleTest, ConeEmitsAlongTheObjectsUpAxisWithinItsAngle) {
  auto& e = Make([](ml::ParticleEffect& p) {
    Burst(p, 200);
    // Raised to match the burst, so the pool cannot cut it short.
    p.maxParticles = 200;
    p.shape = ml::EmitShape::Cone;
    p.shapeAngle = 30;
    p.startSpeed = {2, 2};
    p.startLifetime = {5, 5};
  });
  // Turning after activation is early enough, because the burst is emitted in the step that
  // follows.
  e.transform().SetEulerAngles({90, 0, 0});  // up turned to +z
  Step(1);
  for (const ml::Particle& p : e.particles()) {
    const glm::vec3 d = glm::normalize(p.velocity);
    // The z part of a unit vector is the cosine of its angle to +z, so within 30 degrees it is at
    // least 0.866, less a little for rounding.
    EXPECT_GE(d.z, std::cos(glm::radians(30.0f)) - 1e-4f);
  }
}

TEST_F(ParticleTest, DestroyWhenDoneRemovesTheObjectAfterTheLastParticle) {
  auto& e = Make([](ml::ParticleEffect& p) {
    Burst(p, 2);
    p.duration = 0.1f;
    p.startLifetime = {0.2f, 0.2f};
    p.destroyWhenDone = true;
  });
  // The reference e dangles once the object is destroyed, whereas a Ref can still be asked whether
  // its object exists.
  ml::Ref<ml::SceneObject> object = &e.sceneObject();
  Step(5);
  EXPECT_TRUE(object);
  // 15 frames in all are 0.25 s, past both the 0.1 s cycle and the 0.2 s lifetime.
  Step(10);
  EXPECT_FALSE(object);
}

// The positions of an effect run from a given seed.
std::vector<glm::vec3> RunSparks(uint64_t seed) {
  // Each run starts from a shut-down manager, so that the seed is the only difference between
  // runs.
  ml::SceneManager::Get().Shutdown();
  ml::SceneManager::Get().InstallSystems<ml::RenderList, ml::ParticleSystem>();
  // Seeded before the effect is activated, so that its random draws come from this sequence.
  ml::SceneManager::Get().random().Seed(seed);
  ml::Scene& scene = ml::SceneManager::Get().CreateEmptyScene("T");
  ml::SceneObject& o = scene.CreateObject("Sparks");
  auto& e = o.AddComponent<ml::ParticleEffect>();
  e.bursts = {ml::ParticleBurst{0, 20}};
  e.rateOverTime = 40;
  e.shape = ml::EmitShape::Sphere;
  e.shapeRadius = 0.5f;
  e.gravityModifier = 1;
  e.startLifetime = {0.3f, 1.2f};
  scene.Activate(o);
  for (int i = 0; i < 40; ++i) ml::SceneManager::Get().Step(1 / 60.f);  // 60 frames a second
  std::vector<glm::vec3> out;
  for (const ml::Particle& p : e.particles()) out.push_back(p.position);
  return out;
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
  const auto a = RunSparks(42);
  const auto b = RunSparks(42);
  const auto c = RunSparks(43);
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
