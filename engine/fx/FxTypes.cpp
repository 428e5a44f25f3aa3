/*
 * Ties each fx type to the name content uses for it, such as "Material" in an asset's type;
 * renaming one breaks content that uses it.
 */
#include "engine/fx/FxTypes.h"

#include "engine/fx/Environment.h"
#include "engine/fx/Light.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"

namespace ml {

void RegisterFxTypes() {
  Register<Material>("Material");
  Register<MeshRenderer>("MeshRenderer");
  Register<ParticleBurst>("ParticleBurst");
  Register<ParticleEffect>("ParticleEffect");
  Register<Light>("Light");
  Register<Environment>("Environment");
}

}  // namespace ml
