#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ml {
namespace {

constexpr float kTiny = 1e-12f;

glm::vec3 SafeNormal(const glm::vec3& v, const glm::vec3& fallback) {
  const float length2 = glm::dot(v, v);
  return length2 > kTiny ? v / std::sqrt(length2) : fallback;
}

float ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  const glm::vec3 d = b - a;
  const float length2 = glm::dot(d, d);
  return length2 > kTiny ? std::clamp(glm::dot(p - a, d) / length2, 0.0f, 1.0f) : 0.0f;
}

// Parameters s on [p1,q1] and t on [p2,q2] of the closest points of two segments.
void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                           const glm::vec3& q2, float& s, float& t) {
  const glm::vec3 d1 = q1 - p1;
  const glm::vec3 d2 = q2 - p2;
  const glm::vec3 r = p1 - p2;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  if (a <= kTiny && e <= kTiny) {
    s = t = 0.0f;
    return;
  }
  if (a <= kTiny) {
    s = 0.0f;
    t = std::clamp(f / e, 0.0f, 1.0f);
    return;
  }
  const float c = glm::dot(d1, r);
  if (e <= kTiny) {
    t = 0.0f;
    s = std::clamp(-c / a, 0.0f, 1.0f);
    return;
  }
  const float b = glm::dot(d1, d2);
  const float denom = a * e - b * b;
  s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
  t = (b * s + f) / e;
  if (t < 0.0f) {
    t = 0.0f;
    s = std::clamp(-c / a, 0.0f, 1.0f);
  } else if (t > 1.0f) {
    t = 1.0f;
    s = std::clamp((b - c) / a, 0.0f, 1.0f);
  }
}

SurfaceHit ClosestToBox(const WorldShape& box, const glm::vec3& point) {
  const glm::quat inverse = glm::conjugate(box.rotation);
  const glm::vec3 local = inverse * (point - box.center);
  const glm::vec3& h = box.halfExtents;
  const glm::vec3 q = glm::abs(local) - h;
  SurfaceHit hit;
  glm::vec3 surface;
  glm::vec3 normal;
  if (q.x > 0.0f || q.y > 0.0f || q.z > 0.0f) {
    surface = glm::clamp(local, -h, h);
    const glm::vec3 away = local - surface;
    hit.distance = glm::length(away);
    normal = SafeNormal(away, {0.0f, 1.0f, 0.0f});
  } else {
    // Inside: the nearest face is the one whose slab we are closest to leaving.
    int axis = 0;
    if (q.y > q[axis]) axis = 1;
    if (q.z > q[axis]) axis = 2;
    const float side = local[axis] < 0.0f ? -1.0f : 1.0f;
    surface = local;
    surface[axis] = side * h[axis];
    normal = glm::vec3(0.0f);
    normal[axis] = side;
    hit.distance = q[axis];
  }
  hit.normal = box.rotation * normal;
  hit.point = box.center + box.rotation * surface;
  return hit;
}

SurfaceHit ClosestToRound(const glm::vec3& core, float radius, const glm::vec3& point) {
  SurfaceHit hit;
  const glm::vec3 away = point - core;
  const float length = glm::length(away);
  hit.normal = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
  hit.distance = length - radius;
  hit.point = core + hit.normal * radius;
  return hit;
}

// Parameters along a segment where the distance to a box is worth looking at, with
// the value there; the least value, and where along the segment it is reached.
class Candidates {
 public:
  void Add(float t, float value) {
    if (count_ < kCapacity) entries_[count_++] = {t, value};
  }
  // The middle of the parameters within `tolerance` of the least value: the distance is
  // convex along the segment, so they span the stretch where it is least, and a
  // segment lying along a face is met at its middle.
  float Best(float tolerance) const {
    const float least = Least();
    tolerance += std::abs(least) * 1e-5f;
    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < count_; ++i) {
      if (entries_[i].value > least + tolerance) continue;
      lo = std::min(lo, entries_[i].t);
      hi = std::max(hi, entries_[i].t);
    }
    return lo <= hi ? (lo + hi) * 0.5f : 0.0f;
  }
  float Least() const {
    float least = std::numeric_limits<float>::max();
    for (int i = 0; i < count_; ++i) least = std::min(least, entries_[i].value);
    return least;
  }

 private:
  static constexpr int kCapacity = 32;
  struct Entry {
    float t, value;
  };
  Entry entries_[kCapacity];
  int count_ = 0;
};

