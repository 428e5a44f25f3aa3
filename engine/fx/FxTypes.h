#pragma once
// Registration of the fx layer's types.

namespace ml {

// Material, MeshRenderer, ParticleEffect (and its burst record), Light, Environment.
void RegisterFxTypes();

}  // namespace ml
