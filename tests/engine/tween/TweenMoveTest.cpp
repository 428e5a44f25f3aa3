/*
 * Moves and turns scene objects with tweens and compares their transforms partway and at the end.
 * The cases separate world from local targets by giving the object a displaced parent, and check
 * that a yaw tween leaves the other angles alone. The last test destroys the object in mid-tween.
 * Steps of 0.25 s keep the expected fractions simple.
 */
#include <glm/gtc/epsilon.hpp>

#include "tests/engine/tween/TweenFixture.h"

namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  // All three components must lie within eps; on failure both vectors are printed, which a plain
  // boolean check would not show.
  if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(TweenTest, AxisTweensOfOneObjectRunSideBySideInWorldSpace) {
  // A throw: forward and sideways over the whole time, up over half of it.
  ml::SceneObject& parent = Make("Parent");
  parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
  // The turned and shifted parent makes the child's local axes differ from the world axes, so a
  // tween that wrote local coordinates would miss the expected positions.
  parent.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  ml::SceneObject& child = Make("Child", &parent);
  child.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  ml::Tween::MoveX(child, 12.0f, 1.0f);
  ml::Tween::MoveZ(child, 20.0f, 1.0f);
  ml::Tween::MoveY(child, 3.0f, 0.5f).SetEase(ml::Ease::OutSine);
  Step(2, 0.25f);
  // The child starts at world (10, 1, 0). After 0.5 s x is halfway to 12, z is halfway to 20, and
  // y has already finished at 3. No axis tween overwrites another's coordinate.
  EXPECT_TRUE(Near(child.transform().position(), {11.0f, 3.0f, 10.0f}));
  Step(2, 0.25f);
  EXPECT_TRUE(Near(child.transform().position(), {12.0f, 3.0f, 20.0f}));
  EXPECT_FALSE(ml::Tween::IsTweening(child));
}

TEST_F(TweenTest, LocalTweensMoveRelativeToTheParent) {
  ml::SceneObject& parent = Make("Parent");
  parent.transform().SetPosition({0.0f, 5.0f, 0.0f});
  ml::SceneObject& mesh = Make("Mesh", &parent);
  mesh.transform().SetLocalPosition({1.0f, 0.5f, 2.0f});
  ml::Tween::MoveLocalY(mesh, -1.5f, 0.5f);
  Step(1, 0.25f);
  EXPECT_TRUE(Near(mesh.transform().localPosition(), {1.0f, -0.5f, 2.0f}));
  Step(1, 0.25f);
  // The local y of -1.5 is added to the parent's 5, giving 3.5 in the world.
  EXPECT_TRUE(Near(mesh.transform().position(), {1.0f, 3.5f, 2.0f}));

  ml::Tween::MoveLocal(mesh, {3.0f, 0.5f, 0.0f}, 1.0f);
  Step(2, 0.25f);
  // This tween starts from where the previous one ended, (1, -1.5, 2), so halfway to (3, 0.5, 0)
  // is (2, -0.5, 1).
  EXPECT_TRUE(Near(mesh.transform().localPosition(), {2.0f, -0.5f, 1.0f}));
  Step(2, 0.25f);
  EXPECT_EQ(mesh.transform().localPosition(), glm::vec3(3.0f, 0.5f, 0.0f));
}

TEST_F(TweenTest, YawTurnsStraightFromItsReadingToTheAngleKeepingPitchAndRoll) {
  struct Case {
    float fromYaw;
    float halfway;
  };
  // From 350 the turn goes all the way down through 175 and does not take the short way over 360.
  // A yaw of -90 reads back as 270, so its halfway point is 135.
  const Case cases[] = {{180.0f, 90.0f}, {350.0f, 175.0f}, {-90.0f, 135.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromYaw);
    ml::SceneObject& platform = Make("Platform");
    platform.transform().SetLocalEulerAngles({10.0f, c.fromYaw, 5.0f});
    bool done = false;
    ml::Tween::RotateY(platform, 0.0f, 1.0f).SetOnComplete([&] { done = true; });
    Step(30);
    EXPECT_TRUE(Near(platform.transform().localEulerAngles(), {10.0f, c.halfway, 5.0f}, 1e-2f));
    Step(30);
    EXPECT_TRUE(done);
    EXPECT_TRUE(Near(platform.transform().localEulerAngles(), {10.0f, 0.0f, 5.0f}, 1e-2f));
  }
}

TEST_F(TweenTest, DestroyedObjectStopsItsTweensWithoutTouchingIt) {
  ml::SceneObject& object = Make("Doomed");
  int completions = 0;
  int steps = 0;
  int calls = 0;
  const int move = ml::Tween::MoveX(object, 1.0f, 1.0f).SetOnComplete([&] { ++completions; }).id();
  ml::Tween::Value(object, 0, 1, 1.0f, [&](float) { ++steps; }).SetOnComplete([&] {
    ++completions;
  });
  ml::Tween::DelayedCall(object, 0.5f, [&] { ++calls; });
  int untied = 0;
  ml::Tween::DelayedCall(0.5f, [&] { ++untied; });
  Step(10);
  scene->Destroy(object);
  Step(1);  // destruction happens at the end of this frame
  // Taken after the step that destroys the object, since the tween may still have stepped during
  // that frame.
  const int stepsBefore = steps;
  Step(60);
  EXPECT_EQ(steps, stepsBefore);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(calls, 0);
  // The untied call shares the 0.5 s wait but has no owner, so the destruction must not take it
  // along.
  EXPECT_EQ(untied, 1);
  EXPECT_FALSE(ml::Tween::IsTweening(move));
  EXPECT_EQ(system->activeCount(), 0u);
}

}  // namespace
