// The lobby: obstacles shown nearest first, gates handed to the nearest obstacle beyond
// them and set up from the picks, and the play button's hand-over to the run.
#include "tests/game/lobby/LobbyFixture.h"

namespace {

using game::GameClass;
using game::MorphingNames;

class Lobby : public lobbytest::LobbyTest {
 protected:
  // Legs must be long enough: pick A helps.
  const std::vector<game::PassingMorphing> legs = {{MorphingNames::MorphLegs, 0.3f}};
};

TEST_F(Lobby, SlotsShowTheObstaclesNearestFirstWhateverTheirOrder) {
  struct Case {
    const char* name;
    std::vector<float> registered;  // z of each obstacle, in registration order
    int slots;
  };
  // Obstacles nearer than 25 are moats and the others brick walls, so a slot's name and icon also
  // show which kind it was bound to.
  const std::vector<Case> cases = {
      {"any order", {30.0f, 10.0f, 20.0f}, 4},
      {"more obstacles than slots", {50.0f, 10.0f, 40.0f, 30.0f, 20.0f}, 4},
      {"more slots than obstacles", {20.0f, 10.0f}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one scene, so without this the obstacles of the case before would take slots
    // in the new lobby.
    GameClass::obstaclesList.reset();
    MakeLobby(c.slots);
    for (float z : c.registered) {
      MakeRegistered("At" + std::to_string(static_cast<int>(z)), z < 25.0f ? "MOAT" : "BRICK WALL",
                     z, legs);
    }
    // The slots are bound in the lobby's first frame, so the obstacles must be registered before
    // it.
    Step();
    std::vector<float> sorted = c.registered;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < c.slots; ++i) {
      game::ObstacleIndicator& slot = Slot(i);
      // With two obstacles and four slots, slots 2 and 3 stay inactive; with five obstacles the
      // farthest gets no slot.
      const bool bound = i < static_cast<int>(sorted.size());
      EXPECT_EQ(slot.sceneObject().activeSelf(), bound) << "slot " << i;
      if (!bound) continue;
      ASSERT_TRUE(slot.obstacle) << "slot " << i;
      EXPECT_EQ(slot.obstacle->transform().position().z, sorted[static_cast<size_t>(i)]);
      EXPECT_EQ(slot.param, sorted[static_cast<size_t>(i)] < 25.0f ? "MOAT" : "BRICK WALL");
      EXPECT_EQ(slot.icon->sprite.Get(), sorted[static_cast<size_t>(i)] < 25.0f
                                             ? icons.back().get()
                                             : icons[icons.size() - 2].get());
    }
  }
}

TEST_F(Lobby, APickThatHelpsShowsItsIconInEveryBoundSlotOnly) {
  MakeLobby(4);
  MakeButtons();
  for (float z : {50.0f, 10.0f, 40.0f, 30.0f, 20.0f}) {
    MakeRegistered("At" + std::to_string(static_cast<int>(z)), "MOAT", z, legs);
  }
  Step();
  // B does nothing for a rule on the legs, so this click must add no line to the trace counted
  // below.
  Click({"B"});
  Click({"A"});
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Slot(i).animator->GetBool("Show"), true) << i;
    EXPECT_EQ(Slot(i).paramIcon->sprite.Get(), icons[0].get()) << "A's icon, slot " << i;
  }
  // A second click takes the pick back, and the slots hide again.
  Click({"A"});
  EXPECT_FALSE(Slot(0).animator->GetBool("Show"));
  const auto shown = TraceEvents("indicator");
  ASSERT_EQ(shown.size(), 8u) << "four slots shown, then hidden; the fifth obstacle has none";
  EXPECT_EQ(shown[0]["slot"], 0);
  EXPECT_EQ(shown[0]["obstacle"], "At10");
  // The four slots hold the obstacles at 10, 20, 30 and 40, so index 3 is "At40" and the one at 50
  // is left out.
  EXPECT_EQ(shown[3]["obstacle"], "At40");
  EXPECT_EQ(shown[4]["shown"], false);
}

