/*
 * Asks the UI system which graphic and button lie under a point, and checks that the answer stays
 * right as the scene changes. The plain tests cover stacking, raycast flags, groups and canvas
 * order on a fixed layout of two overlapping images and a text. Two parameterized suites then
 * query once, so that a layout exists, apply a change and query again, often without a Step
 * between, since a hit test must see the change by itself. The first suite covers kinds of change,
 * the second what happens to neighbouring subtrees. Coordinates are pixels on the 1080 x 1920
 * screen, where the canvas scale is 1.
 */
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

namespace {

using uitest::UiTest;

class UiHitTest : public UiTest {
 protected:
  // The base SetUp must come first, as it provides the scene and systems used here. Back spans
  // 0..600 both ways, Front 200..400 inside it, and Label 700..900 by 0..100, clear of both, so a
  // point tells which object answered.
  void SetUp() override {
    UiTest::SetUp();
    canvas = &MakeCanvas();
    back = &MakeImage(*canvas, "Back", {0, 0}, {0, 0}, {600, 600});
    front = &MakeImage(*canvas, "Front", {0, 0}, {200, 200}, {200, 200});  // later: on top
    label = &MakeElement(*canvas, "Label", {0, 0}, {700, 0}, {200, 100});
    label->AddComponent<ml::UiText>().text = "not a control";
    scene->Activate(*canvas);
  }

 public:
  // Drops the button part of the hit; tests that need it call HitTest themselves.
  ml::SceneObject* HitAt(glm::vec2 p) { return ui->HitTest(p).object; }
  using UiTest::MakeImage;
  using UiTest::scene;
  using UiTest::Step;
  using UiTest::touch;

