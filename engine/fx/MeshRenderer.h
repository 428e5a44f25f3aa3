#pragma once
// Draws one primitive shape with a material. The renderer builds the mesh from the
// kind and its parameters; the object's transform places, turns and scales it.
//
// Shapes fill a box of `size` centred at `offset` (local units): a box or rounded
// box is that box; a sphere is the ellipsoid inside it; a capsule, cylinder and
// cone stand along local y with height size.y and radius min(size.x, size.z) / 2
// (the cone's tip at the top); a plane lies in x and z facing +y.
#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/fx/Material.h"

namespace ml {

enum class PrimitiveKind { Box, RoundedBox, Sphere, Capsule, Cylinder, Cone, Plane };

template <>
struct EnumNames<PrimitiveKind> {
  static constexpr std::array names{"box",      "roundedBox", "sphere", "capsule",
                                    "cylinder", "cone",       "plane"};
};

class MeshRenderer final : public Component {
 public:
  PrimitiveKind primitive = PrimitiveKind::Box;
  glm::vec3 size{1.0f, 1.0f, 1.0f};
  glm::vec3 offset{0.0f, 0.0f, 0.0f};
  // Rounded box: corner radius as a share (0..1) of the smallest half extent.
  float roundness = 0.2f;
  // Divisions around round shapes (at least 3); rounded corners use a quarter.
  int segments = 16;
  // The asset material; authored as "material".
  AssetRef<Material> sharedMaterial;
  bool castShadows = true;
  bool receiveShadows = true;

  static void Reflect(TypeBuilder<MeshRenderer>& t);

  // This renderer's own material, made on first use as a copy of the shared one
  // (or of the default look); changing it touches no other renderer.
  Material& material();
  bool hasOwnMaterial() const { return own_ != nullptr; }
  // Gives the renderer this look, in its own material.
  void SetMaterial(const Material& look) { material().CopyFrom(look); }
  // Draws with an asset material again; the own copy is dropped.
  void SetSharedMaterial(AssetRef<Material> shared);
  // What is drawn: the own material if there is one, else the shared one, else the default.
  const Material& drawnMaterial() const;

  // The look of a renderer with no material: plain light grey.
  static const Material& DefaultMaterial();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  std::unique_ptr<Material> own_;
};

}  // namespace ml
