#include <algorithm>
#include <vector>

#include "engine/physics/DistanceJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using physics_test::PhysicsTest;

// Newton-metres, as the enemies' joints have.
constexpr float kFigureJointFriction = 0.1f;

class Ragdoll : public PhysicsTest {
 protected:
  // A bone: a child object with a collider, a kinematic body (as the animation holds
  // it) and, for all but the hips, a joint to its parent bone at `anchor`.
  template <class Shape>
  ml::Rigidbody& Bone(const std::string& name, const glm::vec3& local, ml::SceneObject* parent,
                      const glm::vec3& anchor, Shape& shape) {
    ml::SceneObject& object = Object(name, local, parent);
    shape = &object.AddComponent<std::remove_pointer_t<Shape>>();
    auto& body = object.AddComponent<ml::Rigidbody>();
    body.isKinematic = true;
    if (parent) {
      auto& joint = object.AddComponent<ml::DistanceJoint>();
      joint.connectedBody = parent->GetComponent<ml::Rigidbody>();
      joint.anchor = anchor;
      joints.push_back(&joint);
    }
    bones.push_back(&body);
    return body;
  }
  void Build(const glm::vec3& at) {
    ml::BoxCollider* box = nullptr;
    ml::SphereCollider* sphere = nullptr;
    ml::CapsuleCollider* capsule = nullptr;
    ml::Rigidbody& hips = Bone("Hips", at, nullptr, {}, box);
    box->SetSize({0.6f, 0.3f, 0.3f});
    ml::SceneObject* h = &hips.sceneObject();
    ml::Rigidbody& torso = Bone("Torso", {0, 0.45f, 0}, h, {0, -0.3f, 0}, box);
    box->SetSize({0.6f, 0.6f, 0.3f});
    ml::SceneObject* t = &torso.sceneObject();
    Bone("Head", {0, 0.55f, 0}, t, {0, -0.25f, 0}, sphere);
    sphere->SetRadius(0.2f);
    for (float side : {-1.0f, 1.0f}) {
      Bone(side < 0 ? "ArmL" : "ArmR", {side * 0.55f, 0.15f, 0}, t, {-side * 0.25f, 0, 0}, capsule);
      capsule->SetRadius(0.1f);
      capsule->SetHeight(0.5f);
      capsule->SetDirection(ml::CapsuleAxis::X);
      Bone(side < 0 ? "LegL" : "LegR", {side * 0.15f, -0.5f, 0}, h, {0, 0.3f, 0}, capsule);
      capsule->SetRadius(0.1f);
      capsule->SetHeight(0.7f);
    }
    Live(*h);
  }
  float WorstJointGap() const {
    float worst = 0.0f;
    for (const ml::DistanceJoint* joint : joints) {
      const glm::vec3 a = joint->transform().TransformPoint(joint->anchor);
      const glm::vec3 b = joint->connectedBody->transform().TransformPoint(joint->connectedAnchor);
      worst = std::max(worst, glm::distance(a, b));
    }
    return worst;
  }
  float LowestBone() const {
    float lowest = 1e9f;
    for (const ml::Rigidbody* bone : bones) {
      lowest = std::min(lowest, bone->transform().position().y);
    }
    return lowest;
  }

  std::vector<ml::Rigidbody*> bones;
  std::vector<ml::DistanceJoint*> joints;
};

TEST_F(Ragdoll, HeldByItsAnimationUntilReleasedThenFallsInOnePiece) {
  Ground();
  Build({0, 1.1f, 10});
  Simulate(20);
  EXPECT_EQ(bones[0]->transform().position(), glm::vec3(0, 1.1f, 10));
  const glm::quat torsoBefore = bones[1]->transform().localRotation();

  // Knocked out: every bone handed to physics, its joints joined in the pose it was
  // held in, then the chest pushed as for one step.
  for (ml::Rigidbody* bone : bones) bone->isKinematic = false;
  Simulate(1);
  EXPECT_LT(WorstJointGap(), 1e-3f);
  bones[1]->AddForce(glm::vec3(0, 1, 3) * 100.0f, ml::ForceMode::Acceleration);
  float worstGap = 0.0f;
  for (int i = 0; i < 200; ++i) {
    Simulate(1);
    worstGap = std::max(worstGap, WorstJointGap());
  }
  EXPECT_LT(worstGap, 0.1f);
  EXPECT_LT(WorstJointGap(), 0.02f);
  EXPECT_GT(bones[0]->transform().position().z, 10.3f);  // thrown along the push
  EXPECT_GT(LowestBone(), -0.05f);                       // lying on the ground, not in it
  EXPECT_LT(bones[1]->transform().position().y, 0.6f);   // the chest came down
  // It flopped: the chest no longer sits on the hips as it did.
  const float bend =
      glm::degrees(glm::angle(glm::inverse(torsoBefore) * bones[1]->transform().localRotation()));
  EXPECT_GT(bend, 5.0f);
}

