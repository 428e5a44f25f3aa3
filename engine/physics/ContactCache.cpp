#include "engine/physics/ContactCache.h"

#include <algorithm>

namespace ml {
namespace {

// How far a contact point may wander in its body's frame and still be the same one.
constexpr float kMatchDistance = 0.05f;

}  // namespace

ContactCache::Impulse ContactCache::Find(const Key& key, const glm::vec3& local) const {
  auto at = std::lower_bound(current_.begin(), current_.end(), key,
                             [](const Entry& e, const Key& k) { return e.key < k; });
  const Entry* best = nullptr;
  float bestDistance2 = kMatchDistance * kMatchDistance;
  for (; at != current_.end() && at->key == key; ++at) {
    const glm::vec3 away = at->local - local;
    const float distance2 = glm::dot(away, away);
    if (distance2 < bestDistance2) {
      bestDistance2 = distance2;
      best = &*at;
    }
  }
  return best ? best->impulse : Impulse{};
}

void ContactCache::Swap() {
  std::sort(next_.begin(), next_.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  current_.swap(next_);
}

}  // namespace ml
