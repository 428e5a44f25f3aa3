// How a frame step's walk treats components that others switch on, off, add or destroy
// while it is under way: the order steps run in is gameplay.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace {

// One journal, kept in a function-local static, serves every Actor and test in this program. Notes
// from an earlier test or frame stay in it until something clears it, so a test clears it before
// the steps it wants to read.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Notes its steps; does what it is told once, in its next frame step.
class Actor : public ml::Component {
 public:
  std::string label;
  // Called from OnFrame just after the actor's own ".Frame" note, so whatever it changes happens
  // while the walk stands at this actor.
  std::function<void()> once;

 protected:
  void OnFirstFrame() override { Journal().push_back(label + ".FirstFrame"); }
  void OnFrame() override {
    Journal().push_back(label + ".Frame");
    // The function is moved out and the member emptied before the call, so it runs in one frame
    // only and the frame after shows the lasting effect.
    if (auto act = std::exchange(once, nullptr)) act();
  }
  void OnLateFrame() override { Journal().push_back(label + ".Late"); }
};

struct Cast {
  ml::Scene& scene;
  std::vector<Actor*> actors;  // a, b, c: created in that order, one object each
  // Turns a label into an index by its distance from 'a', so 'c' gives 2. Only the labels MakeCast
  // made, 'a' to 'c', may be passed.
  Actor& operator[](char label) const { return *actors[static_cast<size_t>(label - 'a')]; }
  ml::SceneObject& object(char label) const { return (*this)[label].sceneObject(); }
};

struct WalkCase {
  const char* what;
  // May be null, in which case the test goes straight to the acting frame.
  std::function<void(const Cast&)> before;  // before the walk's frame, after a first frame
  char actor;                               // the one whose frame step acts
  std::function<void(const Cast&)> act;
  std::vector<std::string> frame;  // the frame steps of the frame it acts in
  std::vector<std::string> next;   // and of the frame after
};

class FrameSteps : public support::EngineFixture {
 protected:
  Cast MakeCast() {
    Cast cast{*scene, {}};
    // Each object is activated before the next is created, and the label is set before activation
    // so that the first note already carries it.
    for (const char* label : {"a", "b", "c"}) {
      ml::SceneObject& o = scene->CreateObject(label);
      auto& actor = o.AddComponent<Actor>();
      actor.label = label;
      scene->Activate(o);
      cast.actors.push_back(&actor);
    }
    return cast;
  }
  // The frame steps noted, late steps left out.
  static std::vector<std::string> Frames() {
    std::vector<std::string> frames;
    for (const std::string& note : Journal()) {
      // First-frame notes are kept, because the cases with a newcomer use them to show when it
      // starts.
      if (!note.ends_with(".Late")) frames.push_back(note);
    }
    // Emptying the journal here lets the next call return just the notes of the step in between.
    Journal().clear();
    return frames;
  }
};

class FrameStepWalk : public FrameSteps, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(FrameStepWalk, RunInCreationOrderAsOthersChangeThemDuringTheWalk) {
  const WalkCase& c = GetParam();
  Journal().clear();
  Cast cast = MakeCast();
  // Uses up the first-frame steps of a, b and c, so the expected lists need not hold them.
  Step();
  if (c.before) c.before(cast);
  // Holds the case and the cast by reference. Both live to the end of the test, and the action
  // runs within the next Step.
  cast[c.actor].once = [&] { c.act(cast); };
  Journal().clear();
  Step();
  EXPECT_EQ(Frames(), c.frame) << "the frame it acts in";
  Step();
  EXPECT_EQ(Frames(), c.next) << "the frame after";
}

