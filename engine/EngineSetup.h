#pragma once
// One call for each half of setting the engine up: the types every layer registers,
// and the systems that run the frame.
#include "engine/core/SceneManager.h"
#include "engine/services/ServicesConfig.h"

namespace ml {

// Registers every engine layer's component, asset and record types (safe to repeat).
void RegisterEngineTypes();

// Every engine system, made once: input, UI, services, tweens, physics, cameras,
// animation, effects and audio. The app adds its own and the platform's renderer and
// installs the list before the first scene loads: components join their systems as
// they activate. Each system's place in the frame is its SystemPlace (System.h).
SystemList EngineSystems(const ServicesConfig& services);

}  // namespace ml
