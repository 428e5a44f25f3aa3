#include "tests/engine/ui/UiFixture.h"

namespace {

using uitest::UiTest;

class UiHitTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = &MakeCanvas();
    back = &MakeImage(*canvas, "Back", {0, 0}, {0, 0}, {600, 600});
    front = &MakeImage(*canvas, "Front", {0, 0}, {200, 200}, {200, 200});  // later: on top
    label = &MakeElement(*canvas, "Label", {0, 0}, {700, 0}, {200, 100});
    label->AddComponent<ml::UiText>().text = "not a control";
    scene->Activate(*canvas);
  }
  ml::SceneObject* HitAt(glm::vec2 p) { return ui->HitTest(p).object; }

  ml::SceneObject* canvas = nullptr;
  ml::SceneObject* back = nullptr;
  ml::SceneObject* front = nullptr;
  ml::SceneObject* label = nullptr;
};

TEST_F(UiHitTest, TopmostControlUnderThePointWins) {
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
  front->SetActive(true);
  front->GetComponent<ml::UiImage>()->SetEnabled(false);
  EXPECT_EQ(HitAt({300, 300}), back);
  front->GetComponent<ml::UiImage>()->SetEnabled(true);
  front->GetComponent<ml::UiImage>()->raycastTarget = false;
  EXPECT_EQ(HitAt({300, 300}), back);
  canvas->GetComponent<ml::Canvas>()->SetEnabled(false);
  EXPECT_EQ(HitAt({100, 100}), nullptr);
}

TEST_F(UiHitTest, GroupsThatDoNotBlockTouchesArePassedThrough) {
  front->AddComponent<ml::UiGroup>().blocksTouches = false;
  EXPECT_EQ(HitAt({300, 300}), back);
}

TEST_F(UiHitTest, HigherSortOrderCanvasIsOnTop) {
  ml::SceneObject& overlay = MakeCanvas("Overlay");
  ml::SceneObject& cover = MakeImage(overlay, "Cover", {0, 0}, {0, 0}, {1080, 1920});
  scene->Activate(overlay);
  EXPECT_EQ(HitAt({300, 300}), &cover) << "equal order: the canvas activated later";
  overlay.GetComponent<ml::Canvas>()->sortOrder = -1;
  EXPECT_EQ(HitAt({300, 300}), front);
}

TEST_F(UiHitTest, ChildOutsideItsParentIsStillHit) {
  ml::SceneObject& tab = MakeImage(*front, "Tab", {1, 1}, {0, 0}, {50, 50});
  tab.GetComponent<ml::UiRect>()->pivot = {0, 0};  // hangs off the bottom-right corner
  EXPECT_EQ(HitAt({425, 425}), &tab);
}

TEST_F(UiHitTest, HitReportsTheButtonAboveTheGraphic) {
  front->AddComponent<ml::UiButton>();
  ml::SceneObject& iconObject = MakeImage(*front, "Icon", {0.5f, 0.5f}, {0, 0}, {50, 50});
  const ml::UiHit hit = ui->HitTest({300, 300});
  EXPECT_EQ(hit.object, &iconObject);
  EXPECT_EQ(hit.button, front->GetComponent<ml::UiButton>());
  EXPECT_EQ(ui->HitTest({100, 100}).button, nullptr);
}

TEST_F(UiHitTest, TouchServiceLearnsWhetherAFingerStartedOverAControl) {
  std::vector<ml::Finger> downs;
  touch->Subscribe(ml::FingerEvent::Down, [&](const ml::Finger& f) { downs.push_back(f); });
  touch->PointerDown(0, 300, 300);
  touch->PointerDown(1, 900, 1500);
  Step();
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_TRUE(downs[0].startedOverControl);
  EXPECT_FALSE(downs[1].startedOverControl);
}

}  // namespace
