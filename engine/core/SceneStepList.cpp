#include "engine/core/SceneStepList.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace ml {

SceneStepList::SceneStepList(Step step, bool Component::*has, bool Component::*listed)
    : step_(step), has_(has), listed_(listed) {}

void SceneStepList::Update(Component& c, bool runs) {
  const bool belongs = runs && c.*has_;
  if (belongs == c.*listed_) return;
  if (belongs) {
    Join(c);
  } else {
    Leave(c);
  }
}

size_t SceneStepList::PlaceOf(uint64_t order) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), order,
                                   [](const Entry& e, uint64_t o) { return e.order < o; });
  return static_cast<size_t>(it - entries_.begin());
}

void SceneStepList::Join(Component& c) {
  c.*listed_ = true;
  const size_t place = PlaceOf(c.order_);
  if (place < entries_.size() && entries_[place].order == c.order_) {
    entries_[place].component = &c;  // back in the place it left
    --vacant_;
    return;
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(place), Entry{&c, c.order_});
  if (!walking_) return;
  // Only a component that was in the scene when the walk began can join during it (one
  // made since has not had its first frame), so its place lies within the walk's range.
  ++end_;
  if (place <= next_) ++next_;
}

void SceneStepList::Leave(Component& c) {
  c.*listed_ = false;
  const size_t place = PlaceOf(c.order_);
  entries_[place].component = nullptr;
  ++vacant_;
}

void SceneStepList::Run() {
  walking_ = true;
  end_ = entries_.size();
  for (next_ = 0; next_ < end_; ++next_) {
    Component* c = entries_[next_].component;
    if (!c) continue;
    (c->*step_)();
    // The entry may have moved with others joining ahead of it; `next_` follows it.
    if (!(c->*has_) && c->*listed_) {
      c->*listed_ = false;
      entries_[next_].component = nullptr;
      ++vacant_;
    }
  }
  walking_ = false;
  if (vacant_ * 4 > entries_.size()) Compact();
}

void SceneStepList::Clear() {
  entries_.clear();
  vacant_ = 0;
}

void SceneStepList::Compact() {
  if (vacant_ == 0) return;
  std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
  vacant_ = 0;
}

}  // namespace ml
