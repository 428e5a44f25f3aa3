#pragma once
// One call for each half of setting the engine up: the types every layer registers,
// and the systems that run the frame (in their frame order within each stage).
#include "engine/services/ServicesConfig.h"

namespace ml {

// Registers every engine layer's component, asset and record types (safe to repeat).
void RegisterEngineTypes();

// Installs input, UI, services, tweens, physics, cameras, animation, effects and audio.
// Install before the first scene loads: components join their systems as they activate.
void InstallEngineSystems(const ServicesConfig& services);

}  // namespace ml
