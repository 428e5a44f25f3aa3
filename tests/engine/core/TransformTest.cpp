/*
 * Checks the conversion between Euler angles and quaternions, then the poses, reparenting and path
 * lookups of a small object tree. The Euler tests are pure arithmetic; the Hierarchy tests build a
 * parent that is moved, turned and scaled, with a child one unit ahead of it. Most expected
 * positions can be worked out by hand from that pose. Comparisons use a tolerance, except where
 * equal bits or equal rotations are the point of the test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
  // Compares component by component with no wrapping of angles, so 360 does not count as near 0.
  if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(Euler, RoundTripsIntoZeroTo360) {
  const std::vector<glm::vec3> cases = {{0, 0, 0},   {10, 20, 30},  {0, 270, 0},
                                        {350, 5, 0}, {45, 180, 90}, {0, 0, 359}};
  for (const glm::vec3& e : cases) {
    EXPECT_TRUE(Near(ml::QuatToEuler(ml::EulerToQuat(e)), e)) << e.x << " " << e.y << " " << e.z;
  }
  EXPECT_TRUE(Near(ml::QuatToEuler(ml::EulerToQuat({0, -90, 0})), {0, 270, 0}));
  EXPECT_TRUE(Near(ml::QuatToEuler(ml::EulerToQuat({0, 720, 0})), {0, 0, 0}));
}

TEST(Euler, PositiveYawTurnsForwardTowardPlusXAndPitchTiltsItDown) {
  EXPECT_TRUE(Near(ml::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}));
  EXPECT_TRUE(Near(ml::EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0}));
  // z is applied first, then x, then y.
  const glm::quat q = ml::EulerToQuat({30, 40, 50});
  // In a quaternion product the rightmost factor acts first, so z stands last here.
  const glm::quat manual = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                           glm::angleAxis(glm::radians(50.0f), glm::vec3(0, 0, 1));
  EXPECT_TRUE(Near(q * glm::vec3(1, 2, 3), manual * glm::vec3(1, 2, 3)));
}

// The turn is multiplied out by hand; it must keep the bits of the three axis turns'
// product, zeros' signs included (bones' poses and the colliders on them come from it).
TEST(Euler, TurnHoldsTheBitsOfTheAxisTurnsProduct) {
  // Holds both signs of zero, quarter, half and full turns, an angle beyond 360 and tiny values of
  // both signs. The three loops try all 12 * 12 * 12 = 1728 combinations.
  const float angles[] = {0.0f,   -0.0f, 90.0f,  -90.0f, 180.0f,  360.0f,
                          270.0f, 33.3f, -1e-3f, 1e-30f, -1e-30f, 719.5f};
  for (float x : angles) {
    for (float y : angles) {
      for (float z : angles) {
        const glm::vec3 r = glm::radians(glm::vec3(x, y, z));
        const glm::quat product = glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                                                 glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                                 glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
        const glm::quat turn = ml::EulerToQuat({x, y, z});
        // Comparing with == would treat 0.0 and -0.0 as equal, so the raw bytes are compared.
        EXPECT_EQ(std::memcmp(&turn, &product, sizeof turn), 0) << x << " " << y << " " << z;
      }
    }
  }
}

class Hierarchy : public support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    parent = &scene->CreateObject("Parent");
    child = &scene->CreateObject("Child", parent);
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1});
  }
  ml::SceneObject* parent = nullptr;
  ml::SceneObject* child = nullptr;
};

TEST_F(Hierarchy, WorldPositionComposesParentPose) {
  // The child's local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw of 90 to (2, 0, 0), then
  // moved by 10 along x.
  EXPECT_TRUE(Near(child->transform().position(), {12, 0, 0}));
  child->transform().SetPosition({10, 4, 0});
  // The way back: (10, 4, 0) less the parent's position is (0, 4, 0), the yaw leaves y alone, and
  // halving for the scale gives 2.
  EXPECT_TRUE(Near(child->transform().localPosition(), {0, 2, 0}));
  EXPECT_TRUE(
      Near(child->transform().InverseTransformPoint(child->transform().position()), {0, 0, 0}));
}

TEST_F(Hierarchy, ReparentKeepsWorldOrLocalAsAsked) {
  ml::SceneObject& other = scene->CreateObject("Other");
  // With true the world pose is kept, so the scale and turn that came from the old parent must now
  // be held by the child itself.
  child->transform().SetParent(&other.transform(), true);
  EXPECT_TRUE(Near(child->transform().position(), {12, 0, 0}));
  EXPECT_TRUE(Near(child->transform().lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(child->transform().eulerAngles(), {0, 90, 0}));

  // With false the local numbers stay and the world position changes: (12, 0, 0) under this parent
  // lies at (10, 0, -24).
  child->transform().SetParent(&parent->transform(), false);
  EXPECT_TRUE(Near(child->transform().localPosition(), {12, 0, 0}));
  EXPECT_EQ(child->parent(), parent);
}

TEST_F(Hierarchy, LookAtPointsForwardAtTheTarget) {
  ml::Transform& t = scene->CreateObject("Eye").transform();
  t.SetPosition({0, 0, 0});
  t.LookAt({5, 0, 5});
  EXPECT_TRUE(Near(t.eulerAngles(), {0, 45, 0}));
  t.LookAt({0, -3, 3});
  EXPECT_TRUE(Near(t.forward(), glm::normalize(glm::vec3(0, -1, 1))));
}

TEST_F(Hierarchy, PathsFindChildrenParentsAndRoots) {
  ml::SceneObject& grand = scene->CreateObject("Grand", child);
  EXPECT_EQ(parent->Find("Child/Grand"), &grand);
  // Two dots climb one level each, and the leading slash below starts from the scene's roots
  // instead of the object.
  EXPECT_EQ(grand.Find("../.."), parent);
  EXPECT_EQ(grand.Find("/Parent/Child"), child);
  EXPECT_EQ(parent->Find("Nope"), nullptr);
  // FindDeep reaches a grandchild by its bare name, without the path through Child.
  EXPECT_EQ(parent->FindDeep("Grand"), &grand);
}

// Placing a body by world pose gives what setting rotation and position one after the
// other gives, under parents moved, turned and scaled evenly, mirrored or unevenly (which
// takes the parent's matrix inverse).
TEST_F(Hierarchy, SetWorldPoseMatchesSettingRotationThenPosition) {
  const glm::vec3 scales[] = {{2, 2, 2}, {1, 1, 1}, {-0.5f, -0.5f, -0.5f}, {1, 3, 0.5f}};
  ml::SceneObject& grandchild = scene->CreateObject("Grandchild", child);
  // A turned child under an unevenly scaled parent gives a sheared matrix, which no single
  // position, rotation and scale can express.
  child->transform().SetLocalEulerAngles({20, 30, 40});
  const glm::vec3 where{3, -1, 7};
  const glm::quat turn = ml::EulerToQuat({10, 200, 30});
  for (const glm::vec3& scale : scales) {
    parent->transform().SetLocalScale(scale);
    ml::Transform& t = grandchild.transform();
    t.SetRotation(turn);
    t.SetPosition(where);
    // The results of the two separate calls are kept as the reference, then the local pose is
    // reset so that SetWorldPose has to write both parts itself.
    const glm::vec3 local = t.localPosition();
    const glm::quat localTurn = t.localRotation();
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalRotation(glm::quat(1, 0, 0, 0));
    t.SetWorldPose(where, turn);
    EXPECT_TRUE(Near(t.localPosition(), local, 1e-4f)) << scale.x << " " << scale.y;
    // The rotation must match exactly, while the positions are allowed a small error.
    EXPECT_EQ(t.localRotation(), localTurn);
    EXPECT_TRUE(Near(t.position(), where, 1e-4f)) << scale.x;
  }
}

}  // namespace
