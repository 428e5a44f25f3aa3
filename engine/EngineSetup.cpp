#include "engine/EngineSetup.h"

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTypes.h"
#include "engine/fx/FxTypes.h"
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

void InstallEngineSystems(const ServicesConfig& services) {
  InstallInput();
  InstallUi();
  InstallServices(services);
  InstallTweens();
  InstallPhysics();
  InstallCameras();
  InstallAnimation();
  InstallFx();
  InstallAudio();
}

}  // namespace ml
