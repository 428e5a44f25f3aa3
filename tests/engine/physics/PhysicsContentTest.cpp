/*
 * Writes small JSON scenes into a scratch folder, loads them by name through a real content
 * library and checks what the physics types make of them. The fixture's set-up registers the
 * types, runs the base set-up, then installs the library and writes the main scene; the loading
 * itself is left to the tests. They read the loaded components back, play the scene twice to
 * compare the end poses exactly, and feed in bad fields to see where the error points.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/assets/ContentLibrary.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/DistanceJoint.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Child positions are relative to the parent, so with Wall at z = 5 the bricks stand at z = 5 and
// TriggerHit at z = 3. The chest's joint anchor is at y = 2 + 0.45 - 0.3 = 2.15, the top face of
// the Hips box (2 + 0.3 / 2). The mask -5 has every bit set except bit 2, and TriggerHit is on
// layer 2.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [20, 1, 40], "friction": 0.8}]},
  {"name": "Wall", "position": [0, 0, 5], "children": [
    {"name": "B1", "position": [-0.5, 0.5, 0],
     "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2, "isKinematic": true}]},
    {"name": "B2", "position": [0.5, 0.5, 0],
     "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2, "isKinematic": true}]},
    {"name": "B3", "position": [0, 1.5, 0], "rotation": [0, 10, 0],
     "components": [{"type": "BoxCollider", "size": [2, 1, 1]}, {"type": "Rigidbody", "isKinematic": true}]},
    {"name": "TriggerHit", "position": [0, 1, -2],
     "components": [{"type": "BoxCollider", "size": [6, 2, 0.2], "isTrigger": true, "layer": 2}]}]},
  {"name": "Hips", "position": [3, 2, 0],
   "components": [{"type": "BoxCollider", "size": [0.6, 0.3, 0.3]}, {"type": "Rigidbody"}],
   "children": [{"name": "Chest", "position": [0, 0.45, 0], "components": [
     {"type": "CapsuleCollider", "radius": 0.2, "height": 0.8, "direction": "Y"},
     {"type": "Rigidbody", "angularDrag": 0.5},
     {"type": "DistanceJoint", "connectedBody": "..", "anchor": [0, -0.3, 0]}]}]},
  {"name": "Player", "position": [0, 0, -3], "components": [
    {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "collisionMask": -5}]}
]})";

class PhysicsContent : public support::EngineFixture {
 protected:
  void SetUp() override {
    ml::RegisterPhysicsTypes();
    EngineFixture::SetUp();
    fs::create_directories(root / "scenes");
    library = std::make_unique<ml::ContentLibrary>(root);
    library->Install();
    Write("scenes/Main.json", kScene);
  }
  void InstallSystems() override { Engine().InstallSystems<ml::PhysicsWorld>(); }
  void TearDown() override {
    // The base tears down while the library still exists; the scratch folder outlives both, as it
    // goes with the fixture itself.
    EngineFixture::TearDown();
    library.reset();
  }
  void Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // load follows. An existing file is replaced, which lets Bad.json be rewritten for each case.
    std::ofstream(root / path) << text;
  }
  ml::SceneObject& Find(const std::string& path) {
    ml::SceneObject* found = ml::SceneManager::Get().activeScene().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }

  // Plays the scene: the player runs into the wall, which is blown out at frame 20.
  std::vector<glm::vec3> Play() {
    ml::SceneManager& manager = ml::SceneManager::Get();
    manager.LoadSceneNow("Main");
    auto* player = Find("Player").GetComponent<ml::CharacterController>();
    std::vector<glm::vec3> poses;
    for (int frame = 0; frame < 120; ++frame) {
      // Unobstructed, 4/60 a frame over 120 frames is 8 units, from z = -3 to z = 5, where the
      // wall stood.
      player->Move({0, -25.0f / 60.0f, 4.0f / 60.0f});
      if (frame == 20) {
        for (ml::Collider* c : ml::OverlapBox({0, 1.5f, 5}, {3, 1.5f, 0.5f})) {
          auto* body = c->sceneObject().GetComponent<ml::Rigidbody>();
          if (!body) continue;
          // Released before the blast, because a kinematic body ignores explosion forces.
          body->isKinematic = false;
          body->AddExplosionForce(800, {0, 1, 4}, 5);
        }
      }
      manager.Step(1.0f / 60.0f);
    }
    // Each name adds a position and then its angles, so index 0 is B1's position and index 6 that
    // of Hips; the determinism test relies on this order.
    for (const char* name : {"Wall/B1", "Wall/B2", "Wall/B3", "Hips", "Hips/Chest", "Player"}) {
      const ml::Transform& t = Find(name).transform();
      poses.push_back(t.position());
      poses.push_back(t.eulerAngles());
    }
    return poses;
  }

  support::ScratchFolder scratch{"content"};
  const fs::path root = scratch.path();
  std::unique_ptr<ml::ContentLibrary> library;
};

TEST_F(PhysicsContent, LoadsEveryPhysicsComponentFromAScene) {
  ml::SceneManager::Get().LoadSceneNow("Main");
  auto* brick = Find("Wall/B1").GetComponent<ml::Rigidbody>();
  EXPECT_FLOAT_EQ(brick->mass, 2);
  EXPECT_TRUE(brick->isKinematic);
  auto* trigger = Find("Wall/TriggerHit").GetComponent<ml::BoxCollider>();
  EXPECT_TRUE(trigger->isTrigger);
  EXPECT_EQ(trigger->layer, 2);
  EXPECT_EQ(trigger->size(), glm::vec3(6, 2, 0.2f));
  auto* chest = Find("Hips/Chest").GetComponent<ml::CapsuleCollider>();
  EXPECT_EQ(chest->direction(), ml::CapsuleAxis::Y);
  EXPECT_FLOAT_EQ(chest->height(), 0.8f);
  auto* joint = Find("Hips/Chest").GetComponent<ml::DistanceJoint>();
  EXPECT_EQ(joint->connectedBody.Get(), Find("Hips").GetComponent<ml::Rigidbody>());
  auto* controller = Find("Player").GetComponent<ml::CharacterController>();
  EXPECT_FLOAT_EQ(controller->radius, 0.4f);
  EXPECT_EQ(controller->collisionMask, -5);
  // Seven colliders: Ground, three bricks, TriggerHit, Hips and Chest; the player's controller is
  // not counted. Five bodies: the bricks, Hips and Chest.
  EXPECT_EQ(ml::FindPhysicsWorld()->colliderCount(), 7u);
  EXPECT_EQ(ml::FindPhysicsWorld()->bodyCount(), 5u);
}

TEST_F(PhysicsContent, TheSameFramesGiveTheSamePoses) {
  const std::vector<glm::vec3> first = Play();
  const std::vector<glm::vec3> second = Play();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i], second[i]) << i;  // exactly, not nearly
  }
  // And something did happen: the ragdoll fell and the wall's bricks flew.
  EXPECT_LT(first[6].y, 1.0f);
  EXPECT_GT(first[0].z, 5.5f);
}

TEST_F(PhysicsContent, ABadFieldNamesTheFileAndTheField) {
  struct Case {
    const char* component;
    const char* message;
  };
  const Case cases[] = {
      {R"({"type": "CapsuleCollider", "direction": "W"})",
       "scenes/Bad.json: /objects/0/components/0/direction: expected one of X, Y, Z"},
      {R"({"type": "BoxCollider", "radius": 1})",
       "scenes/Bad.json: /objects/0/components/0/radius: BoxCollider has no field \"radius\""},
      {R"({"type": "Rigidbody", "mass": "heavy"})",
       "scenes/Bad.json: /objects/0/components/0/mass: expected a number"},
  };
  for (const Case& c : cases) {
    Write("scenes/Bad.json",
          std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}");
    // The new library is built before the assignment destroys the old one, and it has to be
    // installed in its turn.
    library = std::make_unique<ml::ContentLibrary>(root);  // no cached copy of the last case
    library->Install();
    try {
      ml::SceneManager::Get().LoadSceneNow("Bad");
      ADD_FAILURE() << "no error for " << c.component;
    } catch (const ml::ContentError& e) {
      // rfind from position 0 is a prefix test: the message must begin with the file and field,
      // and may go on after that.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

}  // namespace
