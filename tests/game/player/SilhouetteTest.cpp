// The shipped bodies read at a glance: every morph layer of the runner, and the boss's
// health, changes the size of its body part by at least 40 % between its bounds, and no
// mix of bounds tears the runner apart.
#include <algorithm>
#include <array>
#include <limits>

#include "engine/EngineSetup.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ContentLibrary.h"
#include "engine/camera/CameraBrain.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/input/TouchService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameSettings.h"
#include "game/core/MorphingSettings.h"
#include "game/player/Player.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameClass;

// The world box around a part's drawn shape.
struct Box {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};
  glm::vec3 size() const { return max - min; }
  glm::vec3 centre() const { return (min + max) * 0.5f; }
};

Box WorldBox(const ml::SceneObject& part) {
  const ml::MeshRenderer& shape = *part.GetComponent<ml::MeshRenderer>();
  const glm::mat4 world = part.transform().worldMatrix();
  Box box;
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                         (corner & 4) ? 0.5f : -0.5f);
    const glm::vec3 p(world * glm::vec4(shape.offset + sign * shape.size, 1.0f));
    box.min = glm::min(box.min, p);
    box.max = glm::max(box.max, p);
  }
  return box;
}

class Silhouette : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    library = std::make_unique<ml::ContentLibrary>(ML_CONTENT_DIR);
    GameClass::gameSettings = &library->Load<game::GameSettings>("assets/gameSettings.json");
    GameClass::morphingSettings =
        &library->Load<game::MorphingSettings>("assets/morphingSettings.json");
    for (auto& s : GameClass::morphingSettings->morphingSettings) s.currentValue = s.value;
  }

  // Instantiates a body and lets it take its first pose.
  ml::SceneObject& Body(const char* path) {
    ml::SceneObject& root = ml::Instantiate(library->Load<ml::Template>(path));
    Step();
    return root;
  }

  // Sets the weights of the named layers.
  static void Pose(ml::Animator& animator, const std::vector<std::string>& layers,
                   const std::vector<float>& weights) {
    for (size_t i = 0; i < layers.size(); ++i) {
      animator.SetLayerWeight(animator.GetLayerIndex(layers[i]), weights[i]);
    }
  }

  const game::MorphingSetting& Setting(const std::string& layer) const {
    for (const auto& s : GameClass::morphingSettings->morphingSettings) {
      if (s.morphing == layer) return s;
    }
    ADD_FAILURE() << "no setting for " << layer;
    return GameClass::morphingSettings->morphingSettings.front();
  }

  std::unique_ptr<ml::ContentLibrary> library;
};

struct PartCase {
  const char* layer;
  const char* part;  // under Mesh/Rig
  int axis;          // 0 width, 1 height
  bool grows;
};

TEST_F(Silhouette, EveryMorphLayerChangesItsPartByAtLeastFortyPercent) {
  const PartCase cases[] = {
      {"MorphLegs", "LegL", 1, true},   {"Legs", "LegL", 0, true},
      {"MorphNeck", "Neck", 1, true},   {"Neck", "Neck", 0, true},
      {"MorphHands", "HandL", 0, true}, {"MorphHands", "ArmL", 1, true},
      {"MorphBody", "Torso", 0, true},  {"Body", "Torso", 0, false},
  };
  ml::SceneObject& runner = Body("templates/player.json");
  ml::Animator& animator = *runner.Find("Mesh")->GetComponent<ml::Animator>();
  const std::vector<std::string> layers = GameClass::player->playerLayers;
  for (const PartCase& c : cases) {
    SCOPED_TRACE(c.layer);
    const game::MorphingSetting& setting = Setting(c.layer);
    const ml::SceneObject& part = *runner.Find(std::string("Mesh/Rig/") + c.part);
    Pose(animator, layers, std::vector<float>(layers.size(), 0.0f));
    animator.SetLayerWeight(animator.GetLayerIndex(c.layer), setting.min);
    Step();
    const float atMin = WorldBox(part).size()[c.axis];
    animator.SetLayerWeight(animator.GetLayerIndex(c.layer), setting.max);
    Step();
    const float atMax = WorldBox(part).size()[c.axis];
    const float change = c.grows ? atMax / atMin : atMin / atMax;
    EXPECT_GE(change, 1.4f) << c.part << " from " << atMin << " to " << atMax;
  }
}

TEST_F(Silhouette, TheRunnerHoldsTogetherAtEveryMixOfBounds) {
  ml::SceneObject& runner = Body("templates/player.json");
  ml::Animator& animator = *runner.Find("Mesh")->GetComponent<ml::Animator>();
  const std::vector<std::string> layers = GameClass::player->playerLayers;
  const auto part = [&](const char* name) {
    return WorldBox(*runner.Find(std::string("Mesh/Rig/") + name));
  };
  for (unsigned mix = 0; mix < (1u << layers.size()); ++mix) {
    std::vector<float> weights;
    for (size_t i = 0; i < layers.size(); ++i) {
      const game::MorphingSetting& s = Setting(layers[i]);
      weights.push_back((mix >> i) & 1u ? s.max : s.min);
    }
    Pose(animator, layers, weights);
    Step();
    SCOPED_TRACE(mix);
    const Box leg = part("LegL"), torso = part("Torso"), neck = part("Neck"), head = part("Head");
    const Box arm = part("ArmL"), hand = part("HandL");
    // The feet stay on the ground and each part sits on the one below it.
    EXPECT_NEAR(leg.min.y, 0.0f, 0.1f);
    EXPECT_NEAR(torso.min.y, leg.max.y, 0.12f);
    EXPECT_NEAR(neck.min.y, torso.max.y, 0.12f);
    EXPECT_NEAR(head.min.y, neck.max.y, 0.12f);
    // The arms hang at the torso's sides and the fists stay at their ends.
    EXPECT_NEAR(arm.max.x, torso.min.x, 0.12f);
    EXPECT_LT(glm::distance(hand.centre(), glm::vec3(arm.centre().x, arm.min.y, arm.centre().z)),
              0.6f * std::max(hand.size().x, hand.size().y));
    for (const Box& b : {leg, torso, neck, head, arm, hand}) {
      EXPECT_GT(std::min({b.size().x, b.size().y, b.size().z}), 0.05f);
    }
  }
}

TEST_F(Silhouette, TheBossShrinksVisiblyAsItsHealthRunsOut) {
  ml::SceneObject& boss = Body("templates/boss/boss.json");
  ml::Animator& animator = *boss.Find("Mesh")->GetComponent<ml::Animator>();
  const ml::SceneObject& torso = *boss.Find("Mesh/Rig/Torso");
  const ml::SceneObject& arm = *boss.Find("Mesh/Rig/ArmL");
  const int health = animator.GetLayerIndex("Health");
  animator.SetLayerWeight(health, 1.0f);
  Step();
  const Box torsoFull = WorldBox(torso), armFull = WorldBox(arm);
  animator.SetLayerWeight(health, 0.0f);
  Step();
  EXPECT_GE(torsoFull.size().x / WorldBox(torso).size().x, 1.4f);
  EXPECT_GE(armFull.size().x / WorldBox(arm).size().x, 1.4f);
}

}  // namespace
