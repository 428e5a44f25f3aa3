/*
 * Finds last step's impulse for a contact: Look narrows the list to one pair, Find picks the
 * nearest stored point. A Pair points into current_, so use it before the next Swap.
 */
#include "engine/physics/ContactCache.h"

#include <algorithm>

namespace ml {
namespace {

// How far a contact point may wander in its body's frame and still be the same one.
constexpr float kMatchDistance = 0.05f;

}  // namespace

ContactCache::Pair ContactCache::Look(const Key& key) const {
  const Entry* first = current_.data();
  const Entry* last = first + current_.size();
  const Entry* at =
      std::lower_bound(first, last, key, [](const Entry& e, const Key& k) { return e.key < k; });
  const Entry* end = at;
  while (end != last && end->key == key) ++end;
  return {at, end};
}

ContactCache::Impulse ContactCache::Find(const Pair& pair, const glm::vec3& local) {
  const Entry* best = nullptr;
  float bestDistance2 = kMatchDistance * kMatchDistance;
  for (const Entry* at = pair.begin; at != pair.end; ++at) {
    const glm::vec3 away = at->local - local;
    const float distance2 = glm::dot(away, away);
    // Strictly nearer, so a point exactly at the match distance finds nothing and starts from
    // zero.
    if (distance2 < bestDistance2) {
      bestDistance2 = distance2;
      best = at;
    }
  }
  return best ? best->impulse : Impulse{};
}

void ContactCache::Swap() {
  // Look's binary search needs the keys sorted, and sorting puts a pair's entries side by side.
  std::sort(next_.begin(), next_.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  current_.swap(next_);
}

}  // namespace ml
