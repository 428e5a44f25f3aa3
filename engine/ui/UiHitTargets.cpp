/*
 * Lays out one canvas as a depth-first walk that writes two flat arrays, nodes and targets, where
 * a subtree is a contiguous range in both. LayOut swaps the last layout into the spare, then Walk
 * rebuilds from the root. For each active child it asks FindOld for the child's earlier node, and
 * Keep copies that whole range if its inputs are unchanged, otherwise Walk recurses. An object's
 * own targets precede its children's, so reading the targets backwards gives the topmost first.
 */
#include "engine/ui/UiHitTargets.h"

#include <cstring>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiGroup.h"

namespace ml {
namespace {

constexpr size_t kReservedTargets = 128;  // raycast targets of one canvas
constexpr size_t kReservedNodes = 512;    // objects under one canvas

UiBounds Scaled(const UiBounds& b, float k) {
  return {b.position * k, b.size * k};
}

template <class T>
bool SameBits(const T& a, const T& b) {
  // Bits, not values: 0.0 and -0.0 count as different, which costs only an extra walk.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Takes auto because the Inputs struct is private to UiHitTargets and cannot be named here.
bool SameInputs(const auto& a, const auto& b) {
  return a.layoutChanges == b.layoutChanges && SameBits(a.parent, b.parent) &&
         SameBits(a.space, b.space) && SameBits(a.pixels, b.pixels);
}

}  // namespace

void UiHitTargets::Reserve() {
  nodes_.reserve(kReservedNodes);
  targets_.reserve(kReservedTargets);
}

void UiHitTargets::LayOut(const Canvas& canvas, glm::vec2 screen, UiHitTargets& spare) {
  std::swap(nodes_, spare.nodes_);
  std::swap(targets_, spare.targets_);
  oldNodes_ = &spare.nodes_;
  oldTargets_ = &spare.targets_;
  nodes_.clear();
  targets_.clear();
  pixels_ = canvas.ScaleFactor(screen);
  const SceneObject& root = canvas.sceneObject();
  const UiBounds bounds = canvas.RootBounds(screen);
  // The buffers may hold another canvas's layout. Old nodes are used only if their root is this
  // same object; with -1 everything is walked afresh.
  const int old = !oldNodes_->empty() && (*oldNodes_)[0].object == root.Handle() ? 0 : -1;
  Walk(root, {root.layoutChanges(), bounds, UiSpace{}, pixels_}, bounds, UiSpace{}, old);
  oldNodes_ = nullptr;
  oldTargets_ = nullptr;
}

// Lays out everything under `o` that can be hit, and has each object laid out watch its
// layout (its transform's local pose is read here).
void UiHitTargets::Walk(const SceneObject& o, const Inputs& inputs, const UiBounds& local,
                        const UiSpace& space, int old) {
  const size_t index = nodes_.size();
  const auto firstTarget = static_cast<uint32_t>(targets_.size());
  // The two ends are placeholders until the subtree is done. They are filled in through the index,
  // since the recursion may reallocate nodes_.
  nodes_.push_back({o.Handle(), inputs, firstTarget, firstTarget, 0});
  const UiGroup* group = o.GetComponent<UiGroup>();
  if (!group || !group->enabled() || group->blocksTouches()) {
    const UiBounds px = Scaled(space.Apply(local), pixels_);
    for (const auto& c : o.components()) {
      auto* graphic = dynamic_cast<UiGraphic*>(c.get());
      if (graphic && graphic->raycastTarget() && graphic->IsActiveAndEnabled()) {
        targets_.push_back({px, const_cast<SceneObject*>(&o), graphic});
      }
    }
    int cursor = old + 1;
    for (const SceneObject* child : o.children()) {
      if (!child->activeSelf()) continue;
      // Watched before its count is read, and before its transform is read in LayoutObject.
      child->WatchLayout();
      const Inputs childInputs{child->layoutChanges(), local, space, pixels_};
      const int was = FindOld(child->Handle(), old, cursor);
      if (was >= 0 && SameInputs((*oldNodes_)[static_cast<size_t>(was)].inputs, childInputs)) {
        Keep(was);
        continue;
      }
      UiSpace childSpace = space;
      const UiBounds childLocal = LayoutObject(*child, local, childSpace);
      Walk(*child, childInputs, childLocal, childSpace, was);
    }
  }
  nodes_[index].endTarget = static_cast<uint32_t>(targets_.size());
  nodes_[index].end = static_cast<uint32_t>(nodes_.size());
}

int UiHitTargets::FindOld(ObjectHandle object, int parent, int& cursor) const {
  if (parent < 0) return -1;
  const std::vector<Node>& old = *oldNodes_;
  const auto first = static_cast<uint32_t>(parent + 1);
  const uint32_t end = old[static_cast<size_t>(parent)].end;
  auto look = [&](uint32_t from, uint32_t to) {
    // Stepping to a node's end jumps over its subtree, so only siblings are visited: with children
    // at 1 (end 4) and 4 (end 6), it looks at 1, then 4.
    for (uint32_t i = from; i < to; i = old[i].end) {
      if (old[i].object == object) return static_cast<int>(i);
    }
    return -1;
  };
  int found = look(static_cast<uint32_t>(cursor), end);
  if (found < 0) found = look(first, static_cast<uint32_t>(cursor));
  if (found >= 0) cursor = static_cast<int>(old[static_cast<size_t>(found)].end);
  return found;
}

void UiHitTargets::Keep(int old) {
  const Node& top = (*oldNodes_)[static_cast<size_t>(old)];
  // Indices are absolute, so they move with the range: old node 5 with end 8, copied to index 2,
  // shifts by -3 and ends at 5. The shifts are signed because the range can move either way.
  const auto nodeShift = static_cast<int64_t>(nodes_.size()) - old;
  const auto targetShift = static_cast<int64_t>(targets_.size()) - top.firstTarget;
  for (uint32_t i = static_cast<uint32_t>(old); i < top.end; ++i) {
    Node node = (*oldNodes_)[i];
    node.firstTarget = static_cast<uint32_t>(node.firstTarget + targetShift);
    node.endTarget = static_cast<uint32_t>(node.endTarget + targetShift);
    node.end = static_cast<uint32_t>(node.end + nodeShift);
    nodes_.push_back(node);
  }
  targets_.insert(targets_.end(), oldTargets_->begin() + top.firstTarget,
                  oldTargets_->begin() + top.endTarget);
}

}  // namespace ml
