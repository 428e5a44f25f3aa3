// The modifier buttons: at most three picks, the most recent pick gives way to a fourth,
// a pick releases its opposite, and every click previews itself on the runner and
// refreshes the lobby.
#include "tests/game/lobby/LobbyFixture.h"

namespace {

using game::GameClass;
using game::ModifierButton;

class Buttons : public lobbytest::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    MakeLobby();
    MakeButtons();
    Step();  // first frames: the buttons empty the list of picks
  }
};

TEST_F(Buttons, SequencesOfClicksKeepAtMostThreePicksInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> clicks;
    std::vector<std::string> picks;
    const char* last;
    // When set, the loop points A's opposite at B and leaves B's own opposite alone, so clicking A
    // releases B but clicking B does not release A.
    bool oneSidedAB = false;  // only A names B as its opposite
  };
  const std::vector<Case> cases = {
      {"a fourth pick releases the most recent", {"A", "B", "C", "D"}, {"A", "B", "D"}, "D"},
      {"a release then a pick", {"A", "B", "C", "C", "D"}, {"A", "B", "D"}, "D"},
      {"clicking a picked button releases it", {"A", "B", "C", "C"}, {"A", "B"}, "C"},
      {"a pick releases its opposite", {"Wide", "Thin"}, {"Thin"}, "Thin"},
      {"at three picks only the opposite gives way",
       {"A", "B", "Wide", "Thin"},
       {"A", "B", "Thin"},
       "Thin"},
      {"the side that names its opposite releases it", {"B", "A"}, {"A"}, "A", true},
      {"the other side does not", {"A", "B"}, {"A", "B"}, "B", true},
  };
  // The cases share one set of buttons and the static pick list and counter, so each case has to
  // undo the picks of the case before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (ModifierButton* b : buttons) {
      // Releasing through HandleClick also takes the pick out of the list and the count; clearing
      // the flag by hand would leave both behind.
      if (b->clicked) b->HandleClick(false);
    }
    // Written for every case, with null as well, so that a one-sided pairing does not leak into
    // the next case.
    Button("A").opposite = c.oneSidedAB ? &Button("B") : nullptr;
    Click(c.clicks);
    EXPECT_EQ(*GameClass::selectedParams, c.picks);
    const int count = static_cast<int>(c.picks.size());
    EXPECT_EQ(ModifierButton::buttonsClicked, count);
    // lastButton follows clicks, not picks: after A, B, C, C it is C although C has just been
    // released.
    EXPECT_EQ(ModifierButton::lastButton.Get(), &Button(c.last));
    for (ModifierButton* b : buttons) {
      const bool picked = std::count(c.picks.begin(), c.picks.end(), b->param) > 0;
      EXPECT_EQ(b->clicked, picked) << b->param;
      EXPECT_EQ(b->animator->GetBool("Show"), picked) << b->param;
      EXPECT_EQ(b->button->image()->sprite.Get(), picked ? &pressedBG : &normalBG) << b->param;
      EXPECT_EQ(b->icon->color.x, picked ? 1.0f : 0.5f) << b->param;
    }
    EXPECT_EQ(lobby->modifiersCountText->text, std::to_string(count));
    // The play button is offered at exactly three picks and withdrawn again when one is released.
    EXPECT_EQ(lobbyAnimator->GetBool("ShowButton"), count == 3);
    EXPECT_TRUE(lobby->playButton->activeSelf()) << "the first click shows the button's object";
  }
}

TEST_F(Buttons, PickingAnOppositeMovesItsLayersByBothValuesWithoutUndoingTheOther) {
  Click({"Wide"});
  EXPECT_FLOAT_EQ(Setting("MorphBody").currentValue, 0.1f);
  Click({"Thin"});
  // Wide's preview stays; Thin moves the layer by -(10 + 10) percent in one step.
  EXPECT_EQ(ModifierButton::addition, 10);
  EXPECT_FLOAT_EQ(Setting("MorphBody").currentValue, -0.1f);
  // Wide's pick, Wide's release and Thin's pick are three changes but only two tweens: the release
  // hands its 10 to Thin's move, and 0.1 - 0.2 = -0.1.
  const auto shapes = TraceEvents("shape");
  ASSERT_EQ(shapes.size(), 2u) << "the released opposite starts no shape tween";
  EXPECT_EQ(shapes[1]["to"], 0.0) << "the shown weight stays within the layer's range";
}

TEST_F(Buttons, PickThenReleaseRestoresTheStoredValueEvenPastTheLimit) {
  // 0.95 + 0.1 passes the maximum of 1. Were the stored value cut to 1 on the pick, the release
  // would take it to 0.9 instead of back to 0.95.
  Setting("MorphLegs").currentValue = 0.95f;
  Click({"A"});
  EXPECT_FLOAT_EQ(Setting("MorphLegs").currentValue, 1.05f) << "stored beyond the maximum";
  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(Weight("MorphLegs"), 1.0f) << "shown at the maximum";
  Click({"A"});
  EXPECT_FLOAT_EQ(Setting("MorphLegs").currentValue, 0.95f);
}

TEST_F(Buttons, EachClickSaysWhatIsPicked) {
  Click({"A", "Wide", "Thin"});
  const auto picks = TraceEvents("pick");
  // Three clicks give four events, because picking Thin first releases Wide, and that release is
  // reported with its own list and count.
  ASSERT_EQ(picks.size(), 4u);
  const nlohmann::json expected[] = {
      {{"param", "A"}, {"picked", true}, {"params", {"A"}}, {"count", 1}},
      {{"param", "Wide"}, {"picked", true}, {"params", {"A", "Wide"}}, {"count", 2}},
      {{"param", "Wide"}, {"picked", false}, {"params", {"A"}}, {"count", 1}},
      {{"param", "Thin"}, {"picked", true}, {"params", {"A", "Thin"}}, {"count", 2}},
  };
  for (size_t i = 0; i < picks.size(); ++i) {
    for (const auto& [key, value] : expected[i].items()) EXPECT_EQ(picks[i][key], value) << i;
  }
}

TEST_F(Buttons, ATapAfterThePlayButtonChangesNoPick) {
  Click({"A", "B", "C"});
  lobby->PlayButton();
  // One tap on a free button and one on a picked one: before PlayButton, D would have replaced C
  // and A would have been released.
  Click({"D", "A"});
  EXPECT_EQ(*GameClass::selectedParams, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(ModifierButton::buttonsClicked, 3);
  EXPECT_FALSE(Button("D").clicked);
}

TEST_F(Buttons, AParameterWithoutSettingsIsStillPickedButMovesNothing) {
  ModifierButton& odd = MakeButton("Nobody");
  // The new button needs its first frame before the click, as that frame empties the list of
  // picks.
  Step();
  odd.OnClick();
  EXPECT_EQ(*GameClass::selectedParams, std::vector<std::string>{"Nobody"});
  EXPECT_EQ(ModifierButton::buttonsClicked, 1);
  EXPECT_TRUE(TraceEvents("shape").empty());
}

}  // namespace
