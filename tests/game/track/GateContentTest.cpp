// The shipped gate pair templates load, pair up and show what the set-up gives them.
#include <algorithm>
#include <tuple>

#include "engine/assets/ContentLibrary.h"
#include "engine/assets/Template.h"
#include "engine/fx/MeshRenderer.h"
#include "tests/game/track/GateFixture.h"

namespace {

using game::GameClass;
using game::Modifier;

// Places the shipped pair templates in the scene and checks the wiring that a gate's set-up relies
// on. The library is made after the base fixture has prepared the engine, icons and parameters;
// each test then places a fresh pair and finds its gates by the child names Left and Right.
// SetModifier is called on the left gate alone and fills in both, so the tests look up which gate
// came out green instead of expecting a fixed side.
class ShippedGates : public gatetest::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    library = std::make_unique<ml::ContentLibrary>(ML_CONTENT_DIR);
  }
  ml::SceneObject& Place(const char* path, float z) {
    return ml::Instantiate(library->Load<ml::Template>(path), {0.0f, 0.0f, z},
                           glm::quat(1, 0, 0, 0));
  }
  std::unique_ptr<ml::ContentLibrary> library;
};

TEST_F(ShippedGates, APairRegistersOnceWithItsPartnerAndStartsRed) {
  ml::SceneObject& pair = Place("templates/track/gatePair.json", 12.0f);
  Modifier* left = pair.Find("Left")->GetComponent<Modifier>();
  Modifier* right = pair.Find("Right")->GetComponent<Modifier>();
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // Two gates give one entry, the left one; the right is reached through otherGate. The size is
  // asserted first because the next line indexes the list.
  ASSERT_EQ(GameClass::modifiersList->size(), 1u);
  EXPECT_EQ((*GameClass::modifiersList)[0].Get(), left);
  EXPECT_EQ(left->otherGate.Get(), right);
  EXPECT_TRUE(right->isAlternative);
  EXPECT_FALSE(left->isNegative);
  for (Modifier* gate : {left, right}) {
    EXPECT_TRUE(gate->sceneObject().CompareTag("Trigger"));
    auto* collider = gate->sceneObject().GetComponent<ml::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger);
    EXPECT_TRUE(RedShown(*gate));
    ASSERT_TRUE(gate->text && gate->valueText && gate->image);
    EXPECT_TRUE(gate->text->sceneObject().IsDescendantOf(gate->sceneObject()));
  }
  EXPECT_EQ(left->transform().position().z, 12.0f);
}

TEST_F(ShippedGates, ASetUpPairShowsItsCaptionsValuesAndIcon) {
  ml::SceneObject& pair = Place("templates/track/gatePair.json", 12.0f);
  Modifier* left = pair.Find("Left")->GetComponent<Modifier>();
  Modifier* right = pair.Find("Right")->GetComponent<Modifier>();
  left->SetModifier("A", 0.42f, 0.4f);
  // The side is drawn at random, so either gate may carry the main value; 0.4 becomes 40 and is
  // shown as +40.
  Modifier* green = left->isGreen ? left : right;
  EXPECT_TRUE(GreenShown(*green));
  EXPECT_EQ(green->text->text, "A");
  EXPECT_EQ(green->valueText->text, "+40");
  EXPECT_EQ(green->image->sprite.Get(), icons[0].get());
}

// The shapes a gate's shown look draws, without their colours: kind, size and turn.
std::vector<std::tuple<int, glm::vec3, glm::vec3>> ShownShapes(const Modifier& gate) {
  std::vector<std::tuple<int, glm::vec3, glm::vec3>> shapes;
  for (const ml::SceneObject* look : {gate.redGate.Get(), gate.greenGate.Get()}) {
    // A hidden look is skipped with its whole subtree, so a gate that shows one look yields the
    // pieces of that look only.
    if (!look->activeSelf()) continue;
    std::vector<const ml::SceneObject*> open = {look};
    while (!open.empty()) {
      const ml::SceneObject* o = open.back();
      open.pop_back();
      if (const auto* r = o->GetComponent<ml::MeshRenderer>()) {
        // Turning a rotation back into angles leaves small float errors; whole degrees keep equal
        // shapes equal.
        shapes.emplace_back(static_cast<int>(r->primitive), r->size,
                            glm::round(o->transform().localEulerAngles()));
      }
      for (const ml::SceneObject* child : o->children()) open.push_back(child);
    }
  }
  // Sorting makes the lists independent of child order. Depth and the turns about x and y are not
  // in the sort key, but still count when two lists are compared.
  std::sort(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) {
    return std::make_tuple(std::get<0>(a), std::get<1>(a).x, std::get<1>(a).y, std::get<2>(a).z) <
           std::make_tuple(std::get<0>(b), std::get<1>(b).x, std::get<1>(b).y, std::get<2>(b).z);
  });
  return shapes;
}

TEST_F(ShippedGates, AddingAndReducingGatesDifferInShapeAndSignNotOnlyInColour) {
  ml::SceneObject& pair = Place("templates/track/gatePair.json", 12.0f);
  Modifier* left = pair.Find("Left")->GetComponent<Modifier>();
  Modifier* right = pair.Find("Right")->GetComponent<Modifier>();
  left->SetModifier("A", 0.42f, 0.4f);
  const Modifier& green = left->isGreen ? *left : *right;
  const Modifier& red = left->isGreen ? *right : *left;
  ASSERT_TRUE(GreenShown(green) && RedShown(red));
  // Colour is not in the lists, so a difference must come from the kind, size, turn or number of
  // the pieces.
  EXPECT_NE(ShownShapes(green), ShownShapes(red));
  EXPECT_GT(ShownShapes(green).size(), 1u);  // more than a bare panel
  EXPECT_GT(ShownShapes(red).size(), 1u);
  EXPECT_EQ(green.valueText->text.front(), '+');
  EXPECT_EQ(red.valueText->text.front(), '-');
}

TEST_F(ShippedGates, TheNegativePairMarksBothGates) {
  ml::SceneObject& pair = Place("templates/track/negativeGatePair.json", 12.0f);
  Modifier* left = pair.Find("Left")->GetComponent<Modifier>();
  Modifier* right = pair.Find("Right")->GetComponent<Modifier>();
  EXPECT_TRUE(left->isNegative);
  left->SetModifier("A", 0.42f, 0.4f);
  EXPECT_TRUE(RedShown(*left) && RedShown(*right));
  // The left gate carries the main value turned negative. No tie-break moves it to -45, since the
  // partner's value stays within -25 to -5.
  EXPECT_EQ(left->valueText->text, "-40");
}

}  // namespace
