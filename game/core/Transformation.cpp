/*
 * Changes one vector of a transform by reading it, merging in the given components and writing it
 * back. The same field code picks the getter in Read and the setter in Write, so the two switches
 * have to stay in step.
 */
#include "game/core/Transformation.h"

#include <cmath>

namespace game {
namespace {

glm::vec3 Read(int field, const ml::Transform& t) {
  switch (field) {
    case 0:
      return t.localPosition();
    case 1:
      return t.position();
    case 2:
      return t.eulerAngles();
    case 3:
      return t.localEulerAngles();
    case 4:
      return t.localScale();
    default:
      return glm::vec3(0.0f);
  }
}

void Write(int field, ml::Transform& t, const glm::vec3& v) {
  switch (field) {
    case 0:
      t.SetLocalPosition(v);
      break;
    case 1:
      t.SetPosition(v);
      break;
    case 2:
      t.SetEulerAngles(v);
      break;
    case 3:
      t.SetLocalEulerAngles(v);
      break;
    case 4:
      t.SetLocalScale(v);
      break;
    default:
      break;
  }
}

}  // namespace

glm::vec3 Transformation::SetTransform(int field, ml::Transform& t, float x, float y, float z,
                                       bool add) {
  const glm::vec3 current = Read(field, t);
  const glm::vec3 given(x, y, z);
  glm::vec3 result;
  for (int i = 0; i < 3; ++i) {
    // From a current (1, 2, 3), the input (NaN, 5, 0) gives (1, 7, 3) with add and (1, 5, 0)
    // without.
    if (std::isnan(given[i])) {
      result[i] = current[i];
    } else {
      result[i] = add ? current[i] + given[i] : given[i];
    }
  }
  // Kept components are written again too. The caller gets the merged vector, not one read back
  // from the transform.
  Write(field, t, result);
  return result;
}

}  // namespace game
