/*
 * Builds test objects in two stages: created and fitted with components first, activated last, so
 * that a collider goes live with its final size. The box and sphere builders do both stages and
 * return the component a test will want to adjust before the first step. Simulate drives the world
 * directly, past the scene manager, so frame time and time scale play no part. A test may call
 * SetUp again in mid-run to start afresh.
 */
#pragma once
// A live scene with the physics world installed, and builders for the small
// set-ups the physics tests use.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

namespace physics_test {

class PhysicsTest : public support::EngineFixture {
 protected:
  void SetUp() override {
    ml::RegisterPhysicsTypes();
    EngineFixture::SetUp();
  }
  void InstallSystems() override {
    // The engine takes ownership and the fixture only borrows the pointer, which is set anew with
    // each installation; references from an earlier set-up should not be kept.
    world = &Engine().InstallSystem(std::make_unique<ml::PhysicsWorld>());
  }

  // An object not yet live: add components, then Live() it.
  ml::SceneObject& Object(const std::string& name, const glm::vec3& position,
                          ml::SceneObject* parent = nullptr) {
    ml::SceneObject& object = scene->CreateObject(name, parent);
    // Relative to the parent; without one this is the world position.
    object.transform().SetLocalPosition(position);
    return object;
  }
  ml::SceneObject& Live(ml::SceneObject& object) {
    scene->Activate(object);
    return object;
  }
  ml::BoxCollider& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                       bool trigger = false) {
    ml::SceneObject& object = Object(name, position);
    auto& box = object.AddComponent<ml::BoxCollider>();
    box.SetSize(size);
    box.isTrigger = trigger;
    Live(object);
    return box;
  }
  // A 10 wide, 100 long floor whose top is at y = 0.
  ml::BoxCollider& Ground() { return Box("Ground", {0, -0.5f, 40}, {10, 1, 100}); }
  ml::Rigidbody& BoxBody(const std::string& name, const glm::vec3& position,
                         const glm::vec3& size = glm::vec3(1.0f)) {
    ml::SceneObject& object = Object(name, position);
    object.AddComponent<ml::BoxCollider>().SetSize(size);
    auto& body = object.AddComponent<ml::Rigidbody>();
    Live(object);
    return body;
  }
  ml::Rigidbody& SphereBody(const std::string& name, const glm::vec3& position, float radius) {
    ml::SceneObject& object = Object(name, position);
    object.AddComponent<ml::SphereCollider>().SetRadius(radius);
    auto& body = object.AddComponent<ml::Rigidbody>();
    Live(object);
    return body;
  }
  void Simulate(int steps) {
    // One call is one fixed step, so 50 of them make a second.
    for (int i = 0; i < steps; ++i) world->Simulate();
  }

  ml::PhysicsWorld* world = nullptr;
};

}  // namespace physics_test
