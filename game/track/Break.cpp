/*
 * Swaps an intact object for its broken copy on a key press and blows the pieces apart. OnFrame
 * picks the key, Space for a wall and left Alt otherwise, while Escape reloads the scene instead.
 * BreakObject works once, since it empties breakableObject and OnFrame then stops before the key
 * check.
 */
#include "game/track/Break.h"

#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void Break::Reflect(ml::TypeBuilder<Break>& t) {
  t.Base<GameClass>()
      .Field("breakableObject", &Break::breakableObject)
      .Field("brokenObject", &Break::brokenObject)
      .Field("radius", &Break::radius)
      .Field("power", &Break::power)
      .Field("upwards", &Break::upwards)
      .Field("distance", &Break::distance)
      .Field("isWall", &Break::isWall);
}

void Break::OnFrame() {
  ml::TouchService& input = ml::SceneManager::Get().GetSystem<ml::TouchService>();
  if (input.WentDown(ml::Key::Escape)) {
    ml::SceneManager::Get().ReloadActiveScene();
    return;
  }
  if (!breakableObject) return;
  const bool key = isWall ? input.WentDown(ml::Key::Space) : input.WentDown(ml::Key::LeftAlt);
  if (key) BreakObject();
}

void Break::BreakObject() {
  ml::Transform& intact = *breakableObject;
  const glm::vec3 at = intact.position();
  if (brokenObject) {
    ml::SceneObject& copy = ml::Instantiate(*brokenObject, at, intact.rotation());
    // Instantiate is given only position and rotation, so the scale is carried over separately.
    copy.transform().SetLocalScale(intact.localScale());
    // The pieces join this object; the emptied copy stays behind.
    while (!copy.children().empty()) copy.children().front()->transform().SetParent(&transform());
  }
  // For a wall the blast sits in front of it on the z axis: a wall at z 20 with a distance of 2 is
  // blasted from z 18, which drives the pieces toward +z.
  const glm::vec3 blast{at.x, at.y, isWall ? at.z - distance : at.z};
  // Off at once, so the blast below finds only the pieces; it is gone at the frame's end.
  intact.sceneObject().SetActive(false);
  intact.sceneObject().scene().Destroy(intact.sceneObject());
  breakableObject = nullptr;
  for (ml::Collider* piece : ml::OverlapSphere(blast, radius)) {
    if (auto* body = piece->sceneObject().GetComponent<ml::Rigidbody>())
      body->AddExplosionForce(power * 100.0f, blast, radius, upwards);
  }
}

}  // namespace game
