/*
 * Feeds pointer and key input to the touch service, steps frames and checks what the handlers and
 * queries report. Input calls only queue up; the next Step raises the events and brings the finger
 * and key state up to date, so each test follows the order subscribe, feed input, step, check. A
 * handler is registered either under an event, owner and id, or anonymously for a token, and is
 * removed the same way.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "tests/support/EngineFixture.h"

namespace {

using ml::Finger;
using ml::FingerEvent;
using ml::Key;

class TouchServiceTest : public support::EngineFixture {
 protected:
  void InstallSystems() override {
    // The service is handed over to the engine; the fixture keeps only a plain pointer for the
    // tests to call.
    touch = &Engine().InstallSystem(std::make_unique<ml::TouchService>());
    touch->SetScreenSize(1080, 1920);
  }
  // A component whose handlers stop with it.
  ml::Component& Owner() {
    // Each call makes another object under the same name, so two owners differ by identity, not by
    // name.
    ml::SceneObject& o = scene->CreateObject("Owner");
    ml::Component& c = o.AddComponent<ml::Component>();
    scene->Activate(o);
    return c;
  }

  ml::TouchService* touch = nullptr;
};

TEST_F(TouchServiceTest, SameHandlerAddedTwiceRunsTwiceAndEachRemovalTakesOne) {
  ml::Component& owner = Owner();
  int calls = 0;
  auto handler = [&calls](const Finger&) { ++calls; };
  touch->Subscribe(FingerEvent::Down, owner, 1, handler);
  touch->Subscribe(FingerEvent::Down, owner, 1, handler);
  EXPECT_EQ(touch->SubscriptionCount(FingerEvent::Down, owner, 1), 2);

  // Two subscriptions give two calls, and each round ends by removing one. By the third round none
  // is left, so that removal returns false.
  const int expectedAfter[] = {2, 1, 0};
  for (int round = 0; round < 3; ++round) {
    calls = 0;
    touch->PointerDown(0, 10, 10);
    // Releasing in the same frame frees finger 0 for the next round, and the Down must still be
    // delivered.
    touch->PointerUp(0, 10, 10);
    Step();
    EXPECT_EQ(calls, expectedAfter[round]) << "round " << round;
    const bool removed = touch->Unsubscribe(FingerEvent::Down, owner, 1);
    EXPECT_EQ(removed, round < 2);
  }
  // Removing what is not subscribed changes nothing and says so.
  EXPECT_FALSE(touch->Unsubscribe(FingerEvent::Up, owner, 1));
  // The event and owner are valid, but nothing was ever subscribed under id 2.
  EXPECT_FALSE(touch->Unsubscribe(FingerEvent::Down, owner, 2));
}

TEST_F(TouchServiceTest, HandlersAreToldApartByEventOwnerAndId) {
  ml::Component& a = Owner();
  ml::Component& b = Owner();
  std::vector<int> order;
  touch->Subscribe(FingerEvent::Down, a, 1, [&](const Finger&) { order.push_back(1); });
  touch->Subscribe(FingerEvent::Down, a, 2, [&](const Finger&) { order.push_back(2); });
  touch->Subscribe(FingerEvent::Down, b, 1, [&](const Finger&) { order.push_back(3); });
  touch->Subscribe(FingerEvent::Up, a, 1, [&](const Finger&) { order.push_back(4); });
  // The other handlers each share two of the three keys with this one or fewer, so a match on only
  // part of the key would remove too many.
  EXPECT_TRUE(touch->Unsubscribe(FingerEvent::Down, a, 1));
  touch->PointerDown(0, 5, 5);
  touch->PointerUp(0, 5, 5);
  Step();
  // Down handlers run in the order they subscribed, and the Up follows although it was queued for
  // the same frame.
  EXPECT_EQ(order, (std::vector<int>{2, 3, 4}));
}

TEST_F(TouchServiceTest, TokenSubscriptionsRemoveByToken) {
  int calls = 0;
  const auto first = touch->Subscribe(FingerEvent::Down, [&](const Finger&) { ++calls; });
  // Adding 10 instead of 1 lets the total show which handler ran.
  const auto second = touch->Subscribe(FingerEvent::Down, [&](const Finger&) { calls += 10; });
  EXPECT_NE(first, second);
  EXPECT_TRUE(touch->Unsubscribe(first));
  EXPECT_FALSE(touch->Unsubscribe(first));
  touch->PointerDown(0, 5, 5);
  Step();
  EXPECT_EQ(calls, 10);
}

TEST_F(TouchServiceTest, UpdateArrivesEveryFrameWhileDownEvenWithoutMovement) {
  std::vector<glm::vec2> deltas;
  touch->Subscribe(FingerEvent::Update, [&](const Finger& f) { deltas.push_back(f.screenDelta); });
  touch->PointerDown(0, 100, 200);
  Step();  // the frame it goes down in updates too
  Step();
  touch->PointerMove(0, 110, 190);
  touch->PointerMove(0, 124, 180);  // moves within a frame add up
  Step();
  Step();
  touch->PointerUp(0, 124, 180);
  Step();
  Step();
  // Going down and resting give zero; the moves from (100, 200) by way of (110, 190) to (124, 180)
  // add up to (24, -20); then it rests again. The frame of the release raises no update, nor does
  // the one after.
  const std::vector<glm::vec2> expected = {{0, 0}, {0, 0}, {24, -20}, {0, 0}};
  EXPECT_EQ(deltas, expected);
}

TEST_F(TouchServiceTest, FingerRecordCarriesIndexPositionsAgeAndFinalDelta) {
  // Records are copied, because finger 3 has left the service by the time they are examined.
  std::vector<Finger> downs, ups;
  touch->Subscribe(FingerEvent::Down, [&](const Finger& f) { downs.push_back(f); });
  touch->Subscribe(FingerEvent::Up, [&](const Finger& f) { ups.push_back(f); });
  // Numbers with gaps show that index is the pointer's own number, not its place in the list.
  touch->PointerDown(3, 50, 60);
  touch->PointerDown(7, 500, 600);
  Step();
  ASSERT_EQ(touch->fingers().size(), 2u);
  touch->PointerUp(3, 80, 40);
  Step(9);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].index, 3);
  EXPECT_EQ(downs[1].index, 7);
  EXPECT_EQ(downs[0].screenDelta, glm::vec2(0));
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].index, 3);
  EXPECT_EQ(ups[0].screenPosition, glm::vec2(80, 40));
  EXPECT_EQ(ups[0].startScreenPosition, glm::vec2(50, 60));
  // The release came at a new position with no move before it, so Up itself carries the
  // difference: (80 - 50, 40 - 60).
  EXPECT_EQ(ups[0].screenDelta, glm::vec2(30, -20));
  // The release is handled in the first of the nine frames, when the finger is one frame old;
  // finger 7 stays down and ages through all nine.
  EXPECT_NEAR(ups[0].age, kFrame, 1e-4f);
  ASSERT_NE(touch->FindFinger(7), nullptr);
  EXPECT_EQ(touch->FindFinger(3), nullptr);
  EXPECT_NEAR(touch->FindFinger(7)->age, 9 * kFrame, 1e-4f);
}

TEST_F(TouchServiceTest, EventsWaitForTheNextFrame) {
  int downs = 0;
  touch->Subscribe(FingerEvent::Down, [&](const Finger&) { ++downs; });
  touch->PointerDown(0, 1, 1);
  EXPECT_EQ(downs, 0);
  EXPECT_TRUE(touch->fingers().empty());
  Step();
  EXPECT_EQ(downs, 1);
}

TEST_F(TouchServiceTest, OverControlFlagsComeFromTheControlQuery) {
  // Treats the strip with y below 100 as control: finger 0 starts inside it at 50, finger 1
  // outside at 900.
  touch->SetControlQuery([](glm::vec2 p) { return p.y < 100.0f; });
  std::vector<Finger> seen;
  touch->Subscribe(FingerEvent::Down, [&](const Finger& f) { seen.push_back(f); });
  touch->Subscribe(FingerEvent::Update, [&](const Finger& f) { seen.push_back(f); });
  touch->PointerDown(0, 300, 50);
  touch->PointerDown(1, 300, 900);
  Step();
  touch->PointerMove(0, 300, 700);
  Step();
  // Entries 0 and 1 are the downs, 2 and 3 the first frame's updates, 4 and 5 the second's.
  ASSERT_EQ(seen.size(), 6u);  // two downs, then two updates per frame
  EXPECT_TRUE(seen[0].startedOverControl);
  EXPECT_TRUE(seen[0].overControl);
  EXPECT_FALSE(seen[1].startedOverControl);
  // Finger 0 left the control: it still started over it.
  EXPECT_EQ(seen[4].index, 0);
  EXPECT_TRUE(seen[4].startedOverControl);
  EXPECT_FALSE(seen[4].overControl);
}

TEST_F(TouchServiceTest, HandlerOfDestroyedOwnerIsSkipped) {
  ml::Component& owner = Owner();
  int calls = 0;
  // Nothing unsubscribes this handler, so the service itself has to notice that the owner is gone.
  touch->Subscribe(FingerEvent::Down, owner, 1, [&](const Finger&) { ++calls; });
  scene->Destroy(owner.sceneObject());
  Step();  // destroyed at the end of this frame
  touch->PointerDown(0, 1, 1);
  Step();
  EXPECT_EQ(calls, 0);
}

// The steering pattern: a down handler that swaps itself for update and up handlers.
TEST_F(TouchServiceTest, SubscriptionsChangedWhileRaisingTakeEffectForLaterEvents) {
  ml::Component& owner = Owner();
  std::vector<std::string> log;
  touch->Subscribe(FingerEvent::Down, owner, 1, [&](const Finger&) {
    log.push_back("steer-down");
    // The lambda goes on using its captures after removing itself, so the service must keep a
    // running handler alive until it returns.
    touch->Unsubscribe(FingerEvent::Down, owner, 1);
    touch->Unsubscribe(FingerEvent::Down, owner, 2);  // a later handler of this event
    touch->Subscribe(FingerEvent::Down, owner, 3, [&](const Finger&) { log.push_back("new"); });
    touch->Subscribe(FingerEvent::Update, owner, 4,
                     [&](const Finger&) { log.push_back("update"); });
  });
  touch->Subscribe(FingerEvent::Down, owner, 2, [&](const Finger&) { log.push_back("removed"); });
  touch->PointerDown(0, 1, 1);
  Step();
  // Handler 2 was removed before its turn and stays silent, and handler 3 joined too late for this
  // Down. Update is raised later in the same frame, so handler 4 already hears it.
  EXPECT_EQ(log, (std::vector<std::string>{"steer-down", "update"}));
  touch->PointerDown(1, 1, 1);
  Step();
  // Finger 0 is still held when finger 1 goes down, so this frame adds one "new" and two updates,
  // one for each finger.
  EXPECT_EQ(log, (std::vector<std::string>{"steer-down", "update", "new", "update", "update"}));
}

TEST_F(TouchServiceTest, KeysWentDownWentUpAndHeld) {
  touch->KeyDown(Key::Escape);
  Step();
  EXPECT_TRUE(touch->WentDown(Key::Escape));
  EXPECT_TRUE(touch->IsDown(Key::Escape));
  EXPECT_FALSE(touch->WentDown(Key::Space));
  Step();
  // WentDown holds for a single frame, while IsDown lasts until the release.
  EXPECT_FALSE(touch->WentDown(Key::Escape));
  EXPECT_TRUE(touch->IsDown(Key::Escape));
  touch->KeyUp(Key::Escape);
  Step();
  EXPECT_TRUE(touch->WentUp(Key::Escape));
  EXPECT_FALSE(touch->IsDown(Key::Escape));
  // A press and release inside one frame still counts as went down.
  touch->KeyDown(Key::LeftControl);
  touch->KeyUp(Key::LeftControl);
  Step();
  EXPECT_TRUE(touch->WentDown(Key::LeftControl));
  EXPECT_TRUE(touch->WentUp(Key::LeftControl));
  EXPECT_FALSE(touch->IsDown(Key::LeftControl));
}

TEST(KeyNames, RoundTrip) {
  // Goes through every value below kKeyCount, so a key whose name is missing or shared with
  // another fails here.
  for (int k = 0; k < ml::kKeyCount; ++k) {
    const auto key = static_cast<Key>(k);
    EXPECT_EQ(ml::KeyFromName(ml::KeyName(key)), key);
  }
  EXPECT_EQ(ml::KeyFromName("Digit7"), Key::Digit7);
  // An unknown name gives an empty optional rather than some fallback key.
  EXPECT_FALSE(ml::KeyFromName("Hyper").has_value());
}

}  // namespace