  // These members and the names above are public because the change lambdas further down are not
  // members of the fixture and reach them through a reference.
  ml::SceneObject* canvas = nullptr;
  ml::SceneObject* back = nullptr;
  ml::SceneObject* front = nullptr;
  ml::SceneObject* label = nullptr;
};

TEST_F(UiHitTest, TopmostControlUnderThePointWins) {
  // Both images cover (300, 300), and the later sibling wins. At (100, 100) there is Back alone,
  // and (900, 1500) is empty canvas, which doesn't count as a control.
  EXPECT_EQ(HitAt({300, 300}), front);
  EXPECT_EQ(HitAt({100, 100}), back);
  EXPECT_EQ(HitAt({900, 1500}), nullptr);
  EXPECT_TRUE(ui->IsOverControl({300, 300}));
  EXPECT_FALSE(ui->IsOverControl({900, 1500}));
}

TEST_F(UiHitTest, InactiveDisabledAndNonTargetGraphicsAreIgnored) {
  EXPECT_EQ(HitAt({750, 50}), nullptr) << "text is not a raycast target by default";
  front->SetActive(false);
  EXPECT_EQ(HitAt({300, 300}), back);
  // Each switch is set back before the next one is tried, so that every expectation rests on a
  // single cause.
  front->SetActive(true);
  front->GetComponent<ml::UiImage>()->SetEnabled(false);
  EXPECT_EQ(HitAt({300, 300}), back);
  front->GetComponent<ml::UiImage>()->SetEnabled(true);
  front->GetComponent<ml::UiImage>()->SetRaycastTarget(false);
  EXPECT_EQ(HitAt({300, 300}), back);
  canvas->GetComponent<ml::Canvas>()->SetEnabled(false);
  EXPECT_EQ(HitAt({100, 100}), nullptr);
}

TEST_F(UiHitTest, GroupsThatDoNotBlockTouchesArePassedThrough) {
  // Front is still drawn and still a raycast target; its group alone makes the touch fall to Back.
  front->AddComponent<ml::UiGroup>().SetBlocksTouches(false);
  EXPECT_EQ(HitAt({300, 300}), back);
}

TEST_F(UiHitTest, HigherSortOrderCanvasIsOnTop) {
  ml::SceneObject& overlay = MakeCanvas("Overlay");
  ml::SceneObject& cover = MakeImage(overlay, "Cover", {0, 0}, {0, 0}, {1080, 1920});
  scene->Activate(overlay);
  EXPECT_EQ(HitAt({300, 300}), &cover) << "equal order: the canvas activated later";
  // Below the order the fixture's canvas has, so even a full-screen cover that joined later now
  // lies underneath.
  overlay.GetComponent<ml::Canvas>()->SetSortOrder(-1);
  EXPECT_EQ(HitAt({300, 300}), front);
}

// Canvases of equal sort order stack in the order they joined: one that leaves joins
// again on top once a frame has gone by, and keeps its place when it comes back within
// the frame. Every way of leaving must count.
TEST_F(UiHitTest, ACanvasThatLeftForAFrameComesBackOnTop) {
  // One way of taking a canvas out and putting it back: `set` is called with false, then with
  // true, on the canvas object itself.
  struct Way {
    const char* name;
    std::function<void(ml::SceneObject& canvasObject, bool on)> set;
  };
  const Way ways[] = {
      {"switched off", [](ml::SceneObject& o, bool on) { o.SetActive(on); }},
      {"its canvas disabled",
       [](ml::SceneObject& o, bool on) { o.GetComponent<ml::Canvas>()->SetEnabled(on); }},
      {"its parent switched off",
       [](ml::SceneObject& o, bool on) { o.transform().parent()->sceneObject().SetActive(on); }},
  };
  for (const Way& way : ways) {
    // The holder exists for the last way, which switches off the parent; the other two act on the
    // canvas below it. Activating the holder brings Under in before Over, so Over starts on top.
    ml::SceneObject& holder = scene->CreateObject("Holder");
    ml::SceneObject& under = MakeCanvas("Under");
    under.transform().SetParent(&holder.transform());
    ml::SceneObject& cover = MakeImage(under, "UnderCover", {0, 0}, {0, 0}, {1080, 1920});
    ml::SceneObject& over = MakeCanvas("Over");
    ml::SceneObject& top = MakeImage(over, "OverCover", {0, 0}, {0, 0}, {1080, 1920});
    scene->Activate(holder);
    scene->Activate(over);
    Step();
    ASSERT_EQ(HitAt({300, 300}), &top) << way.name;
    // Off and on with no step between: the canvas has not been away for a frame and keeps its
    // lower place.
    way.set(under, false);
    way.set(under, true);
    Step();
    EXPECT_EQ(HitAt({300, 300}), &top) << way.name << ", back within the frame";
    way.set(under, false);
    // This step is what makes the absence count. The hit test after the return needs no further
    // step to find Under on top.
    Step();
    way.set(under, true);
    EXPECT_EQ(HitAt({300, 300}), &cover) << way.name << ", back a frame later";
    // Both full-screen covers must be gone before the next way, or they would answer at (300, 300)
    // in its place.
    scene->Destroy(holder);
    scene->Destroy(over);
    Step();
  }
}

TEST_F(UiHitTest, ChildOutsideItsParentIsStillHit) {
  ml::SceneObject& tab = MakeImage(*front, "Tab", {1, 1}, {0, 0}, {50, 50});
  // Anchored to Front's corner at (400, 400) with its own top-left there, the tab spans 400..450,
  // wholly outside Front's 200..400. Hit testing therefore can't skip children because the point
  // misses the parent.
  tab.GetComponent<ml::UiRect>()->SetPivot({0, 0});  // hangs off the bottom-right corner
  EXPECT_EQ(HitAt({425, 425}), &tab);
}

TEST_F(UiHitTest, HitReportsTheButtonAboveTheGraphic) {
  front->AddComponent<ml::UiButton>();
  // The icon spans 275..325 in the middle of Front. The object hit is the icon, while the button
  // is found on its parent.
  ml::SceneObject& iconObject = MakeImage(*front, "Icon", {0.5f, 0.5f}, {0, 0}, {50, 50});
  const ml::UiHit hit = ui->HitTest({300, 300});
  EXPECT_EQ(hit.object, &iconObject);
  EXPECT_EQ(hit.button, front->GetComponent<ml::UiButton>());
  EXPECT_EQ(ui->HitTest({100, 100}).button, nullptr);
}

TEST_F(UiHitTest, TouchServiceLearnsWhetherAFingerStartedOverAControl) {
  std::vector<ml::Finger> downs;
  // Fingers are copied out of the callback, as they are examined after the step.
  touch->Subscribe(ml::FingerEvent::Down, [&](const ml::Finger& f) { downs.push_back(f); });
  touch->PointerDown(0, 300, 300);
  touch->PointerDown(1, 900, 1500);
  Step();
  // The events arrive in the order of the PointerDown calls, so index 0 is the finger over Front
  // and index 1 the one over empty canvas.
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_TRUE(downs[0].startedOverControl);
  EXPECT_FALSE(downs[1].startedOverControl);
}

// The laid out targets are kept between hit tests: every kind of change under a canvas
// must reach the next one. `Front` covers (200..400, 200..400) over `Back` at first.
struct LayoutChange {
  const char* name;
  std::function<void(UiHitTest&)> change;
  glm::vec2 point;
  const char* hit;  // the object hit after the change, or "" for none
};

class UiHitAfterChange : public UiHitTest, public testing::WithParamInterface<LayoutChange> {};

TEST_P(UiHitAfterChange, IsSeenByTheNextHitTest) {
  const LayoutChange& c = GetParam();
  const ml::SceneObject* first = HitAt(c.point);  // laid out before the change
  // The name is copied, not the pointer kept, because one of the changes destroys the object hit
  // first.
  const std::string before = first ? first->name() : "";
  // Guards the case itself: if the point already gave the expected name, a stale layout would pass
  // unnoticed.
  ASSERT_NE(before, c.hit) << c.name;
  c.change(*this);
  ml::SceneObject* hit = HitAt(c.point);
  EXPECT_EQ(hit ? hit->name() : "", c.hit) << c.name << " (before: " << before << ")";
}

ml::UiRect& FrontRect(UiHitTest& fx) {
  return *fx.front->GetComponent<ml::UiRect>();
}

INSTANTIATE_TEST_SUITE_P(
    UiHitTest, UiHitAfterChange,
    testing::Values(
        LayoutChange{"anchored position",
                     [](UiHitTest& fx) {
                       // Front moves to 0..200, leaving the point to Back.
                       FrontRect(fx).SetAnchoredPosition({0, 0});
                     },
                     {300, 300},
                     "Back"},
        LayoutChange{"size",
                     [](UiHitTest& fx) {
                       // The top-left corner stays at 200, so Front now ends at 250.
                       FrontRect(fx).SetSizeDelta({50, 50});
                     },
                     {300, 300},
                     "Back"},
        LayoutChange{"anchors",
                     [](UiHitTest& fx) {
                       // The offset of 200 now counts from the canvas's bottom-right corner, which
                       // puts Front at (1280, 2120), off the screen.
                       FrontRect(fx).SetAnchors({1, 1}, {1, 1});
                     },
                     {300, 300},
                     "Back"},
        LayoutChange{"local position",
                     [](UiHitTest& fx) {
                       // The transform's position adds to the anchored one: 200 + 100 gives
                       // 300..500, which takes in 450.
                       fx.front->transform().SetLocalPosition({100, 100, 0});
                     },
                     {450, 450},
                     "Front"},
        LayoutChange{"local scale",
                     [](UiHitTest& fx) {
                       // Scaling is about the pivot, here the top-left corner, so 200 wide becomes
                       // 20 and Front spans 200..220.
                       fx.front->transform().SetLocalScale({0.1f, 0.1f, 1});
                     },
                     {300, 300},
                     "Back"},
        LayoutChange{
            "a parent's local position",
            [](UiHitTest& fx) {
              ml::SceneObject& icon = fx.MakeImage(*fx.front, "Icon", {0, 0}, {0, 0}, {50, 50});
              // This query lays out the icon at 200..250 before its parent moves, so the change
              // has to reach a child that is already laid out. Moved down by 300, the icon spans
              // 500..550 in y.
              ASSERT_EQ(fx.HitAt({210, 210}), &icon);
              fx.front->transform().SetLocalPosition({0, 300, 0});
            },
            {210, 510},
            "Icon"},
        LayoutChange{"moved under another parent",
                     [](UiHitTest& fx) { fx.front->transform().SetParent(&fx.label->transform()); },
                     {950, 250},
                     "Front"},
        LayoutChange{"destroyed",
                     [](UiHitTest& fx) {
                       fx.scene->Destroy(*fx.front);
                       fx.Step();
                     },
                     {300, 300},
                     "Back"},
        LayoutChange{"an image added on top",
                     [](UiHitTest& fx) {
                       fx.MakeImage(*fx.canvas, "Cover", {0, 0}, {0, 0}, {1080, 1920});
                     },
                     {300, 300},
                     "Cover"},
        LayoutChange{"its image taken away",
                     [](UiHitTest& fx) {
                       // Just the component goes; the object stays in the hierarchy but has
                       // nothing left to hit.
                       fx.scene->Destroy(*fx.front->GetComponent<ml::UiImage>());
                       fx.Step();
                     },
                     {300, 300},
                     "Back"},
        LayoutChange{
            "text made a target",
            [](UiHitTest& fx) { fx.label->GetComponent<ml::UiText>()->SetRaycastTarget(true); },
            {750, 50},
            "Label"},
        LayoutChange{"a canvas's scale",
                     [](UiHitTest& fx) {
                       auto* canvas = fx.canvas->GetComponent<ml::Canvas>();
                       canvas->SetScaleWithScreen(false);
                       // At scale 2 Front covers 400..800 and Back 0..1200.
                       canvas->SetConstantScale(2.0f);
                     },
                     {300, 300},
                     "Back"},
        LayoutChange{"the screen's size",
                     [](UiHitTest& fx) { fx.touch->SetScreenSize(540, 960); },
                     {150, 150},
                     "Front"},
        LayoutChange{"the group let through",
                     [](UiHitTest& fx) {
                       auto& group = fx.front->AddComponent<ml::UiGroup>();
                       // Laying out with the group already present leaves its flag as the one
                       // thing that changes before the final query.
                       ASSERT_EQ(fx.HitAt({300, 300}), fx.front);
                       group.SetBlocksTouches(false);
                     },
                     {300, 300},
                     "Back"}),
    [](const testing::TestParamInfo<LayoutChange>& param) {
      // GoogleTest accepts letters, digits and underscores in these names and needs them unique,
      // so "a parent's scale" becomes "a_parent_s_scale". The cast keeps isalnum within its valid
      // range where char is signed.
      std::string name = param.param.name;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// A change under one subtree lays out that subtree again and keeps the others as they
// were laid out. Two panels below the lobby's area, each with icons:
// PanelA (0..400, 800..1200) holds IconA (0..100) and IconA2 (300..400),
// PanelB (500..900, 800..1200) holds IconB (500..600), all 800..900 high.
class UiHitSubtrees;
struct SubtreeChange {
  const char* name;
  // The fixture is declared above but not yet defined; a reference to it is enough here, and the
  // lambdas that use its members come after the class.
  std::function<void(UiHitSubtrees&)> change;
  // Where to look after the change and what must be hit there ("" for nothing).
  std::vector<std::pair<glm::vec2, const char*>> hits;
  // GoogleTest calls this to show the parameter by name instead of dumping its bytes.
  friend void PrintTo(const SubtreeChange& c, std::ostream* os) { *os << c.name; }
};

class UiHitSubtrees : public UiHitTest, public testing::WithParamInterface<SubtreeChange> {
 protected:
  void SetUp() override {
    UiHitTest::SetUp();
    // The panels carry no graphic, so a point between icons hits nothing. The canvas is already
    // active, and objects added below it need no activation of their own.
    panelA = &MakeElement(*canvas, "PanelA", {0, 0}, {0, 800}, {400, 400});
    iconA = &MakeImage(*panelA, "IconA", {0, 0}, {0, 0}, {100, 100});
    MakeImage(*panelA, "IconA2", {0, 0}, {300, 0}, {100, 100});
    panelB = &MakeElement(*canvas, "PanelB", {0, 0}, {500, 800}, {400, 400});
    iconB = &MakeImage(*panelB, "IconB", {0, 0}, {0, 0}, {100, 100});
  }

 public:
  std::string NameAt(glm::vec2 p) {
    const ml::SceneObject* hit = HitAt(p);
    return hit ? hit->name() : "";
  }
  ml::UiRect& Rect(ml::SceneObject& o) { return *o.GetComponent<ml::UiRect>(); }

  ml::SceneObject* panelA = nullptr;
  ml::SceneObject* iconA = nullptr;
  ml::SceneObject* panelB = nullptr;
  ml::SceneObject* iconB = nullptr;
};

TEST_P(UiHitSubtrees, TheChangedSubtreeIsSeenAndTheKeptOnesStayRight) {
  const SubtreeChange& c = GetParam();
  // Laid out once everywhere, and once more after a change elsewhere (the front image),
  // so that both panels are kept from a layout before the change.
  ASSERT_EQ(NameAt({50, 850}), "IconA");
  // Touches neither panel, which is what lets both be carried over into the second layout.
  Rect(*front).SetAnchoredPosition({0, 0});
  ASSERT_EQ(NameAt({550, 850}), "IconB");
  c.change(*this);
  // Points in the changed subtree and outside it are checked alike: the first would show a missed
  // update, the second a kept layout spoiled by it.
  for (const auto& [point, expected] : c.hits) {
    EXPECT_EQ(NameAt(point), expected) << c.name << " at " << point.x << "," << point.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    UiHitTest, UiHitSubtrees,
    testing::Values(
        SubtreeChange{"an icon moved within its panel",
                      [](UiHitSubtrees& fx) {
                        // IconA now spans 150..250: (175, 850) finds it, and its old place must be
                        // empty.
                        fx.Rect(*fx.iconA).SetAnchoredPosition({150, 0});
                      },
                      {{{175, 850}, "IconA"},
                       {{50, 850}, ""},
                       {{350, 850}, "IconA2"},
                       {{550, 850}, "IconB"}}},
        SubtreeChange{"a panel moved, its icon with it",
                      [](UiHitSubtrees& fx) {
                        // The icon itself is untouched; it must move with its parent, from y
                        // 800..900 to 1000..1100.
                        fx.Rect(*fx.panelB).SetAnchoredPosition({500, 1000});
                      },
                      {{{550, 1050}, "IconB"}, {{550, 850}, ""}, {{50, 850}, "IconA"}}},
        SubtreeChange{"a panel grown, an icon anchored to its far corner follows",
                      [](UiHitSubtrees& fx) {
                        fx.MakeImage(*fx.panelB, "Corner", {1, 1}, {0, 0}, {50, 50});
                        // The panel ends at (900, 1200), so Corner spans 850..900 by 1150..1200.
                        // Grown to 500 x 500 it ends at (1000, 1300) and takes Corner along, while
                        // IconB, anchored top-left, stays.
                        ASSERT_EQ(fx.NameAt({880, 1180}), "Corner");
                        fx.Rect(*fx.panelB).SetSizeDelta({500, 500});
                      },
                      {{{980, 1280}, "Corner"}, {{880, 1180}, ""}, {{550, 850}, "IconB"}}},
        SubtreeChange{"panels reordered: the one put back last draws on top",
                      [](UiHitSubtrees& fx) {
                        fx.Rect(*fx.iconB).SetAnchoredPosition({-500, 0});  // over IconA
                        ASSERT_EQ(fx.NameAt({50, 850}), "IconB");
                        // Leaving and returning makes PanelA the last child of the canvas. It
                        // lands where it was, so the drawing order alone decides that IconA now
                        // covers IconB.
                        fx.panelA->transform().SetParent(&fx.front->transform(), false);
                        fx.panelA->transform().SetParent(&fx.canvas->transform(), false);
                      },
                      {{{50, 850}, "IconA"}, {{350, 850}, "IconA2"}}},
        SubtreeChange{"an icon destroyed and another made in its panel",
                      [](UiHitSubtrees& fx) {
                        fx.scene->Destroy(*fx.iconA);
                        fx.Step();
                        // Placed lower than the old icon, so a leftover of IconA at (50, 850)
                        // can't be mistaken for the new one.
                        fx.MakeImage(*fx.panelA, "IconC", {0, 0}, {0, 200}, {100, 100});
                      },
                      {{{50, 850}, ""}, {{50, 1050}, "IconC"}, {{550, 850}, "IconB"}}},
        SubtreeChange{"a panel switched off, then on again with its icon moved",
                      [](UiHitSubtrees& fx) {
                        fx.panelA->SetActive(false);
                        // The queries in between force a layout with the panel off and another
                        // with it back on, so the final move starts from a restored subtree.
                        ASSERT_EQ(fx.NameAt({50, 850}), "");
                        ASSERT_EQ(fx.NameAt({550, 850}), "IconB");
                        fx.panelA->SetActive(true);
                        ASSERT_EQ(fx.NameAt({50, 850}), "IconA");
                        fx.Rect(*fx.iconA).SetAnchoredPosition({0, 200});
                      },
                      {{{50, 1050}, "IconA"}, {{50, 850}, ""}, {{550, 850}, "IconB"}}},
        SubtreeChange{
            "an icon's image switched off in a kept panel's sibling",
            [](UiHitSubtrees& fx) { fx.iconB->GetComponent<ml::UiImage>()->SetEnabled(false); },
            {{{550, 850}, ""}, {{50, 850}, "IconA"}}}),
    [](const testing::TestParamInfo<SubtreeChange>& param) {
      std::string name = param.param.name;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

}  // namespace
