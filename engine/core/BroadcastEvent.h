#pragma once
// A parameterless multicast event. Listeners are called in the order they were
// added; a listener tied to an object that has since been destroyed is skipped
// (and dropped), so events that outlive a scene never call into a dead one.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace ml {

class BroadcastEvent {
 public:
  void AddListener(const Object& owner, std::function<void()> listener) {
    Added();
    listeners_.push_back({owner.Handle(), true, std::move(listener)});
  }
  void AddListener(std::function<void()> listener) {
    Added();
    listeners_.push_back({{}, false, std::move(listener)});
  }
  // Makes room for one listener that is added later: a component that listens from its
  // first frame asks while its level loads, so that its first frame allocates nothing.
  // The listeners of levels gone are dropped here too, when the event is not being
  // raised, so an event seldom raised (a win) does not carry every past level's.
  void Expect() {
    if (raising_ == 0) DropDead();
    const size_t needed = listeners_.size() + ++expected_;
    if (listeners_.capacity() < needed)
      listeners_.reserve(std::max(needed, 2 * listeners_.capacity()));
  }
  void Invoke() {
    // Listeners added while raising wait for the next raise.
    const size_t count = listeners_.size();
    bool dead = false;
    ++raising_;
    for (size_t i = 0; i < count; ++i) {
      if (listeners_[i].tied && !Object::Resolve(listeners_[i].owner)) {
        dead = true;
        continue;
      }
      auto call = listeners_[i].call;  // the list may grow during the call
      call();
    }
    --raising_;
    if (dead && raising_ == 0) DropDead();
  }
  size_t listenerCount() const { return listeners_.size(); }

 private:
  struct Listener {
    ObjectHandle owner;
    bool tied;
    std::function<void()> call;
  };
  void DropDead() {
    std::erase_if(listeners_,
                  [](const Listener& l) { return l.tied && !Object::Resolve(l.owner); });
  }
  void Added() {
    if (expected_ > 0) --expected_;
  }

  std::vector<Listener> listeners_;
  size_t expected_ = 0;  // listeners room was made for that are not added yet
  int raising_ = 0;      // Invoke calls under way (a listener may raise the event again)
};

}  // namespace ml
