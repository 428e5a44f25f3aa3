#pragma once
// The impulses the body solver found for each contact in its last step, so that the
// next step starts from them. A resting stack then carries its weight from the first
// iteration on, instead of sagging a little and springing back every step.
#include <compare>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace ml {

class ContactCache {
 public:
  struct Key {
    uint64_t body;   // the serial of the simulated body the contact belongs to
    uint64_t other;  // the serial of the collider it touches
    auto operator<=>(const Key&) const = default;
  };
  struct Impulse {
    float normal = 0.0f;
    glm::vec3 friction{0.0f};  // in world space, so new tangents can take their share
  };

  struct Entry {
    Key key;
    glm::vec3 local;
    Impulse impulse;
  };
  // What was stored last step for one pair: its points are found among these, so a
  // pair's contacts look the pair up once.
  struct Pair {
    const Entry* begin = nullptr;
    const Entry* end = nullptr;
  };
  Pair Look(const Key& key) const;
  // What was stored for the pair near `local` (a point in the body's own frame), or
  // nothing when no point of the pair was that close.
  static Impulse Find(const Pair& pair, const glm::vec3& local);
  // Starts the list of this step; Store adds to it, and Swap makes it the one Find reads.
  void Begin() { next_.clear(); }
  void Reserve(size_t entries) {
    current_.reserve(entries);
    next_.reserve(entries);
  }
  void Store(const Key& key, const glm::vec3& local, const Impulse& impulse) {
    next_.push_back({key, local, impulse});
  }
  void Swap();

 private:
  std::vector<Entry> current_;
  std::vector<Entry> next_;
};

}  // namespace ml
