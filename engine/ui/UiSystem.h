#pragma once
// The UI system: knows the active canvases, answers the hit test (for the touch
// service's "over a control" flag and for taps), delivers taps to buttons and builds
// the draw list for the renderer.
//
// Hit test: the topmost active raycast target under a screen point, over every screen
// canvas (higher sort order first, then later in the hierarchy first). Disabled
// graphics, inactive objects and groups that do not block touches are passed through.
// Each canvas's raycast targets are kept laid out, in pixels, while its object's layout
// change count and the screen size read the same (the held finger asks every frame);
// when they change, only the subtrees that changed are laid out again (UiHitTargets).
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/input/TouchService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBounds.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiHitTargets.h"

namespace ml {

struct UiHit {
  SceneObject* object = nullptr;
  UiGraphic* graphic = nullptr;
  // The nearest button on the hit object or above it within its canvas, if any.
  UiButton* button = nullptr;
  explicit operator bool() const { return object != nullptr; }
};

class UiSystem final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::Ui;
  UiSystem();
  // Subscribes to the touch service and answers its "over a control" query. The two
  // live and go together (the scene manager's systems).
  void OnInstalled() override;

  glm::vec2 screenSize() const { return touch_->screenSize(); }

  UiHit HitTest(glm::vec2 screenPoint) const;
  bool IsOverControl(glm::vec2 screenPoint) const {
    return static_cast<bool>(HitTest(screenPoint));
  }
  // Where an element of a screen canvas is on the screen now (pixels, y down), or none
  // when it is not under an active screen canvas. The bot taps buttons here.
  std::optional<UiBounds> ScreenBoundsOf(const SceneObject& object) const;

  // The draw list of this frame, built on the first call in each frame (the renderer's,
  // in its render stage); the pointers in it stay valid until the next frame.
  const UiDrawList& drawList();
  // Rebuilds the draw list now (after changes made later in the same frame).
  void BuildDrawList();

  // Once a frame, before the renderer: the canvases no longer active leave the list (one
  // that comes back joins at its end, which orders canvases of equal sort order).
  void OnRender() override { DropInactiveCanvases(); }

  void OnSceneUnloading() override {
    pressed_.clear();
    canvasLeft_ = true;
  }

 private:
  friend class Canvas;
  void AddCanvas(Canvas& canvas);
  void DropInactiveCanvases();
  void SortedScreenCanvases(std::vector<Canvas*>& out) const;
  // One screen canvas's raycast targets, in the order they are drawn (later on top).
  struct CanvasTargets {
    Ref<Canvas> canvas;
    uint32_t layoutChanges = 0;
    glm::vec2 screen{0.0f};
    UiHitTargets layout;
  };
  // Lays the canvas's targets out into `slot` unless it holds them already.
  void KeepTargets(CanvasTargets& slot, Canvas& canvas, glm::vec2 screen) const;
  void OnFingerDown(const Finger& finger);
  void OnFingerUpdate(const Finger& finger);
  void OnFingerUp(const Finger& finger);

  TouchService* touch_ = nullptr;
  std::vector<Ref<Canvas>> canvases_;
  // Whether a canvas was switched off, disabled or destroyed since canvases were last
  // dropped: the only frames that need to look for them.
  bool canvasLeft_ = true;
  struct Press {
    int finger;
    Ref<UiButton> button;
  };
  std::vector<Press> pressed_;
  UiDrawList drawList_;
  int64_t drawListFrame_ = -1;  // the frame the draw list was built in
  mutable std::vector<Canvas*> scratch_;
  // By the place of their canvas among the sorted screen canvases.
  mutable std::vector<CanvasTargets> targets_;
  mutable UiHitTargets spareLayout_;  // where the next layout of a canvas is made
};

}  // namespace ml
