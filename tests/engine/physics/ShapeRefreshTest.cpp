// The world keeps each collider's shape while nothing it is worked out from changed
// (its transform's pose, the transforms above it, its own centre and sizes). Every way
// of changing one of those must still move the collider for the next query.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/CaseName.h"

namespace {

using physics_test::PhysicsTest;

// A unit box at the origin, two objects deep: Grand / Parent / Box.
struct Rig {
  // Root of the whole rig: turning or scaling it must reach both the box, two levels down, and the
  // capsule, one level down.
  ml::SceneObject* grand;
  ml::SceneObject* parent;
  ml::SceneObject* other;  // an empty object 5 along x, to move the box under
  ml::BoxCollider* box;
  ml::CapsuleCollider* capsule;  // radius 0.25 on its own object at z = -5, along y
};

struct Change {
  // Also chooses the collider to check: a name starting with "capsule" means the capsule, any
  // other the box. A new case that alters the capsule must keep that prefix.
  std::string name;
  std::function<void(Rig&)> apply;
  glm::vec3 foundAt;   // a point only the changed collider covers
  // When a change only shrinks the collider, foundAt may have been covered all along, and this
  // point carries the proof. With "capsule radius" the centre stays covered, while x = 0.2 lies
  // inside the old radius 0.25 and outside the new 0.1.
  glm::vec3 goneFrom;  // a point it covered before and covers no more
  friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
};

class ShapeRefresh : public PhysicsTest, public ::testing::WithParamInterface<Change> {
 protected:
  Rig Build() {
    Rig rig{};
    rig.grand = &Object("Grand", {0, 0, 0});
    rig.parent = &Object("Parent", {0, 0, 0}, rig.grand);
    rig.other = &Object("Other", {5, 0, 0}, rig.grand);
    ml::SceneObject& boxObject = Object("Box", {0, 0, 0}, rig.parent);
    rig.box = &boxObject.AddComponent<ml::BoxCollider>();
    ml::SceneObject& capsuleObject = Object("Capsule", {0, 0, -5}, rig.grand);
    rig.capsule = &capsuleObject.AddComponent<ml::CapsuleCollider>();
    rig.capsule->SetRadius(0.25f);
    // One activation at the root, after the whole tree is built, brings the children's colliders
    // live as well.
    Live(*rig.grand);
    return rig;
  }
  bool Covered(const glm::vec3& point, const ml::Collider& collider) {
    // A sphere this small stands in for a point. The box cases keep their points at least 0.05
    // from the faces, so its radius does not decide a result. Going through the world's query
    // matters: that is where an outdated shape would show.
    for (ml::Collider* c : ml::OverlapSphere(point, 0.01f)) {
      // Compared by address, so another collider at the same spot does not count as a hit.
      if (c == &collider) return true;
    }
    return false;
  }
};

TEST_P(ShapeRefresh, TheNextQuerySeesTheChange) {
  const Change& change = GetParam();
  Rig rig = Build();
  // Looked at once (and again with nothing changed), so that the shapes are kept.
  ASSERT_TRUE(Covered({0.4f, 0, 0}, *rig.box));
  // Both colliders are queried before the change, since either may be the one a case alters. A
  // shape that was not looked at beforehand would be worked out fresh afterwards, and the test
  // would prove nothing.
  ASSERT_TRUE(Covered({0, 0.9f, -5}, *rig.capsule));
  ASSERT_TRUE(Covered({0.4f, 0, 0}, *rig.box));
  change.apply(rig);
  // The casts give both branches the common base type; the conditional operator cannot find one
  // for two sibling classes by itself.
  const ml::Collider& moved = change.name.rfind("capsule", 0) == 0
                                  ? static_cast<const ml::Collider&>(*rig.capsule)
                                  : static_cast<const ml::Collider&>(*rig.box);
  EXPECT_TRUE(Covered(change.foundAt, moved)) << change.name;
  EXPECT_FALSE(Covered(change.goneFrom, moved)) << change.name;
  // And it stays where it went when looked at again.
  EXPECT_TRUE(Covered(change.foundAt, moved)) << change.name;
}

ml::Transform& BoxT(Rig& r) {
  return r.box->transform();
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, ShapeRefresh,
    ::testing::Values(Change{"own local position",
                             [](Rig& r) {
                               // The box now spans x = 2.5 to 3.5 instead of -0.5 to 0.5, so 3.4
                               // is inside and -0.4 is left behind.
                               BoxT(r).SetLocalPosition({3, 0, 0});
                             },
                             {3.4f, 0, 0},
                             {-0.4f, 0, 0}},
                      Change{"own world position",
                             [](Rig& r) {
                               BoxT(r).SetPosition({3, 0, 0});
                             },
                             {3, 0, 0},
                             {-0.4f, 0, 0}},
                      Change{"translate",
                             [](Rig& r) {
                               BoxT(r).Translate({0, 2, 0});
                             },
                             {0, 2.4f, 0},
                             {0, -0.4f, 0}},
                      Change{"own local scale",
                             [](Rig& r) {
                               // Half extents become 2, 0.25 and 0.5: x = 1.9 is now inside and y
                               // = 0.45 outside.
                               BoxT(r).SetLocalScale({4, 0.5f, 1});
                             },
                             {1.9f, 0, 0},
                             {0, 0.45f, 0}},
                      Change{"own local rotation",
                             [](Rig& r) {
                               // The turned box has an edge at x = 0.707, so 0.6 is newly covered.
                               // The old corner point (0.45, 0.45) lies 0.64 from the centre
                               // straight out through a face, beyond the half size of 0.5.
                               BoxT(r).SetLocalRotation(ml::EulerToQuat({0, 0, 45}));
                             },
                             {0.6f, 0, 0},
                             {0.45f, 0.45f, 0}},
                      Change{"own local Euler angles",
                             [](Rig& r) {
                               BoxT(r).SetLocalEulerAngles({0, 0, 45});
                             },
                             {0.6f, 0, 0},
                             {0.45f, 0.45f, 0}},
                      Change{"own world rotation",
                             [](Rig& r) {
                               BoxT(r).SetRotation(ml::EulerToQuat({0, 0, 45}));
                             },
                             {0.6f, 0, 0},
                             {0.45f, 0.45f, 0}},
                      Change{"look at",
                             [](Rig& r) {
                               // Aiming the cube along the diagonal of x and y gives the same
                               // outline as the 45 degree turns above, hence the same two points.
                               BoxT(r).LookAt({1, 1, 0});
                             },
                             {0.6f, 0, 0},
                             {0.45f, 0.45f, 0}},
                      Change{"parent moved",
                             [](Rig& r) {
                               // The box's own local values do not change here, so a check of
                               // those alone would miss the move.
                               r.parent->transform().SetLocalPosition({0, 0, 3});
                             },
                             {0, 0, 3.4f},
                             {0, 0, -0.4f}},
                      Change{"capsule under a turned grandparent",
                             [](Rig& r) {
                               // A quarter turn about y carries (0, 0, -5) to (-5, 0, 0); the
                               // capsule still stands upright, so its height of 0.9 is probed in
                               // both places.
                               r.grand->transform().SetLocalEulerAngles({0, 90, 0});
                             },
                             {-5, 0.9f, 0},
                             {0, 0.9f, -5}},
                      Change{"grandparent scaled",
                             [](Rig& r) {
                               // The scale passes down through Parent, giving the box half extents
                               // of 1.5, 0.25 and 0.5.
                               r.grand->transform().SetLocalScale({3, 0.5f, 1});
                             },
                             {1.4f, 0, 0},
                             {0, 0.45f, 0}},
                      Change{"moved under another parent, local values kept",
                             [](Rig& r) { BoxT(r).SetParent(&r.other->transform(), false); },
                             {5.4f, 0, 0},
                             {-0.4f, 0, 0}},
                      Change{"its parent moved under another parent",
                             [](Rig& r) {
                               // Here the link that changes is one level above the box. With local
                               // values kept, Parent lands on Other at x = 5 and takes the box
                               // along, to span 4.5 to 5.5.
                               r.parent->transform().SetParent(&r.other->transform(), false);
                             },
                             {5.4f, 0, 0},
                             {-0.4f, 0, 0}},
                      Change{"centre",
                             [](Rig& r) {
                               // The transform is untouched; the collider's own offset moves the
                               // box to z = 1.5 to 2.5.
                               r.box->SetCenter({0, 0, 2});
                             },
                             {0, 0, 2.4f},
                             {0, 0, -0.4f}},
                      Change{"box size",
                             [](Rig& r) {
                               // Resizes through the collider instead of the transform: half
                               // extents 2.5, 0.25 and 0.5.
                               r.box->SetSize({5, 0.5f, 1});
                             },
                             {2.4f, 0, 0},
                             {0, 0.45f, 0}},
                      Change{"capsule radius",
                             [](Rig& r) { r.capsule->SetRadius(0.1f); },
                             {0, 0, -5},
                             {0.2f, 0, -5}},
                      Change{"capsule height",
                             [](Rig& r) { r.capsule->SetHeight(0.5f); },
                             {0, 0, -5},
                             {0, 0.9f, -5}},
                      Change{"capsule direction",
                             [](Rig& r) { r.capsule->SetDirection(ml::CapsuleAxis::X); },
                             {0.9f, 0, -5},
                             {0, 0.9f, -5}}),
    testcase::ByName());

TEST_F(PhysicsTest, SettingTheSameValuesKeepsEveryColliderWhereItIs) {
  ml::SceneObject& object = Object("Box", {1, 0, 0});
  ml::BoxCollider& box = object.AddComponent<ml::BoxCollider>();
  Live(object);
  // The first query gets the shape worked out, so the writes below meet a kept one. The box spans
  // x = 0.5 to 1.5.
  ASSERT_EQ(ml::OverlapSphere({1.4f, 0, 0}, 0.01f).size(), 1u);
  object.transform().SetLocalPosition(object.transform().localPosition());
  object.transform().SetLocalRotation(object.transform().localRotation());
  object.transform().SetLocalScale(object.transform().localScale());
  box.SetSize(box.size());
  // Comparing the whole list also catches a collider reported twice. Whether the shape was kept or
  // worked out again does not matter, only that it is in the same place.
  EXPECT_EQ(ml::OverlapSphere({1.4f, 0, 0}, 0.01f), (std::vector<ml::Collider*>{&box}));
  EXPECT_TRUE(ml::OverlapSphere({0.4f, 0, 0}, 0.01f).empty());
}

}  // namespace