using Notes = std::vector<std::string>;
const Notes kAll = {"a.Frame", "b.Frame", "c.Frame"};

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameStepWalk,
    ::testing::Values(
        WalkCase{"one disabled by an earlier one is passed over", nullptr, 'a',
                 [](const Cast& k) { k['c'].SetEnabled(false); }, Notes{"a.Frame", "b.Frame"},
                 Notes{"a.Frame", "b.Frame"}},
        WalkCase{"one disabled and enabled again by an earlier one runs", nullptr, 'a',
                 [](const Cast& k) {
                   // The walk stands at a, so c is off and on again before its turn comes and
                   // still runs once in this frame.
                   k['c'].SetEnabled(false);
                   k['c'].SetEnabled(true);
                 },
                 kAll, kAll},
        WalkCase{"one enabled by an earlier one runs in the same walk",
                 [](const Cast& k) { k['c'].SetEnabled(false); }, 'a',
                 [](const Cast& k) { k['c'].SetEnabled(true); }, kAll, kAll},
        WalkCase{"one enabled by a later one waits for the next frame",
                 [](const Cast& k) { k['a'].SetEnabled(false); }, 'c',
                 [](const Cast& k) { k['a'].SetEnabled(true); }, Notes{"b.Frame", "c.Frame"}, kAll},
        WalkCase{"one that disables itself and is enabled by a later one waits", nullptr, 'b',
                 [](const Cast& k) {
                   // By now b has noted its step. When c, later in the same walk, enables it
                   // again, b's turn is over, so each frame holds one b.Frame.
                   k['b'].SetEnabled(false);
                   k['c'].once = [&k] { k['b'].SetEnabled(true); };
                 },
                 kAll, kAll},
        WalkCase{"one whose object an earlier one switches off is passed over", nullptr, 'a',
                 [](const Cast& k) { k.object('b').SetActive(false); }, Notes{"a.Frame", "c.Frame"},
                 Notes{"a.Frame", "c.Frame"}},
        WalkCase{"one destroyed by an earlier one runs to the frame's end", nullptr, 'a',
                 [](const Cast& k) { k.scene.Destroy(k.object('c')); }, kAll,
                 Notes{"a.Frame", "b.Frame"}},
        WalkCase{"one added by an earlier one starts with the next frame", nullptr, 'a',
                 [](const Cast& k) {
                   // Though d sits on a's object, its frame step comes after c's: order goes by
                   // when the component was made, not by its object. Its first-frame step still
                   // runs ahead of all the frame steps.
                   auto& d = k.object('a').AddComponent<Actor>();
                   d.label = "d";
                 },
                 kAll, Notes{"d.FirstFrame", "a.Frame", "b.Frame", "c.Frame", "d.Frame"}},
        WalkCase{"one on an object switched on for the first time starts with the next frame",
                 [](const Cast& k) {
                   auto& o = k.scene.CreateObject("e");
                   // Switched off before it is activated, so e has had no step of any kind when
                   // b's action turns it on.
                   o.SetActive(false);
                   o.AddComponent<Actor>().label = "e";
                   k.scene.Activate(o);
                 },
                 'b', [](const Cast& k) { k.scene.FindRoot("e")->SetActive(true); }, kAll,
                 Notes{"e.FirstFrame", "a.Frame", "b.Frame", "c.Frame", "e.Frame"}}),
    [](const ::testing::TestParamInfo<WalkCase>& tested) {
      std::string name;
      // GoogleTest takes no spaces or punctuation in a parameter name, so only letters and digits
      // stay: "one enabled" becomes "oneenabled". Two descriptions that differ only in what is
      // dropped would give the same name, which GoogleTest refuses.
      for (const char* p = tested.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

TEST_F(FrameSteps, OneDisabledInTheFrameStepMissesTheLateStepToo) {
  Journal().clear();
  Cast cast = MakeCast();
  Step();
  // By the time late steps run, b has been off since a's turn, so it leaves neither note. The
  // journal is read directly here because Frames() would drop the late notes.
  cast['a'].once = [&] { cast['b'].SetEnabled(false); };
  Journal().clear();
  Step();
  EXPECT_EQ(Journal(), (Notes{"a.Frame", "c.Frame", "a.Late", "c.Late"}));
}

}  // namespace
