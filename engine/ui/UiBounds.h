#pragma once
// An axis-aligned rectangle of the UI: `position` is its top-left corner, y grows
// downward (screen pixels, or canvas units before scaling).
#include <glm/glm.hpp>

namespace ml {

struct UiBounds {
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 min() const { return position; }
  glm::vec2 max() const { return position + size; }
  glm::vec2 center() const { return position + size * 0.5f; }
  bool Contains(glm::vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x <= position.x + size.x &&
           p.y <= position.y + size.y;
  }
  bool operator==(const UiBounds&) const = default;
};

}  // namespace ml
