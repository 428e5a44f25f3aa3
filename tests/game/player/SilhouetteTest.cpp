// The shipped bodies read at a glance: every morph layer of the runner and of the
// enemies, and the boss's health, changes the size of its body part by at least 40 %
// between its bounds, no mix of bounds tears a body apart, and an enemy's power shows in
// its body.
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
#include "game/core/MorphingNames.h"
#include "game/core/MorphingSettings.h"
#include "game/player/Player.h"
#include "game/track/Enemy.h"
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

// The box around a part's drawn shape, in the frame of `frame` (the body's rig, so that
// the enemies, which face the runner and may be scaled up, measure like the runner).
Box PartBox(const ml::SceneObject& part, const ml::SceneObject& frame) {
  const ml::MeshRenderer& shape = *part.GetComponent<ml::MeshRenderer>();
  const glm::mat4 toFrame =
      glm::inverse(frame.transform().worldMatrix()) * part.transform().worldMatrix();
  Box box;
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                         (corner & 4) ? 0.5f : -0.5f);
    const glm::vec3 p(toFrame * glm::vec4(shape.offset + sign * shape.size, 1.0f));
    box.min = glm::min(box.min, p);
    box.max = glm::max(box.max, p);
  }
  return box;
}

// A body that carries the seven morph layers: where its animator and its rig are.
struct Shape {
  const char* path;
  const char* animator;
  const char* rig;
};

constexpr Shape kShapes[] = {
    {"templates/player.json", "Mesh", "Mesh/Rig"},
    {"templates/enemy/enemy.json", "Doll", "Doll/Rig"},
    {"templates/enemy/enemyBig.json", "Doll", "Doll/Rig"},
};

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

  // The seven morph layers, by name.
  static std::vector<std::string> Layers() {
    return {game::kMorphingNames.begin(), game::kMorphingNames.end()};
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
  const std::vector<std::string> layers = Layers();
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.path);
    ml::SceneObject& root = Body(shape.path);
    ml::Animator& animator = *root.Find(shape.animator)->GetComponent<ml::Animator>();
    ml::SceneObject& rig = *root.Find(shape.rig);
    for (const PartCase& c : cases) {
      SCOPED_TRACE(c.layer);
      const game::MorphingSetting& setting = Setting(c.layer);
      const ml::SceneObject& part = *rig.Find(c.part);
      Pose(animator, layers, std::vector<float>(layers.size(), 0.0f));
      animator.SetLayerWeight(animator.GetLayerIndex(c.layer), setting.min);
      Step();
      const float atMin = PartBox(part, rig).size()[c.axis];
      animator.SetLayerWeight(animator.GetLayerIndex(c.layer), setting.max);
      Step();
      const float atMax = PartBox(part, rig).size()[c.axis];
      const float change = c.grows ? atMax / atMin : atMin / atMax;
      EXPECT_GE(change, 1.4f) << c.part << " from " << atMin << " to " << atMax;
    }
  }
}

// Every layer moves and scales the parts in proportion to its weight and the layers add
// up, so what holds at every mix of bounds holds at every weight between them too: the
// weakest runner, all layers at their minimum, is one of the mixes.
TEST_F(Silhouette, EveryBodyHoldsTogetherAtEveryMixOfBounds) {
  const std::vector<std::string> layers = Layers();
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.path);
    ml::SceneObject& root = Body(shape.path);
    ml::Animator& animator = *root.Find(shape.animator)->GetComponent<ml::Animator>();
    ml::SceneObject& rig = *root.Find(shape.rig);
    const auto part = [&](const char* name) { return PartBox(*rig.Find(name), rig); };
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
      // The feet stay on the ground and each part sits on the one below it. The enemies
      // stand in their guard, legs apart, so their feet rise a little.
      EXPECT_NEAR(leg.min.y, 0.0f, 0.12f);
      EXPECT_NEAR(torso.min.y, leg.max.y, 0.12f);
      EXPECT_NEAR(neck.min.y, torso.max.y, 0.12f);
      EXPECT_NEAR(head.min.y, neck.max.y, 0.12f);
      // The shoulders sit at the torso's sides, whether the arms hang or guard, and the
      // fists stay at the arms' ends.
      const glm::mat4 armToRig =
          glm::inverse(rig.transform().worldMatrix()) * rig.Find("ArmL")->transform().worldMatrix();
      const glm::vec3 shoulder(armToRig * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
      const glm::vec3 armEnd(armToRig * glm::vec4(0.0f, -0.6f, 0.0f, 1.0f));
      EXPECT_NEAR(shoulder.x, torso.min.x, 0.12f);
      EXPECT_LT(glm::distance(hand.centre(), armEnd),
                0.6f * std::max(hand.size().x, hand.size().y));
      for (const Box& b : {leg, torso, neck, head, arm, hand}) {
        EXPECT_GT(std::min({b.size().x, b.size().y, b.size().z}), 0.05f);
        EXPECT_LT(std::max({b.size().x, b.size().y, b.size().z}), 2.5f) << "no part explodes";
      }
      for (const ml::SceneObject* p : rig.children()) {
        const glm::vec3 scale = p->transform().localScale();
        EXPECT_GT(std::min({scale.x, scale.y, scale.z}), 0.0f) << p->name() << " turned inside out";
      }
    }
  }
}

TEST_F(Silhouette, AnEnemysPowerShowsInThePartsItHandsOn) {
  struct Case {
    const char* path;
    int power;  // 0: none authored, so 300 on this track without gates
    const char* part;
    float atLeast, atMost;  // the part's width against the starting body's
  };
  const Case cases[] = {
      {"templates/enemy/enemy.json", 0, "HandL", 1.4f, 10.0f},
      {"templates/enemy/enemy.json", 40, "HandL", 0.0f, 0.85f},
      {"templates/enemy/enemyBig.json", 0, "Torso", 1.4f, 10.0f},
      {"templates/enemy/enemyBig.json", 0, "HandL", 1.4f, 10.0f},
      {"templates/enemy/enemyBig.json", 130, "LegL", 0.99f, 1.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.part + " " + std::to_string(c.power));
    ml::SceneObject& root = Body(c.path);
    ml::SceneObject& rig = *root.Find("Doll/Rig");
    const ml::SceneObject& part = *rig.Find(c.part);
    const float atRest = PartBox(part, rig).size().x;
    root.GetComponent<game::Enemy>()->power = c.power;
    GameClass::playButtonEvent.Invoke();
    Step(40);
    const float change = PartBox(part, rig).size().x / atRest;
    EXPECT_GE(change, c.atLeast);
    EXPECT_LE(change, c.atMost);
    root.scene().Destroy(root);
    Step();
  }
}

TEST_F(Silhouette, TheBossShrinksVisiblyAsItsHealthRunsOut) {
  ml::SceneObject& boss = Body("templates/boss/boss.json");
  ml::Animator& animator = *boss.Find("Mesh")->GetComponent<ml::Animator>();
  ml::SceneObject& rig = *boss.Find("Mesh/Rig");
  const ml::SceneObject& torso = *rig.Find("Torso");
  const ml::SceneObject& arm = *rig.Find("ArmL");
  const int health = animator.GetLayerIndex("Health");
  animator.SetLayerWeight(health, 1.0f);
  Step();
  const Box torsoFull = PartBox(torso, rig), armFull = PartBox(arm, rig);
  animator.SetLayerWeight(health, 0.0f);
  Step();
  EXPECT_GE(torsoFull.size().x / PartBox(torso, rig).size().x, 1.4f);
  EXPECT_GE(armFull.size().x / PartBox(arm, rig).size().x, 1.4f);
}

}  // namespace