// The animation moves a held figure between steps; released, its joints hold the pose
// it was last held in, not the one of a step before (which would snap it as it falls).
TEST_F(Ragdoll, ReleasedWhileItsAnimationMovesItKeepsTheLastHeldPose) {
  Ground();
  Build({0, 1.1f, 10});
  ml::Transform& arm = bones[3]->transform();  // the left arm, on the chest
  for (int i = 1; i <= 5; ++i) {
    arm.SetLocalPosition({-0.55f, 0.15f + 0.04f * static_cast<float>(i), 0});
    Simulate(1);
  }
  arm.SetLocalPosition({-0.55f, 0.4f, 0});  // the animation's last move
  for (ml::Rigidbody* bone : bones) bone->isKinematic = false;
  Simulate(1);
  EXPECT_LT(WorstJointGap(), 1e-3f);
}

// An enemy's figure as the game builds it: sibling bones, each joined at its own origin
// to the bone it hangs from, a 6 cm neck of a tenth of the chest's mass between the
// chest and the head, and arms that can turn about their own length. Punched and
// thrown, it must come to rest (and sleep) well within the four seconds a knocked-out
// enemy lies before it is taken away; a figure whose neck or arm keeps turning keeps
// every bone of it awake and solved. With no friction in its joints, the twisting arm or
// the neck of two of these throws keeps turning after four seconds.
TEST_F(PhysicsTest, APunchedFigureComesToRestThoughItsBonesCanTwist) {
  struct Bone {
    const char* name;
    glm::vec3 position, center, size;
    float mass;
    int parent;  // index of the bone it is joined to, -1 for none
    glm::vec3 anchor;
  };
  const Bone figure[] = {
      {"Torso", {0, 1.2f, 0}, {0, 0, 0}, {0.5f, 0.62f, 0.3f}, 1.0f, -1, {}},
      {"Neck", {0, 1.5f, 0}, {0, 0.03f, 0}, {0.15f, 0.06f, 0.15f}, 0.1f, 0, {}},
      {"Head", {0, 1.56f, 0}, {0, 0.12f, 0}, {0.34f, 0.36f, 0.34f}, 0.3f, 1, {}},
      {"ArmL", {-0.33f, 1.45f, 0}, {0, -0.3f, 0}, {0.14f, 0.6f, 0.14f}, 0.15f, 0, {}},
      {"HandL", {-0.33f, 1.45f, 0}, {0, -0.66f, 0}, {0.17f, 0.17f, 0.17f}, 0.1f, 3, {0, -0.66f, 0}},
      {"ArmR", {0.33f, 1.45f, 0}, {0, -0.3f, 0}, {0.14f, 0.6f, 0.14f}, 0.15f, 0, {}},
      {"HandR", {0.33f, 1.45f, 0}, {0, -0.66f, 0}, {0.17f, 0.17f, 0.17f}, 0.1f, 5, {0, -0.66f, 0}},
      {"LegL", {-0.13f, 0.92f, 0}, {0, -0.46f, 0}, {0.2f, 0.92f, 0.2f}, 0.2f, 0, {}},
      {"LegR", {0.13f, 0.92f, 0}, {0, -0.46f, 0}, {0.2f, 0.92f, 0.2f}, 0.2f, 0, {}},
  };
  struct Punch {
    const char* what;
    glm::vec3 push;     // on the chest, as the game's punch gives it
    glm::vec3 armSpin;  // radians per second of the left arm about its length
  };
  const Punch punches[] = {
      {"thrown back and up", {0, 4, 9}, {}},
      {"thrown aside, the arm twisting", {6, 3, 4}, {0, 30, 0}},
      {"knocked down where it stands, the arm twisting", {0, 0, 3}, {0, -40, 0}},
      {"thrown far to the other side", {-7, 5, 8}, {}},
      {"thrown high, the arm twisting", {2, 8, 6}, {0, 25, 0}},
  };
  for (const Punch& punch : punches) {
    SetUp();
    Ground();
    ml::SceneObject& rig = Object("Rig", {0, 0, 5});
    std::vector<ml::Rigidbody*> bones;
    for (const Bone& bone : figure) {
      ml::SceneObject& object = Object(bone.name, bone.position, &rig);
      auto& box = object.AddComponent<ml::BoxCollider>();
      box.SetCenter(bone.center);
      box.SetSize(bone.size);
      auto& body = object.AddComponent<ml::Rigidbody>();
      body.isKinematic = true;
      body.mass = bone.mass;
      if (bone.parent >= 0) {
        auto& joint = object.AddComponent<ml::DistanceJoint>();
        joint.connectedBody = bones[static_cast<size_t>(bone.parent)];
        joint.anchor = bone.anchor;
        joint.friction = kFigureJointFriction;
      }
      bones.push_back(&body);
    }
    Live(rig);
    Simulate(5);
    for (ml::Rigidbody* bone : bones) bone->isKinematic = false;
    bones[0]->AddForce(punch.push, ml::ForceMode::VelocityChange);
    bones[3]->angularVelocity = punch.armSpin;
    int steps = 0;
    auto resting = [&] {
      return std::all_of(bones.begin(), bones.end(),
                         [](const ml::Rigidbody* b) { return b->IsSleeping(); });
    };
    while (steps < 200 && !resting()) {  // four seconds
      Simulate(1);
      ++steps;
    }
    EXPECT_TRUE(resting()) << punch.what;
    EXPECT_GT(bones[0]->transform().position().z, 5.2f) << punch.what;    // it was thrown
    EXPECT_GT(bones[2]->transform().position().y, -0.05f) << punch.what;  // on the ground
  }
}