float OutsideDistance2(const glm::vec3& p, const glm::vec3& h) {
  const glm::vec3 q = glm::max(glm::abs(p) - h, glm::vec3(0.0f));
  return glm::dot(q, q);
}

float InsideDistance(const glm::vec3& p, const glm::vec3& h) {
  const glm::vec3 q = glm::abs(p) - h;
  return std::max(q.x, std::max(q.y, q.z));
}

// Outside the box the squared distance along p0 + t d is a sum of squares over the
// axes the point is beyond: one quadratic between two parameters where the point
// crosses a face plane. Its least value is at a crossing, an end, or the vertex of the
// quadratic of a stretch.
void OutsideCandidates(const glm::vec3& p0, const glm::vec3& d, const glm::vec3& h,
                       Candidates& out) {
  float cuts[8] = {0.0f, 1.0f};
  int count = 2;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) <= kTiny) continue;
    for (float side : {-1.0f, 1.0f}) {
      const float t = (side * h[i] - p0[i]) / d[i];
      if (t > 0.0f && t < 1.0f) cuts[count++] = t;
    }
  }
  std::sort(cuts, cuts + count);
  for (int k = 0; k < count; ++k) out.Add(cuts[k], OutsideDistance2(p0 + d * cuts[k], h));
  for (int k = 0; k + 1 < count; ++k) {
    const glm::vec3 middle = p0 + d * ((cuts[k] + cuts[k + 1]) * 0.5f);
    float slope = 0.0f;
    float curve = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(middle[i]) <= h[i]) continue;
      const float offset = p0[i] - (middle[i] > 0.0f ? h[i] : -h[i]);
      slope += offset * d[i];
      curve += d[i] * d[i];
    }
    if (curve <= kTiny) continue;
    const float t = std::clamp(-slope / curve, cuts[k], cuts[k + 1]);
    out.Add(t, OutsideDistance2(p0 + d * t, h));
  }
}

// Inside the box the signed distance is the largest of |p_i| - h_i: six lines in t
// whose upper envelope is least where a coordinate changes sign, where two lines of
// different axes cross, or at an end.
void InsideCandidates(const glm::vec3& p0, const glm::vec3& d, const glm::vec3& h,
                      Candidates& out) {
  auto offer = [&](float t) {
    if (t >= 0.0f && t <= 1.0f) out.Add(t, InsideDistance(p0 + d * t, h));
  };
  offer(0.0f);
  offer(1.0f);
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) > kTiny) offer(-p0[i] / d[i]);
    for (int j = i + 1; j < 3; ++j) {
      for (float si : {-1.0f, 1.0f}) {
        for (float sj : {-1.0f, 1.0f}) {
          // si p_i - h_i = sj p_j - h_j
          const float slope = si * d[i] - sj * d[j];
          if (std::abs(slope) > kTiny) offer((sj * p0[j] - h[j] - si * p0[i] + h[i]) / slope);
        }
      }
    }
  }
}

