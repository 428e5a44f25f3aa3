#pragma once
// The body parameters the player can pick in the lobby, and the layers each one moves.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Sprite.h"
#include "game/core/MorphingNames.h"

namespace game {

struct ParamMorphing {
  MorphingNames morphing = MorphingNames::Neck;
  // Factor on an amount before it moves this layer; its sign also decides whether the
  // parameter helps against an obstacle's threshold.
  float coefficient = 1.0f;

  static void Reflect(ml::TypeBuilder<ParamMorphing>& t) {
    t.Field("morphing", &ParamMorphing::morphing).Field("coefficient", &ParamMorphing::coefficient);
  }
};

struct PlayerParam {
  std::string paramName;
  ml::AssetRef<ml::Sprite> icon;
  int lobbyValue = 10;  // a lobby pick moves the layers by this much, relative
  std::vector<ParamMorphing> paramMorphings;

  static void Reflect(ml::TypeBuilder<PlayerParam>& t) {
    t.Field("paramName", &PlayerParam::paramName)
        .Field("icon", &PlayerParam::icon)
        .Field("lobbyValue", &PlayerParam::lobbyValue)
        .Field("paramMorphings", &PlayerParam::paramMorphings);
  }
};

class PlayerParams : public ml::Asset {
 public:
  std::vector<PlayerParam> playerParams;

  // The first parameter with that name, or null.
  const PlayerParam* Find(const std::string& name) const {
    for (const PlayerParam& p : playerParams) {
      if (p.paramName == name) return &p;
    }
    return nullptr;
  }

  static void Reflect(ml::TypeBuilder<PlayerParams>& t) {
    t.Field("playerParams", &PlayerParams::playerParams);
  }
};

}  // namespace game