TEST_F(PhysicsTest, ARopeLetsABodyFallOnlyToItsLength) {
  ml::Rigidbody& weight = SphereBody("Weight", {1, 10, 0}, 0.25f);
  auto& rope = weight.sceneObject().AddComponent<ml::DistanceJoint>();
  rope.autoConfigureConnectedAnchor = false;
  rope.connectedAnchor = {0, 10, 0};  // a point of the world: there is no connected body
  rope.maxDistance = 2;
  float longest = 0.0f;
  for (int i = 0; i < 150; ++i) {
    Simulate(1);
    longest = std::max(longest, glm::distance(weight.transform().position(), {0, 10, 0}));
  }
  EXPECT_GT(longest, 1.95f);
  EXPECT_LT(longest, 2.05f);
  EXPECT_LT(weight.transform().position().y, 9.0f);
}

// A ball joint whose other end is fixed (a point of the world, or a body the game moves
// and the solver does not) holds its end at that point while the body swings under it.
TEST_F(PhysicsTest, ABallJointHoldsItsEndAtAFixedPointWhileTheBodySwings) {
  const glm::vec3 pivot(0, 10, 0);
  const bool onAHeldBody[] = {false, true};
  for (const bool held : onAHeldBody) {
    SetUp();
    ml::Rigidbody& weight = BoxBody("Weight", pivot + glm::vec3(1, 0, 0), {0.4f, 0.2f, 0.2f});
    auto& joint = weight.sceneObject().AddComponent<ml::DistanceJoint>();
    joint.autoConfigureConnectedAnchor = false;
    joint.anchor = {-1, 0, 0};
    joint.connectedAnchor = pivot;
    if (held) {
      ml::Rigidbody& hook = BoxBody("Hook", pivot, {0.1f, 0.1f, 0.1f});
      hook.isKinematic = true;
      joint.connectedBody = &hook;
      joint.connectedAnchor = glm::vec3(0.0f);
    }
    float widest = 0.0f;
    float lowest = pivot.y;
    for (int i = 0; i < 120; ++i) {
      Simulate(1);
      const glm::vec3 end = weight.transform().TransformPoint(joint.anchor);
      widest = std::max(widest, glm::distance(end, pivot));
      lowest = std::min(lowest, weight.transform().position().y);
    }
    EXPECT_LT(widest, 0.05f) << (held ? "on a held body" : "on a point of the world");
    EXPECT_LT(lowest, pivot.y - 0.9f) << (held ? "on a held body" : "on a point of the world");
  }
}

// A box dropped onto a box lying on the ground lands on it, unless the two are of one
// chain: bodies joined to each other, directly or through other bodies (the bones of
// a ragdoll), never collide with each other, so the box falls through to the ground as
// a hand falls across its own chest. A box joined to neither still lands on both.
TEST_F(PhysicsTest, BodiesOfOneChainPassThroughEachOtherButNotThroughOthers) {
  enum class Join { None, Directly, ThroughAThird };
  struct Case {
    const char* what;
    Join join;
    float restingAt;  // the dropped box's centre once it has come to rest
  };
  const Case cases[] = {
      {"apart: it lands on the lower box", Join::None, 1.5f},
      {"joined by a slack rope: it falls through to the ground", Join::Directly, 0.5f},
      {"both tied to a third box: it falls through too", Join::ThroughAThird, 0.5f},
  };
  auto tie = [](ml::Rigidbody& from, ml::Rigidbody& to) {
    auto& rope = from.sceneObject().AddComponent<ml::DistanceJoint>();
    rope.connectedBody = &to;
    rope.maxDistance = 5;  // never taut here
  };
  for (const Case& c : cases) {
    SetUp();
    Ground();
    ml::Rigidbody& lower = BoxBody("Lower", {0, 0.5f, 5});
    ml::Rigidbody& upper = BoxBody("Upper", {0, 3, 5});
    if (c.join == Join::Directly) tie(upper, lower);
    if (c.join == Join::ThroughAThird) {
      ml::Rigidbody& third = BoxBody("Third", {3, 0.5f, 5});
      tie(upper, third);
      tie(lower, third);
    }
    ml::Rigidbody& stranger = BoxBody("Stranger", {0, 6, 5});
    Simulate(250);
    EXPECT_NEAR(upper.transform().position().y, c.restingAt, 0.05f) << c.what;
    EXPECT_NEAR(lower.transform().position().y, 0.5f, 0.05f) << c.what;
    EXPECT_GT(stranger.transform().position().y, c.restingAt + 0.9f) << c.what;
  }
}

}  // namespace