// The parameter of the point of p0 + t d, t in [0, 1], deepest in (or nearest to) the
// box of half extents h about the origin.
float DeepestOnSegment(const glm::vec3& p0, const glm::vec3& d, const glm::vec3& h) {
  if (glm::dot(d, d) <= kTiny) return 0.0f;
  Candidates outside;
  OutsideCandidates(p0, d, h, outside);
  if (outside.Least() > 0.0f) return outside.Best(1e-10f);  // squared distances
  Candidates inside;
  InsideCandidates(p0, d, h, inside);
  return inside.Best(1e-6f);
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
  const glm::mat3 ra = glm::mat3_cast(a.rotation);
  const glm::mat3 rb = glm::mat3_cast(b.rotation);
  const glm::vec3 offset = b.center - a.center;
  auto separates = [&](const glm::vec3& axis) {
    if (glm::dot(axis, axis) < 1e-6f) return false;  // parallel edges: covered by face axes
    float reachA = 0.0f;
    float reachB = 0.0f;
    for (int i = 0; i < 3; ++i) {
      reachA += a.halfExtents[i] * std::abs(glm::dot(ra[i], axis));
      reachB += b.halfExtents[i] * std::abs(glm::dot(rb[i], axis));
    }
    return std::abs(glm::dot(offset, axis)) >= reachA + reachB;
  };
  for (int i = 0; i < 3; ++i) {
    if (separates(ra[i]) || separates(rb[i])) return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (separates(glm::cross(ra[i], rb[j]))) return false;
    }
  }
  return true;
}

}  // namespace

WorldShape WorldShape::Box(const glm::vec3& center, const glm::quat& rotation,
                           const glm::vec3& halfExtents) {
  WorldShape shape;
  shape.kind = ShapeKind::Box;
  shape.center = center;
  shape.rotation = rotation;
  shape.halfExtents = glm::abs(halfExtents);
  return shape;
}

WorldShape WorldShape::Sphere(const glm::vec3& center, float radius) {
  WorldShape shape;
  shape.kind = ShapeKind::Sphere;
  shape.center = shape.segmentA = shape.segmentB = center;
  shape.radius = std::abs(radius);
  return shape;
}

WorldShape WorldShape::Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
  WorldShape shape;
  shape.kind = ShapeKind::Capsule;
  shape.center = (a + b) * 0.5f;
  shape.segmentA = a;
  shape.segmentB = b;
  shape.radius = std::abs(radius);
  return shape;
}

Aabb Bounds(const WorldShape& shape) {
  if (shape.kind == ShapeKind::Box) {
    const glm::mat3 r = glm::mat3_cast(shape.rotation);
    glm::vec3 extent(0.0f);
    for (int i = 0; i < 3; ++i) extent += glm::abs(r[i]) * shape.halfExtents[i];
    return {shape.center - extent, shape.center + extent};
  }
  const glm::vec3 reach(shape.radius);
  return {glm::min(shape.segmentA, shape.segmentB) - reach,
          glm::max(shape.segmentA, shape.segmentB) + reach};
}

SurfaceHit ClosestToPoint(const WorldShape& shape, const glm::vec3& point) {
  switch (shape.kind) {
    case ShapeKind::Box:
      return ClosestToBox(shape, point);
    case ShapeKind::Sphere:
      return ClosestToRound(shape.center, shape.radius, point);
    case ShapeKind::Capsule: {
      const float t = ClosestOnSegment(shape.segmentA, shape.segmentB, point);
      return ClosestToRound(glm::mix(shape.segmentA, shape.segmentB, t), shape.radius, point);
    }
  }
  return {};
}

SegmentHit ClosestToSegment(const WorldShape& shape, const glm::vec3& a, const glm::vec3& b) {
  SegmentHit result;
  if (shape.kind == ShapeKind::Box) {
    const glm::quat inverse = glm::conjugate(shape.rotation);
    result.t = DeepestOnSegment(inverse * (a - shape.center), inverse * (b - a), shape.halfExtents);
  } else {
    float shapeT = 0.0f;
    ClosestSegmentSegment(a, b, shape.segmentA, shape.segmentB, result.t, shapeT);
  }
  result.hit = ClosestToPoint(shape, glm::mix(a, b, result.t));
  return result;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
  if (!a.IsRound() && !b.IsRound()) return BoxesOverlap(a, b);
  if (a.IsRound()) return ClosestToSegment(b, a.segmentA, a.segmentB).hit.distance < a.radius;
  return ClosestToSegment(a, b.segmentA, b.segmentB).hit.distance < b.radius;
}

}  // namespace ml
