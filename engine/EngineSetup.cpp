/*
 * Registers the types of nine engine layers and builds ten systems to go with them, the effects
 * layer bringing two. No state is kept here: registration goes through each layer's own call, and
 * the system list is built afresh and handed to the caller without being installed.
 */
#include "engine/EngineSetup.h"

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTypes.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/RenderList.h"
#include "engine/input/InputTypes.h"
#include "engine/input/TouchService.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/Services.h"
#include "engine/services/ServicesTypes.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace ml {

void RegisterEngineTypes() {
  RegisterInputTypes();
  RegisterUiTypes();
  RegisterServicesTypes();
  RegisterTweenTypes();
  RegisterPhysicsTypes();
  RegisterCameraTypes();
  RegisterAnimationTypes();
  RegisterFxTypes();
  RegisterAudioTypes();
}

// Each call makes a new set of systems, owned by the returned list until the caller moves them on.
SystemList EngineSystems(const ServicesConfig& services) {
  SystemList systems;
  systems.push_back(std::make_unique<TouchService>());
  systems.push_back(std::make_unique<UiSystem>());
  // Services alone takes the configuration; the other systems are built with their defaults.
  systems.push_back(std::make_unique<Services>(services));
  systems.push_back(std::make_unique<TweenSystem>());
  systems.push_back(std::make_unique<PhysicsWorld>());
  systems.push_back(std::make_unique<CameraBrain>());
  systems.push_back(std::make_unique<AnimationSystem>());
  systems.push_back(std::make_unique<RenderList>());
  systems.push_back(std::make_unique<ParticleSystem>());
  systems.push_back(std::make_unique<AudioMixer>());
  return systems;
}

}  // namespace ml
