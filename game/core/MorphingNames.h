#pragma once
// The character's morph layers. A value's name is the layer's name in the character's
// animation controller and in the morphing settings.
#include <array>

#include "engine/core/Reflection.h"

namespace game {

enum class MorphingNames { Neck, Body, MorphHands, MorphLegs, MorphNeck, MorphBody, Legs };

inline constexpr std::array<const char*, 7> kMorphingNames = {
    "Neck", "Body", "MorphHands", "MorphLegs", "MorphNeck", "MorphBody", "Legs"};

inline const char* MorphingName(MorphingNames layer) {
  return kMorphingNames[static_cast<size_t>(layer)];
}

}  // namespace game

template <>
struct ml::EnumNames<game::MorphingNames> {
  static constexpr auto names = game::kMorphingNames;
};