TEST_F(Lobby, HandsEachGateToTheNearestObstacleBeyondIt) {
  MakeLobby();
  MakeButtons();
  // Registered out of order; nothing lies between Far and Last.
  MakeRegistered("Middle", "MOAT", 20.0f, legs);
  MakeRegistered("Last", "MOAT", 40.0f, legs);
  MakeRegistered("Near", "MOAT", 10.0f, legs);
  MakeRegistered("Far", "MOAT", 30.0f, legs);
  std::vector<game::Modifier*> gates;
  // The gates at 10 and 40 stand exactly level with an obstacle, to test that "beyond" excludes an
  // equal z.
  for (float z : {5.0f, 10.0f, 12.0f, 25.0f, 40.0f, 45.0f}) gates.push_back(&MakeSingle(z));
  Step();
  Click({"A", "B", "C"});
  lobby->PlayButton();

  // The gate at 5 goes to the obstacle at 10. The gate at 10 skips that one, being level with it,
  // and goes to 20, as does the gate at 12; the gate at 25 goes to 30.
  const std::map<double, std::string> owner = {
      {5.0, "Near"}, {10.0, "Middle"}, {12.0, "Middle"}, {25.0, "Far"}};
  const auto setups = TraceEvents("gate_setup");
  ASSERT_EQ(setups.size(), owner.size()) << "gates at or beyond the last obstacle stay as they are";
  for (const auto& j : setups) {
    // Looking up a floating-point key by equality works here because these small whole numbers are
    // held exactly.
    const double z = j["z"];
    ASSERT_TRUE(owner.count(z)) << z;
    EXPECT_EQ(j["obstacle"], owner.at(z)) << z;
  }
  ASSERT_TRUE(game::Enemy::modifiersListCopy);
  // Handing a gate out takes it off the shared list, so the copy has to hold the full list in its
  // first order.
  ASSERT_EQ(game::Enemy::modifiersListCopy->size(), gates.size()) << "the copy keeps every gate";
  for (size_t i = 0; i < gates.size(); ++i) {
    EXPECT_EQ((*game::Enemy::modifiersListCopy)[i].Get(), gates[i]);
  }
  // Only the gates at 40 and 45, with no obstacle beyond them, are left on the shared list.
  ASSERT_EQ(GameClass::modifiersList->size(), 2u);
  EXPECT_EQ((*GameClass::modifiersList)[0].Get(), gates[4]);
  EXPECT_EQ((*GameClass::modifiersList)[1].Get(), gates[5]);
  EXPECT_TRUE(gates[4]->paramName.empty() && gates[5]->paramName.empty());
}

TEST_F(Lobby, PlayTurnsEverythingToTheTrackAndArmsTheRunOnce) {
  MakeLobby();
  MakeButtons();
  MakeRegistered("Moat", "MOAT", 20.0f, legs);
  MakePair(10.0f);
  int heard = 0;
  GameClass::playButtonEvent.AddListener([&] { ++heard; });
  Step();
  Click({"A", "B", "C"});
  EXPECT_GT(Setting("MorphLegs").currentValue, 0.0f) << "the preview";
  lobby->PlayButton();
  // The second press must do nothing: the listener hears one event and the trace gets one "play"
  // line.
  lobby->PlayButton();
  EXPECT_EQ(heard, 1);
  // The lobby camera drops from the 20 it was built with.
  EXPECT_EQ(lobby->vCam->priority, 9);
  // The preview of the picks is undone, so each layer is back at its base value when the run
  // begins.
  for (const std::string& layer : playertest::kLayers) {
    EXPECT_EQ(Setting(layer).currentValue, Setting(layer).value) << layer;
  }
  // Half a second falls within the turn from 150 degrees to 0; the further 0.6 seconds below takes
  // it past the end.
  StepSeconds(0.5f);
  touch->PointerDown(0, 100.0f, 100.0f);
  Step();
  // The finger is lifted so that the next PointerDown is a new touch and not a held one.
  touch->PointerUp(0, 100.0f, 100.0f);
  EXPECT_FALSE(runner->isMoving) << "no run before the turn ends";
  StepSeconds(0.6f);
  EXPECT_NEAR(Yaw(runner->sceneObject()), 0.0f, 1e-3f);
  EXPECT_NEAR(Yaw(*lobby->lobbyPlatform), 0.0f, 1e-3f);
  touch->PointerDown(0, 100.0f, 100.0f);
  Step();
  EXPECT_TRUE(runner->isMoving) << "the first touch after the turn starts the run";
  EXPECT_EQ(TraceEvents("play").size(), 1u);
}

TEST_F(Lobby, ASecondPressSetsTheGatesUpOnlyOnce) {
  MakeLobby();
  MakeButtons();
  MakeRegistered("Moat", "MOAT", 20.0f, legs);
  MakePair(10.0f);
  Step();
  Click({"A", "B", "C"});
  lobby->PlayButton();
  lobby->PlayButton();
  // A pair is two gates and each writes its own line, so a second set-up would show as more than
  // two.
  EXPECT_EQ(TraceEvents("gate_setup").size(), 2u) << "one pair, set up once";
}

TEST_F(Lobby, ShowButtonFalseStillActivatesThePlayButton) {
  MakeLobby();
  Step();
  // The argument only drives the animator's bool; the button object becomes active either way.
  lobby->ShowButton(false);
  EXPECT_TRUE(lobby->playButton->activeSelf());
  EXPECT_FALSE(lobbyAnimator->GetBool("ShowButton"));
}

TEST_F(Lobby, WithoutObstaclesOrGatesNothingIsHandedOut) {
  MakeLobby();
  MakeButtons();
  game::Modifier& gate = MakeSingle(10.0f);
  Step();
  Click({"A", "B", "C"});
  lobby->PlayButton();
  // The copy is made as long as there are gates, even when no obstacle can take them.
  ASSERT_TRUE(game::Enemy::modifiersListCopy);
  EXPECT_EQ(game::Enemy::modifiersListCopy->size(), 1u);
  EXPECT_TRUE(gate.paramName.empty()) << "no obstacle: no set-up";
  EXPECT_FALSE(Slot(0).sceneObject().activeSelf());

  // A later level without gates leaves no copy of an earlier one's.
  GameClass::modifiersList.reset();
  // This second lobby is played before its first frame, with no gate list at all, and the copy
  // left by the first press must be cleared.
  MakeLobby().PlayButton();
  EXPECT_FALSE(game::Enemy::modifiersListCopy);
}

}  // namespace
