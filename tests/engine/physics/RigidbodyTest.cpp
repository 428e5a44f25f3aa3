#include <cmath>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using physics_test::PhysicsTest;

constexpr float kStep = ml::Time::kFixedDeltaTime;

// The largest alignment of one of the body's axes with world up: 1 when it lies flat.
float Flatness(const ml::Transform& t) {
  const glm::quat r = t.rotation();
  return std::max({std::abs((r * glm::vec3(1, 0, 0)).y), std::abs((r * glm::vec3(0, 1, 0)).y),
                   std::abs((r * glm::vec3(0, 0, 1)).y)});
}

TEST_F(PhysicsTest, ABoxFallsLandsAndComesToRest) {
  Ground();
  ml::Rigidbody& box = BoxBody("Box", {0, 5, 0});
  Simulate(25);  // half a second of free fall: v = -g t
  EXPECT_NEAR(box.velocity.y, -9.81f * 0.5f, 1e-3f);
  EXPECT_NEAR(box.transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
  Simulate(150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  EXPECT_LT(glm::length(box.velocity), 0.05f);
  EXPECT_GT(Flatness(box.transform()), 0.999f);
}

TEST_F(PhysicsTest, ATiltedBoxTumblesOntoAFaceAndASphereRollsToAStop) {
  Ground();
  ml::Rigidbody& box = BoxBody("Box", {0, 2, 0}, {1, 0.5f, 2});
  box.transform().SetLocalEulerAngles({25, 0, 35});
  ml::Rigidbody& ball = SphereBody("Ball", {3, 0.5f, 0}, 0.5f);
  ball.velocity = {0, 0, 4};
  Simulate(25);
  EXPECT_GT(glm::length(box.angularVelocity), 0.5f);  // landing on a corner turns it
  Simulate(225);
  EXPECT_GT(Flatness(box.transform()), 0.995f);
  const float y = box.transform().position().y;
  // Resting on one of its faces: half of one of its sizes above the ground.
  EXPECT_TRUE(std::abs(y - 0.25f) < 0.03f || std::abs(y - 0.5f) < 0.03f || std::abs(y - 1) < 0.03f)
      << y;
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  // Friction turned the slide into a roll: the point touching the ground is at rest.
  EXPECT_GT(ball.velocity.z, 2.0f);
  EXPECT_LT(glm::length(ball.velocity + glm::cross(ball.angularVelocity, {0, -0.5f, 0})), 0.05f);
}

TEST_F(PhysicsTest, BodiesStackOnEachOther) {
  Ground();
  ml::Rigidbody& lower = BoxBody("Lower", {0, 0.5f, 0});
  ml::Rigidbody& upper = BoxBody("Upper", {0.2f, 2.5f, 0});
  Simulate(200);
  EXPECT_NEAR(lower.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(upper.transform().position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsTest, AKinematicBodyStaysPutUntilReleased) {
  Ground();
  ml::Rigidbody& brick = BoxBody("Brick", {0, 3, 0});
  brick.isKinematic = true;
  brick.AddForce({0, 1000, 0}, ml::ForceMode::Impulse);  // ignored while kinematic
  Simulate(20);
  EXPECT_EQ(brick.transform().position(), glm::vec3(0, 3, 0));
  // It follows its transform, and other bodies land on it.
  brick.transform().SetPosition({0, 2, 0});
  ml::Rigidbody& ball = SphereBody("Ball", {0, 4, 0}, 0.5f);
  Simulate(100);
  EXPECT_EQ(brick.transform().position(), glm::vec3(0, 2, 0));
  EXPECT_NEAR(ball.transform().position().y, 3.0f, 0.03f);

  brick.isKinematic = false;
  Simulate(1);
  EXPECT_NEAR(brick.velocity.y, -9.81f * kStep, 1e-4f);  // from rest, not the ignored push
  Simulate(100);
  EXPECT_NEAR(brick.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStepAsNamed) {
  struct Case {
    ml::ForceMode mode;
    float velocity;  // after one step, from 10 units along x on a mass of 2
  };
  const Case cases[] = {
      {ml::ForceMode::Force, 10 * kStep / 2},
      {ml::ForceMode::Impulse, 10.0f / 2},
      {ml::ForceMode::VelocityChange, 10},
      {ml::ForceMode::Acceleration, 10 * kStep},
  };
  for (const Case& c : cases) {
    ml::Rigidbody& body = SphereBody("Body", {0, 10, 0}, 0.5f);
    body.mass = 2;
    body.useGravity = false;
    body.AddForce({10, 0, 0}, c.mode);
    Simulate(1);
    EXPECT_NEAR(body.velocity.x, c.velocity, 1e-5f) << static_cast<int>(c.mode);
    Simulate(1);  // a push lasts one step only
    EXPECT_NEAR(body.velocity.x, c.velocity, 1e-5f) << static_cast<int>(c.mode);
    scene->Destroy(body.sceneObject());
    scene->FlushDestroyed(0);
  }
}

TEST_F(PhysicsTest, TorqueSpinsAndAnOffCentrePushAlsoTurns) {
  ml::Rigidbody& wheel = SphereBody("Wheel", {0, 10, 0}, 0.5f);
  wheel.useGravity = false;
  wheel.angularDrag = 0;
  wheel.maxAngularVelocity = 100;
  wheel.AddTorque({0, 1, 0}, ml::ForceMode::Impulse);
  ml::Rigidbody& brick = BoxBody("Brick", {5, 10, 0});
  brick.useGravity = false;
  brick.AddForceAtPosition({0, 0, 1}, {5.5f, 10, 0}, ml::ForceMode::Impulse);
  Simulate(1);
  EXPECT_NEAR(wheel.angularVelocity.y, 1 / (0.4f * 0.25f), 1e-3f);  // L / (2/5 m r^2)
  EXPECT_NEAR(brick.velocity.z, 1, 1e-5f);
  EXPECT_LT(brick.angularVelocity.y, -1.0f);  // pushed on its +x side toward +z: turns about -y
}

TEST_F(PhysicsTest, ExplosionPushesAwayFromItsCentreFallingOffToTheRadius) {
  // Spheres of radius 0.5 in a row: the blast is measured to their nearest points.
  const glm::vec3 centre(0, 10, 0);
  struct Case {
    glm::vec3 offset;
    float speed;  // 100 * (1 - distance / 10) over one step of a mass of 1
  };
  const Case cases[] = {
      {{3, 0, 0}, 100 * 0.75f * kStep},
      {{0, 0, -6}, 100 * 0.45f * kStep},
      {{0, 9.4f, 0}, 100 * 0.11f * kStep},
      {{10.5f, 0, 0}, 0},  // just outside the radius
      {{0, -12, 0}, 0},
  };
  std::vector<ml::Rigidbody*> bodies;
  for (const Case& c : cases) {
    ml::Rigidbody& body = SphereBody("Body", centre + c.offset, 0.5f);
    body.useGravity = false;
    body.AddExplosionForce(100, centre, 10);
    bodies.push_back(&body);
  }
  Simulate(1);
  for (size_t i = 0; i < bodies.size(); ++i) {
    const glm::vec3 v = bodies[i]->velocity;
    EXPECT_NEAR(glm::length(v), cases[i].speed, 1e-4f) << i;
    if (cases[i].speed > 0) {
      EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(cases[i].offset)), 1.0f, 1e-5f) << i;
    }
  }
}

TEST_F(PhysicsTest, ExplosionUpwardModifierLiftsAndAnOffCentreBlastTumbles) {
  ml::Rigidbody& level = SphereBody("Level", {4, 0, 0}, 0.5f);
  level.useGravity = false;
  level.AddExplosionForce(100, {0, 0, 0}, 10, 2);  // as if from 2 below the centre
  ml::Rigidbody& brick = BoxBody("Brick", {0, 0, 20});
  brick.useGravity = false;
  brick.AddExplosionForce(100, {0.4f, -1.5f, 20}, 5);  // under its +x half
  ml::Rigidbody& kinematic = BoxBody("Kinematic", {0, 0, 40});
  kinematic.isKinematic = true;
  kinematic.AddExplosionForce(100, {0, 0, 39}, 5);
  kinematic.isKinematic = false;
  kinematic.useGravity = false;
  Simulate(1);
  EXPECT_GT(level.velocity.y, 0.0f);
  EXPECT_NEAR(level.velocity.y / level.velocity.x, 2.0f / 3.5f, 1e-4f);
  EXPECT_GT(brick.velocity.y, 0.0f);
  EXPECT_GT(brick.angularVelocity.z, 0.5f);        // lifted on its +x side: it rolls over about +z
  EXPECT_EQ(kinematic.velocity, glm::vec3(0.0f));  // the blast came while it was held
}

TEST_F(PhysicsTest, FixedStepsFollowTheScaledFrameTime) {
  ml::Rigidbody& body = SphereBody("Body", {0, 100, 0}, 0.5f);
  for (int i = 0; i < 60; ++i) ml::SceneManager::Get().Step(1.0f / 60.0f);
  EXPECT_NEAR(body.velocity.y, -9.81f * kStep * 50, 1e-3f);  // one second: 50 steps
  ml::SceneManager::Get().time().timeScale = 0;
  for (int i = 0; i < 60; ++i) ml::SceneManager::Get().Step(1.0f / 60.0f);
  EXPECT_NEAR(body.velocity.y, -9.81f * kStep * 50, 1e-3f);
}

// The body's collider is the first solid, enabled one on its object, whatever joins,
// leaves or changes on the object between two looks.
TEST_F(PhysicsTest, TheSolidColliderFollowsTriggersSwitchesAndComponentsComingAndGoing) {
  ml::SceneObject& object = Object("Body", {0, 5, 0});
  auto& sensor = object.AddComponent<ml::SphereCollider>();
  sensor.isTrigger = true;
  auto& box = object.AddComponent<ml::BoxCollider>();
  auto& body = object.AddComponent<ml::Rigidbody>();
  Live(object);
  EXPECT_EQ(body.SolidCollider(), &box);  // past the trigger

  box.SetEnabled(false);
  EXPECT_EQ(body.SolidCollider(), nullptr);
  box.SetEnabled(true);
  EXPECT_EQ(body.SolidCollider(), &box);

  sensor.isTrigger = false;  // the first collider is solid now
  EXPECT_EQ(body.SolidCollider(), &sensor);
  scene->Destroy(sensor);
  ml::SceneManager::Get().Step(1.0f / 60.0f);
  EXPECT_EQ(body.SolidCollider(), &box);

  auto& capsule = object.AddComponent<ml::CapsuleCollider>();
  scene->Activate(object);
  EXPECT_EQ(body.SolidCollider(), &box);  // a later collider does not take over
  scene->Destroy(box);
  ml::SceneManager::Get().Step(1.0f / 60.0f);
  EXPECT_EQ(body.SolidCollider(), &capsule);
}

}  // namespace
