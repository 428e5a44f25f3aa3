#pragma once
// The raycast targets of one screen canvas laid out in pixels, in the order they are
// drawn (later on top), for the hit test.
//
// Laid out again only where something changed: every object laid out is remembered with
// its layout change count (which counts the changes at or below it) and what its parent
// handed it (the parent's rectangle and space, the canvas's pixels per unit). A child that
// reads the same again keeps the targets of its whole subtree without a walk. So while the
// obstacle alarm pops in and out, the hidden lobby beside it under the same canvas is not
// laid out again.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UiBounds.h"
#include "engine/ui/UiRect.h"

namespace ml {

class Canvas;
class SceneObject;
class UiGraphic;

// A raycast target laid out on the screen, in pixels.
struct UiHitTarget {
  UiBounds pixels;
  SceneObject* object;
  UiGraphic* graphic;
};

class UiHitTargets {
 public:
  // Makes room for a canvas of the game's size, so that laying out allocates nothing.
  void Reserve();
  // Brings the targets up to the canvas's layout on a screen of this size. The new
  // layout is made in `spare` (one for all canvases, each laid out in turn), which is
  // handed back holding the old one.
  void LayOut(const Canvas& canvas, glm::vec2 screen, UiHitTargets& spare);
  const std::vector<UiHitTarget>& targets() const { return targets_; }

 private:
  // What a child was laid out from, compared bit for bit.
  struct Inputs {
    uint32_t layoutChanges;
    UiBounds parent;
    UiSpace space;
    float pixels;
  };
  // One object laid out; its subtree's nodes and targets follow it.
  struct Node {
    ObjectHandle object;
    Inputs inputs;
    uint32_t firstTarget;
    uint32_t endTarget;
    uint32_t end;  // one past the last node of its subtree
  };
  // The object `o` laid out at `local` in `space`, its targets and its children's;
  // `old` is its node of the last layout, or -1.
  void Walk(const SceneObject& o, const Inputs& inputs, const UiBounds& local, const UiSpace& space,
            int old);
  // The node of the last layout that was the child `object` of node `parent`, looked for
  // from `cursor` on (children mostly keep their order), or -1.
  int FindOld(ObjectHandle object, int parent, int& cursor) const;
  // Copies the old node `old`, its subtree and their targets into the new layout.
  void Keep(int old);

  float pixels_ = 1.0f;
  std::vector<Node> nodes_;
  std::vector<UiHitTarget> targets_;
  // The last layout, while the new one is made (the spare's buffers).
  std::vector<Node>* oldNodes_ = nullptr;
  std::vector<UiHitTarget>* oldTargets_ = nullptr;
};

}  // namespace ml
