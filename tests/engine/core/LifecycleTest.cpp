/*
 * Drives scenes of probe components through creation, activation, frames, destruction and copying,
 * and compares the notes they leave in a shared journal with the exact order expected. Most tests
 * build objects, attach labelled probes and only then activate the hierarchy, since activation is
 * what sets the first steps going. Destruction takes effect at the end of a frame, so tests that
 * destroy something call Step before they look at the result. Broadcast events, messages sent by
 * name and reparenting are checked on the same probes.
 */
#include <gtest/gtest.h>

#include "engine/core/BroadcastEvent.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/ProbeFixture.h"
#include "tests/support/EngineFixture.h"

using probes::Journal;
using probes::Probe;

namespace {

class Lifecycle : public support::EngineFixture {
 protected:
  // The journal outlives a single test, so it is emptied here. The base SetUp is overridden by
  // this one and has to be called explicitly.
  void SetUp() override {
    probes::RegisterProbes();
    Journal().clear();
    EngineFixture::SetUp();
  }

  // Labels the probe as soon as it is added. Called before the object is activated, as the tests
  // do, this puts the label in place for the ".Create" note.
  Probe& AddProbe(ml::SceneObject& o, const std::string& label) {
    auto& p = o.AddComponent<Probe>();
    p.label = label;
    return p;
  }
};

TEST_F(Lifecycle, CreationAndActivationRunDepthFirstDuringActivate) {
  ml::SceneObject& root = scene->CreateObject("Root");
  AddProbe(root, "a");
  AddProbe(root, "b");
  ml::SceneObject& child = scene->CreateObject("Child", &root);
  AddProbe(child, "c");
  EXPECT_TRUE(Journal().empty()) << "nothing runs before the hierarchy is ready";

  scene->Activate(root);
  // Each component is created and activated before the next is touched, rather than all created
  // first. A component's Activate therefore cannot count on a later sibling or a child having been
  // created.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Create", "a.Activate", "b.Create", "b.Activate",
                                                 "c.Create", "c.Activate"}));
}

TEST_F(Lifecycle, FirstFrameRunsBeforeFramesAndOnlyOnce) {
  ml::SceneObject& root = scene->CreateObject("Root");
  AddProbe(root, "a");
  AddProbe(root, "b");
  scene->Activate(root);
  Journal().clear();
  Step();
  Step();
  // Both first-frame steps come before either frame step, so in its first OnFrame a component
  // finds the others activated with it already started.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.FirstFrame", "b.FirstFrame", "a.Frame",
                                                 "b.Frame", "a.Frame", "b.Frame"}));
}

TEST_F(Lifecycle, InactiveObjectsWaitAndDisablingDeactivates) {
  ml::SceneObject& root = scene->CreateObject("Root");
  ml::SceneObject& child = scene->CreateObject("Child", &root);
  child.SetActive(false);
  Probe& p = AddProbe(child, "c");
  scene->Activate(root);
  Step();
  EXPECT_TRUE(Journal().empty()) << "an inactive object's components are not even created";

  child.SetActive(true);
  Step();
  // The Step that follows adds no note while the probe is off. Switching it on again notes
  // Activate at once, without a second Create.
  p.SetEnabled(false);
  Step();
  p.SetEnabled(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"c.Create", "c.Activate", "c.FirstFrame",
                                                 "c.Frame", "c.Deactivate", "c.Activate"}));
}

TEST_F(Lifecycle, DisabledInCreateIsNeverActivated) {
  ml::SceneObject& root = scene->CreateObject("Root");
  // The probe switches itself off while it is being created, so neither Activate nor any frame
  // step may follow, even after a full Step.
  AddProbe(root, "a").disableSelfInCreate = true;
  scene->Activate(root);
  Step();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Create"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
  ml::SceneObject& root = scene->CreateObject("Root");
  ml::SceneObject& child = scene->CreateObject("Child", &root);
  Probe& p = AddProbe(child, "c");
  scene->Activate(root);
  // One handle to a component and one to an object, both below the root, to show that destroying
  // the root empties handles to everything under it.
  ml::Ref<Probe> handle(p);
  ml::Ref<ml::SceneObject> childHandle(child);
  Step();
  Journal().clear();

  scene->Destroy(root);
  EXPECT_TRUE(handle) << "still there until the frame ends";
  Step();
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childHandle);
  // The frame step comes first: an object marked for destruction still takes part in the frame
  // that ends with its removal.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"c.Frame", "c.Deactivate", "c.Destroy"}));
  EXPECT_EQ(scene->objectCount(), 0u);
}

TEST_F(Lifecycle, DelayedDestroyUsesTheSceneClock) {
  ml::SceneObject& root = scene->CreateObject("Root");
  scene->Activate(root);
  ml::Ref<ml::SceneObject> handle(root);
  scene->Destroy(root, 0.5f);
  for (int i = 0; i < 29; ++i) Step();
  EXPECT_TRUE(handle) << "29 frames are less than half a second";
  // Two steps are allowed past the 29th, so the test does not depend on which of them the summed
  // frame times reach 0.5 seconds in.
  Step();
  Step();
  EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, BroadcastSkipsListenersOfDestroyedComponents) {
  ml::BroadcastEvent event;
  ml::SceneObject& a = scene->CreateObject("A");
  ml::SceneObject& b = scene->CreateObject("B");
  Probe& pa = AddProbe(a, "a");
  Probe& pb = AddProbe(b, "b");
  scene->Activate(a);
  scene->Activate(b);
  std::vector<std::string> heard;
  event.AddListener(pa, [&] { heard.push_back("a"); });
  event.AddListener(pb, [&] { heard.push_back("b"); });
  // The listener is not removed by hand. The Step carries out the destruction, and the raise must
  // then pass over the listener whose owner is gone.
  scene->Destroy(a);
  Step();
  event.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"b"}));
  EXPECT_EQ(event.listenerCount(), 1u) << "dead listeners are dropped";
}

