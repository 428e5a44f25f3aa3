#include "game/player/PlayerTypes.h"

#include "game/boss/DamageText.h"
#include "game/boss/NumericIndicator.h"
#include "game/core/Ambience.h"
#include "game/core/AudioManager.h"
#include "game/core/CameraShake.h"
#include "game/core/Follower.h"
#include "game/core/ShakeTest.h"
#include "game/core/Sound.h"
#include "game/core/SoundEvents.h"
#include "game/player/Feedback.h"
#include "game/player/Feet.h"
#include "game/player/Player.h"
#include "game/player/PlayerBodyParts.h"
#include "game/player/PlayerTrigger.h"
#include "game/player/Ragdoll.h"
#include "game/player/Stepper.h"
#include "game/player/TouchInput.h"

namespace game {

void RegisterPlayerTypes() {
  ml::Register<GameClass>("GameClass");
  ml::Register<Sound>("Sound");
  ml::Register<AudioManager>("AudioManager");
  ml::Register<SoundEvents>("SoundEvents");
  ml::Register<Ambience>("Ambience");
  ml::Register<CameraShake>("CameraShake");
  ml::Register<ShakeTest>("ShakeTest");
  ml::Register<Follower>("Follower");
  ml::Register<PlayerBodyParts>("PlayerBodyParts");
  ml::Register<Feedback>("Feedback");
  ml::Register<Feet>("Feet");
  ml::Register<Stepper>("Stepper");
  ml::Register<Ragdoll>("Ragdoll");
  ml::Register<PlayerTrigger>("PlayerTrigger");
  ml::Register<TouchInput>("TouchInput");
  ml::Register<Player>("Player");
  ml::Register<DamageText>("DamageText");
  ml::Register<NumericIndicator>("NumericIndicator");
}

}  // namespace game
