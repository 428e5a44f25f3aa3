#pragma once
// A parameterless multicast event. Listeners are called in the order they were
// added; a listener tied to an object that has since been destroyed is skipped
// (and dropped), so events that outlive a scene never call into a dead one.
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace ml {

class BroadcastEvent {
 public:
  void AddListener(const Object& owner, std::function<void()> listener) {
    listeners_.push_back({owner.Handle(), true, std::move(listener)});
  }
  void AddListener(std::function<void()> listener) {
    listeners_.push_back({{}, false, std::move(listener)});
  }
  void Invoke() {
    // Listeners added while raising wait for the next raise.
    const size_t count = listeners_.size();
    bool dead = false;
    for (size_t i = 0; i < count; ++i) {
      if (listeners_[i].tied && !Object::Resolve(listeners_[i].owner)) {
        dead = true;
        continue;
      }
      auto call = listeners_[i].call;  // the list may grow during the call
      call();
    }
    if (dead) {
      std::erase_if(listeners_,
                    [](const Listener& l) { return l.tied && !Object::Resolve(l.owner); });
    }
  }
  size_t listenerCount() const { return listeners_.size(); }

 private:
  struct Listener {
    ObjectHandle owner;
    bool tied;
    std::function<void()> call;
  };
  std::vector<Listener> listeners_;
};

}  // namespace ml
