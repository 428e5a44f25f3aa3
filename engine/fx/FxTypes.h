#pragma once
// Registration of the fx layer's types and installation of its systems.

namespace ml {

// Material, MeshRenderer, ParticleEffect (and its burst record), Light, Environment.
void RegisterFxTypes();
// Adds the RenderList and the ParticleSystem to the scene manager (once).
void InstallFx();

}  // namespace ml