TEST_F(Lifecycle, ABroadcastRaisedInsideItsListenerCallsEveryListenerOnce) {
  // A listener of a destroyed object sits first: dropping it under the outer raise
  // would move the others under its walk.
  ml::BroadcastEvent event;
  ml::SceneObject& gone = scene->CreateObject("Gone");
  ml::SceneObject& kept = scene->CreateObject("Kept");
  Probe& pg = AddProbe(gone, "g");
  Probe& pk = AddProbe(kept, "k");
  scene->Activate(gone);
  scene->Activate(kept);
  std::vector<std::string> heard;
  event.AddListener(pg, [&] { heard.push_back("gone"); });
  event.AddListener(pk, [&] {
    heard.push_back("first");
    // True only for the very first note, so the event is raised inside itself once and not without
    // end. The outer raise notes "first", the inner one "first" and "second", then the outer goes
    // on to "second".
    if (heard.size() == 1) event.Invoke();
  });
  event.AddListener(pk, [&] { heard.push_back("second"); });
  scene->Destroy(gone);
  Step();
  event.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "second", "second"}));
  // The destroyed object's listener is gone once both raises are over; the two that belong to the
  // kept probe remain.
  EXPECT_EQ(event.listenerCount(), 2u);
}

TEST_F(Lifecycle, ExpectingAListenerDropsThoseOfDestroyedObjects) {
  ml::BroadcastEvent event;
  ml::SceneObject& old = scene->CreateObject("OldLevel");
  Probe& po = AddProbe(old, "o");
  scene->Activate(old);
  event.AddListener(po, [] {});
  scene->Destroy(old);
  Step();
  // No Invoke happens in this test, so the count can fall to 0 only through this call.
  event.Expect();  // a new level's listener, before the event is ever raised
  EXPECT_EQ(event.listenerCount(), 0u) << "the old level's listener is carried on";
}

TEST_F(Lifecycle, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
  ml::SceneObject& outside = scene->CreateObject("Outside");
  ml::SceneObject& root = scene->CreateObject("Root");
  ml::SceneObject& left = scene->CreateObject("Left", &root);
  ml::SceneObject& right = scene->CreateObject("Right", &root);
  Probe& l = AddProbe(left, "l");
  Probe& r = AddProbe(right, "r");
  // Three kinds of reference from left to right, all inside the hierarchy to be copied: to an
  // object, to a component and to a transform. The one from right to "Outside" leaves it.
  l.partner = &right;
  l.peer = &r;
  l.target = &right.transform();
  r.partner = &outside;
  l.words = {"x", "y"};
  scene->Activate(outside);
  scene->Activate(root);
  Journal().clear();

  ml::SceneObject& copy = scene->Instantiate(root);
  // Searched from the copy, because the original hierarchy holds objects with the same names.
  ml::SceneObject* copyLeft = copy.Find("Left");
  ml::SceneObject* copyRight = copy.Find("Right");
  ASSERT_TRUE(copyLeft && copyRight);
  auto* cl = copyLeft->GetComponent<Probe>();
  auto* cr = copyRight->GetComponent<Probe>();
  EXPECT_EQ(cl->partner.Get(), copyRight);
  EXPECT_EQ(cl->peer.Get(), cr);
  EXPECT_EQ(cl->target.Get(), &copyRight->transform());
  EXPECT_EQ(cr->partner.Get(), &outside) << "references leaving the copy stay";
  EXPECT_EQ(cl->words, l.words);
  // The notes carry the original labels, so labels are copied too. With the journal cleared just
  // before, each of them comes from the copy.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"l.Create", "l.Activate", "r.Create", "r.Activate"}))
      << "the copy runs its steps inside the call";
}

TEST_F(Lifecycle, SendMessageCallsMethodsBoundByName) {
  ml::SceneObject& root = scene->CreateObject("Root");
  Probe& p = AddProbe(root, "a");
  scene->Activate(root);
  Journal().clear();
  EXPECT_TRUE(root.SendMessage("Bump"));
  EXPECT_TRUE(root.SendMessage("Add", 4));
  // The result tells whether a method of that name was found; an unknown name gives false and
  // leaves the journal untouched.
  EXPECT_FALSE(root.SendMessage("Missing"));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Bump"}));
  // "Add" leaves no note, so its argument is checked through the count it changed.
  EXPECT_EQ(p.count, 4);
}

TEST_F(Lifecycle, ReparentingIntoAnInactiveParentDeactivates) {
  ml::SceneObject& off = scene->CreateObject("Off");
  off.SetActive(false);
  ml::SceneObject& mover = scene->CreateObject("Mover");
  AddProbe(mover, "m");
  scene->Activate(off);
  scene->Activate(mover);
  Journal().clear();
  // The deactivation must happen within this call, as no Step follows. The mover was never
  // switched off itself; it turns inactive because its new parent is.
  mover.transform().SetParent(&off.transform());
  EXPECT_FALSE(mover.activeInHierarchy());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"m.Deactivate"}));
}

}  // namespace
