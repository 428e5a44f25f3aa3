#include "render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace ml {
namespace {

constexpr float kPi = 3.14159265358979f;

void AddQuad(MeshData& mesh, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

uint16_t AddVertex(MeshData& mesh, const glm::vec3& p, const glm::vec3& n) {
  mesh.vertices.push_back({p, n});
  return static_cast<uint16_t>(mesh.vertices.size() - 1);
}

// The six faces as (normal, u, v) with u x v = normal, so (-u-v, +u-v, +u+v) winds outward.
struct Face {
  glm::vec3 n, u, v;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}, {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

MeshData BuildBox(const glm::vec3& size) {
  MeshData mesh;
  for (const Face& f : kFaces) {
    const glm::vec3 c = f.n * 0.5f;
    const auto corner = [&](float u, float v) { return (c + (f.u * u + f.v * v) * 0.5f) * size; };
    const uint16_t a = AddVertex(mesh, corner(-1, -1), f.n);
    const uint16_t b = AddVertex(mesh, corner(1, -1), f.n);
    const uint16_t d = AddVertex(mesh, corner(1, 1), f.n);
    const uint16_t e = AddVertex(mesh, corner(-1, 1), f.n);
    AddQuad(mesh, a, b, d, e);
  }
  return mesh;
}

MeshData BuildPlane() {
  MeshData mesh;
  const glm::vec3 up(0, 1, 0);
  const uint16_t a = AddVertex(mesh, {-0.5f, 0, -0.5f}, up);
  const uint16_t b = AddVertex(mesh, {-0.5f, 0, 0.5f}, up);
  const uint16_t c = AddVertex(mesh, {0.5f, 0, 0.5f}, up);
  const uint16_t d = AddVertex(mesh, {0.5f, 0, -0.5f}, up);
  AddQuad(mesh, a, b, c, d);
  return mesh;
}

// Grid coordinates across one face of a rounded box: the curved band is spaced by angle
// so the corners stay smooth, the flat middle is one span.
std::vector<float> RoundedBoxCoordinates(float half, float radius, int steps) {
  std::vector<float> coords;
  for (int i = 0; i <= steps; ++i) {
    const float angle = 0.25f * kPi * (1.0f - static_cast<float>(i) / static_cast<float>(steps));
    coords.push_back(-half + radius - radius * std::tan(angle));
  }
  const size_t curved = coords.size();
  for (size_t i = curved; i-- > 0;) {
    const float mirrored = -coords[i];
    if (mirrored - coords.back() > 1e-5f) coords.push_back(mirrored);
  }
  return coords;
}

// The face grid runs over the face's two axes; a face's (u, v) axes pick the box's half
// extents along them.
float HalfAlong(const glm::vec3& axis, const glm::vec3& half) {
  return glm::dot(glm::abs(axis), half);
}

// Winds a polygon of the mesh's vertices so that it faces `outward`.
void AddFacing(MeshData& mesh, std::initializer_list<uint16_t> corners, const glm::vec3& outward) {
  std::vector<uint16_t> c(corners);
  const glm::vec3 a = mesh.vertices[c[0]].position;
  glm::vec3 normal(0.0f);
  for (size_t i = 1; i + 1 < c.size(); ++i) {
    normal += glm::cross(mesh.vertices[c[i]].position - a, mesh.vertices[c[i + 1]].position - a);
  }
  if (glm::dot(normal, outward) < 0.0f) std::reverse(c.begin() + 1, c.end());
  for (size_t i = 1; i + 1 < c.size(); ++i) {
    mesh.indices.insert(mesh.indices.end(), {c[0], c[i], c[i + 1]});
  }
}

// A rounded box with a single band of bevel: each face's flat part, one strip along each
// edge and one triangle at each corner, all sharing the faces' 24 corners. Smooth normals
// across the strips make it read as rounded from the distance it is drawn at, for a
// quarter of the vertices of the face grid.
MeshData BuildBevelledBox(const glm::vec3& half, float radius) {
  const glm::vec3 inner = half - radius;
  MeshData mesh;
  for (const Face& f : kFaces) {
    for (float v : {-1.0f, 1.0f}) {
      for (float u : {-1.0f, 1.0f}) {
        const glm::vec3 p = f.n * HalfAlong(f.n, half) + f.u * (u * HalfAlong(f.u, inner)) +
                            f.v * (v * HalfAlong(f.v, inner));
        AddVertex(mesh, p, f.n);
      }
    }
  }
  // The corner of face i's flat part nearest to the box corner in the direction `s`.
  const auto near = [](size_t i, const glm::vec3& s) {
    const int u = glm::dot(kFaces[i].u, s) > 0.0f ? 1 : 0;
    const int v = glm::dot(kFaces[i].v, s) > 0.0f ? 2 : 0;
    return static_cast<uint16_t>(i * 4 + static_cast<size_t>(u + v));
  };
  for (size_t i = 0; i < 6; ++i) {
    const glm::vec3 u = kFaces[i].u, v = kFaces[i].v;
    AddFacing(mesh, {near(i, -u - v), near(i, u - v), near(i, u + v), near(i, v - u)}, kFaces[i].n);
  }
  for (size_t i = 0; i < 6; ++i) {
    for (size_t j = i + 1; j < 6; ++j) {
      const glm::vec3 ni = kFaces[i].n, nj = kFaces[j].n;
      if (glm::dot(ni, nj) != 0.0f) continue;
      const glm::vec3 along = glm::cross(ni, nj);
      const glm::vec3 low = ni + nj - along, high = ni + nj + along;
      AddFacing(mesh, {near(i, low), near(i, high), near(j, high), near(j, low)}, ni + nj);
    }
  }
  for (int bits = 0; bits < 8; ++bits) {
    const glm::vec3 s(bits & 1 ? 1.0f : -1.0f, bits & 2 ? 1.0f : -1.0f, bits & 4 ? 1.0f : -1.0f);
    uint16_t three[3] = {0, 0, 0};
    int found = 0;
    for (size_t i = 0; i < 6; ++i) {
      if (glm::dot(kFaces[i].n, s) > 0.0f) three[found++] = near(i, s);
    }
    AddFacing(mesh, {three[0], three[1], three[2]}, s);
  }
  return mesh;
}

MeshData BuildRoundedBox(const glm::vec3& size, float radius, int steps) {
  const glm::vec3 half = glm::max(size, glm::vec3(1e-3f)) * 0.5f;
  radius = std::clamp(radius, 1e-3f, std::min({half.x, half.y, half.z}));
  if (steps <= 1) return BuildBevelledBox(half, radius);
  const glm::vec3 inner = half - radius;
  MeshData mesh;
  for (const Face& f : kFaces) {
    const std::vector<float> us = RoundedBoxCoordinates(HalfAlong(f.u, half), radius, steps);
    const std::vector<float> vs = RoundedBoxCoordinates(HalfAlong(f.v, half), radius, steps);
    const auto columns = static_cast<uint16_t>(us.size());
    const auto base = static_cast<uint16_t>(mesh.vertices.size());
    for (float t : vs) {
      for (float s : us) {
        const glm::vec3 p = f.n * HalfAlong(f.n, half) + f.u * s + f.v * t;
        const glm::vec3 core = glm::clamp(p, -inner, inner);
        const glm::vec3 out = p - core;
        const glm::vec3 n = glm::length(out) > 1e-6f ? glm::normalize(out) : f.n;
        AddVertex(mesh, core + n * radius, n);
      }
    }
    const auto rows = static_cast<uint16_t>(vs.size());
    for (uint16_t j = 0; j + 1 < rows; ++j) {
      for (uint16_t i = 0; i + 1 < columns; ++i) {
        const auto at = [&](uint16_t x, uint16_t y) {
          return static_cast<uint16_t>(base + y * columns + x);
        };
        AddQuad(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
    }
  }
  return mesh;
}

// A point of a lathe profile: radius and height, and the normal in the (radius, y) plane.
struct ProfilePoint {
  float r, y, nr, ny;
};
using Strip = std::vector<ProfilePoint>;

// Revolves strips (each ordered bottom to top, or centre to rim on a bottom cap) around y.
MeshData Lathe(const std::vector<Strip>& strips, int segments) {
  MeshData mesh;
  const int ring = segments + 1;  // the seam is doubled so every ring closes
  for (const Strip& strip : strips) {
    const auto base = static_cast<uint16_t>(mesh.vertices.size());
    for (const ProfilePoint& p : strip) {
      for (int i = 0; i < ring; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a);
        const float s = -std::sin(a);
        AddVertex(mesh, {p.r * c, p.y, p.r * s},
                  glm::normalize(glm::vec3(p.nr * c, p.ny, p.nr * s)));
      }
    }
    for (size_t j = 0; j + 1 < strip.size(); ++j) {
      // A ring of radius 0 (a pole, a cone's tip, a cap's centre) meets the next ring in
      // triangles, not quads: the quads' other halves would have no area and still cost
      // their setup in software GL.
      const bool pointBelow = strip[j].r < 1e-6f, pointAbove = strip[j + 1].r < 1e-6f;
      for (int i = 0; i < segments; ++i) {
        const auto at = [&](size_t row, int col) {
          return static_cast<uint16_t>(base + row * static_cast<size_t>(ring) +
                                       static_cast<size_t>(col));
        };
        if (!pointBelow)
          mesh.indices.insert(mesh.indices.end(), {at(j, i), at(j, i + 1), at(j + 1, i + 1)});
        if (!pointAbove)
          mesh.indices.insert(mesh.indices.end(), {at(j, i), at(j + 1, i + 1), at(j + 1, i)});
      }
    }
  }
  return mesh;
}

// A quarter circle of radius 0.5 around (0, centreY) from angle `from` to `to` (radians).
void AddArc(Strip& strip, float centreY, float from, float to, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    strip.push_back({0.5f * std::cos(a), centreY + 0.5f * std::sin(a), std::cos(a), std::sin(a)});
  }
}

MeshData BuildSphere(int segments) {
  Strip strip;
  AddArc(strip, 0.0f, -0.5f * kPi, 0.5f * kPi, segments / 2);
  return Lathe({strip}, segments);
}

// Diameter 1; `height` end to end, never less than the diameter.
MeshData BuildCapsule(float height, int segments) {
  const float straight = std::max(height, 1.0f) * 0.5f - 0.5f;
  Strip strip;
  AddArc(strip, -straight, -0.5f * kPi, 0.0f, segments / 4);
  AddArc(strip, straight, 0.0f, 0.5f * kPi, segments / 4);
  return Lathe({strip}, segments);
}

MeshData BuildCylinder(int segments) {
  return Lathe({{{0, -0.5f, 0, -1}, {0.5f, -0.5f, 0, -1}},
                {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}},
                {{0.5f, 0.5f, 0, 1}, {0, 0.5f, 0, 1}}},
               segments);
}

MeshData BuildCone(int segments) {
  const glm::vec2 side = glm::normalize(glm::vec2(1.0f, 0.5f));
  return Lathe({{{0, -0.5f, 0, -1}, {0.5f, -0.5f, 0, -1}},
                {{0.5f, -0.5f, side.x, side.y}, {0, 0.5f, side.x, side.y}}},
               segments);
}

// Rounded by less than a sixth of its smallest side.
bool SlightlyRounded(const MeshKey& key) {
  return key.radius <= 0.16f * std::min({key.extent.x, key.extent.y, key.extent.z});
}

}  // namespace

MeshData BuildMesh(const MeshKey& key) {
  const int segments = std::clamp(key.segments, 8, 64);
  switch (key.shape) {
    case MeshShape::Box:
      return BuildBox(glm::max(key.extent, glm::vec3(1e-3f)));
    case MeshShape::RoundedBox:
      // A slight rounding (a brick's) is a few pixels wide even near the camera: one band
      // of bevel with smooth normals draws it, for a seventh of the triangles.
      return BuildRoundedBox(key.extent, key.radius,
                             SlightlyRounded(key) ? 1 : std::clamp(segments / 8, 1, 8));
    case MeshShape::Sphere:
      return BuildSphere(segments);
    case MeshShape::Capsule:
      return BuildCapsule(key.extent.y, segments);
    case MeshShape::Cylinder:
      return BuildCylinder(segments);
    case MeshShape::Cone:
      return BuildCone(segments);
    case MeshShape::Plane:
      return BuildPlane();
  }
  return BuildBox(glm::vec3(1.0f));
}

MeshKey ShadowCasterKey(const MeshKey& key) {
  switch (key.shape) {
    case MeshShape::Box:
    case MeshShape::Plane:
      return key;
    case MeshShape::RoundedBox: {
      // Slight rounding is lost within a texel or two; a large one shapes the shadow and
      // keeps a single band of bevel.
      if (SlightlyRounded(key)) return {MeshShape::Box, 16, key.extent, 0.0f};
      MeshKey bevelled = key;
      bevelled.segments = 8;
      return bevelled;
    }
    case MeshShape::Sphere:
    case MeshShape::Capsule:
    case MeshShape::Cylinder:
    case MeshShape::Cone:
      break;
  }
  MeshKey coarse = key;
  coarse.segments = std::max((key.segments / 2 + 3) / 4 * 4, 8);
  return coarse;
}

}  // namespace ml
