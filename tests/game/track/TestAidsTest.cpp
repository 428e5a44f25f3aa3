// The tuning aids: Break swaps an object for its loose pieces on its key, once;
// MorphingTest installs its own morph settings and breaks its wall on the keys.
#include <filesystem>
#include <fstream>

#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "game/track/Break.h"
#include "game/track/BreakWall.h"
#include "game/track/MorphingTest.h"
#include "tests/game/track/ObstacleFixture.h"

namespace {

using game::GameClass;

// The pieces template is written to disk and loaded through a library of its own, so these tests
// don't depend on a shipped broken object.
class TestAids : public obstacletest::ObstacleTest {
 protected:
  void SetUp() override {
    ObstacleTest::SetUp();
    std::filesystem::create_directories(dir / "templates");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the library is made. The pieces have gravity off, which leaves the blast as the
    // source of their velocity.
    std::ofstream(dir / "templates" / "pieces.json") << R"({ "name": "Pieces", "children": [
        { "name": "A", "position": [-0.5, 0, 0], "components": [ { "type": "BoxCollider" },
            { "type": "Rigidbody", "useGravity": false } ] },
        { "name": "B", "position": [0.5, 0, 0], "components": [ { "type": "BoxCollider" },
            { "type": "Rigidbody", "useGravity": false } ] } ] })";
    pieces = std::make_unique<ml::ContentLibrary>(dir);
  }
  // The press spans two frames, one with the key down and one with it released, so a second Press
  // of the same key counts as a new one. Whatever a key sets off has moved for up to two frames
  // when this returns.
  void Press(ml::Key key) {
    touch->KeyDown(key);
    Step();
    touch->KeyUp(key);
    Step();
  }
  std::unique_ptr<ml::ContentLibrary> pieces;
};

TEST_F(TestAids, BreakSwapsTheObjectForItsPiecesOnItsOwnKeyOnce) {
  struct Case {
    bool isWall;
    ml::Key key;
    bool breaks;
  };
  // A wall answers to Space and other objects to the left Alt key. The two crossed cases prove
  // that the wrong key does nothing.
  const Case cases[] = {{true, ml::Key::Space, true},
                        {true, ml::Key::LeftAlt, false},
                        {false, ml::Key::LeftAlt, true},
                        {false, ml::Key::Space, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wall " << c.isWall << ", key " << static_cast<int>(c.key));
    ml::SceneObject& intact = scene->CreateObject("Vase");
    intact.transform().SetPosition({0.0f, 1.0f, 5.0f});
    intact.transform().SetLocalScale(glm::vec3(2.0f));
    ml::SceneObject& holder = scene->CreateObject("Breaker");
    auto& breaker = holder.AddComponent<game::Break>();
    // The fields are filled in before the holder is activated, so the component never runs half
    // set up.
    breaker.breakableObject = &intact.transform();
    breaker.brokenObject = &pieces->Load<ml::Template>("templates/pieces.json");
    breaker.isWall = c.isWall;
    breaker.radius = 5.0f;
    breaker.power = 2.0f;
    breaker.distance = 1.0f;
    scene->Activate(intact);
    scene->Activate(holder);
    // The reference turns false once the object is destroyed, so it can be tested after the break,
    // when the plain reference `intact` must no longer be used.
    ml::Ref<ml::SceneObject> vase = &intact;
    Press(c.key);
    EXPECT_EQ(holder.children().size(), c.breaks ? 2u : 0u);
    EXPECT_EQ(static_cast<bool>(vase), !c.breaks);
    if (c.breaks) {
      ml::SceneObject& left = *holder.children()[0];
      // Piece A is authored at x -0.5 and the vase is scaled by 2, which gives -1.0. The tolerance
      // covers the drift of the frames since the blast.
      EXPECT_NEAR(left.transform().position().x, -1.0f, 0.25f) << "the intact object's scale";
      EXPECT_LT(left.GetComponent<ml::Rigidbody>()->velocity.x, 0.0f) << "blown apart";
      // A wall's blast sits in front of it and throws the pieces on.
      EXPECT_EQ(left.GetComponent<ml::Rigidbody>()->velocity.z > 0.0f, c.isWall);
      Press(c.key);
      EXPECT_EQ(holder.children().size(), 2u) << "it breaks once";
    }
    // Each case has to start without the last one's pieces. The vase is destroyed only if it
    // survived, and the step lets the removal finish.
    scene->Destroy(holder);
    if (vase) scene->Destroy(*vase);
    Step();
  }
}

TEST_F(TestAids, MorphingTestHoldsTheBodyOnItsSettingsAndBreaksItsWall) {
  game::MorphingSettings tuned;
  tuned.morphingSettings = morphing->morphingSettings;
  tuned.Find("MorphLegs")->value = 0.4f;
  MakeRunner({0.0f, 0.0f, 0.0f});
  ml::SceneObject& wallObject = ObstacleAt("Wall", 10.0f);
  auto& wall = wallObject.AddComponent<game::BreakWall>();
  scene->Activate(wallObject);
  ml::SceneObject& aid = scene->CreateObject("MorphingTest");
  auto& test = aid.AddComponent<game::MorphingTest>();
  test.morphingSettingsAsset = &tuned;
  test.wall = &wall;
  scene->Activate(aid);
  // Activating the aid is enough to install its settings; no frame has run yet.
  EXPECT_EQ(GameClass::morphingSettings, &tuned);
  // The shape is first sent to another value, so the 0.4 found after one frame must come from the
  // tuned settings.
  GameClass::player->SetShape("MorphLegs", 50.0f, true, true);
  Step();
  EXPECT_FLOAT_EQ(tuned.Find("MorphLegs")->currentValue, 0.4f);
  OpenTrace();
  Press(ml::Key::Space);
  Press(ml::Key::LeftAlt);
  const auto breaks = TraceEvents("wall");
  ASSERT_EQ(breaks.size(), 2u);
  // Space comes first and breaks only part of the wall, then left Alt breaks it whole. The events
  // are in the order of the key presses.
  EXPECT_EQ(breaks[0]["whole"], false);
  EXPECT_EQ(breaks[1]["whole"], true);
}

}  // namespace
