/*
 * Ties the core types to the text names the engine's registry knows them by, in one flat run of
 * calls that keeps no state of its own. Element records are registered ahead of the types that
 * hold them, as ParamMorphing is before PlayerParam and PlayerParam before PlayerParams.
 */
#include "game/core/CoreTypes.h"

#include "game/core/Ambience.h"
#include "game/core/AudioManager.h"
#include "game/core/DamageText.h"
#include "game/core/Follower.h"
#include "game/core/GameSettings.h"
#include "game/core/MorphingSettings.h"
#include "game/core/NumericIndicator.h"
#include "game/core/ObstacleIcon.h"
#include "game/core/PlayerParams.h"
#include "game/core/SettingsView.h"
#include "game/core/Sound.h"
#include "game/core/SoundEvents.h"

namespace game {

void RegisterCoreTypes() {
  ml::Register<GameSettings>("GameSettings");
  ml::Register<MorphingSetting>("MorphingSetting");
  ml::Register<MorphingSettings>("MorphingSettings");
  ml::Register<ParamMorphing>("ParamMorphing");
  ml::Register<PlayerParam>("PlayerParam");
  ml::Register<PlayerParams>("PlayerParams");
  ml::Register<ObstacleIcon>("ObstacleIcon");
  ml::Register<Sound>("Sound");
  ml::Register<AudioManager>("AudioManager");
  ml::Register<SoundEvents>("SoundEvents");
  ml::Register<Ambience>("Ambience");
  ml::Register<Follower>("Follower");
  ml::Register<DamageText>("DamageText");
  ml::Register<NumericIndicator>("NumericIndicator");
  // The record is nested in SettingsView but registers under its bare name, without the outer
  // class.
  ml::Register<SettingsView::SettingsButtonInfo>("SettingsButtonInfo");
  ml::Register<SettingsView>("SettingsView");
}

}  // namespace game
