#pragma once

namespace game {

// The game's haptic patterns, played through GameClass::Haptic.
enum class HapticType { Light = 0, Strong = 1, Win = 2, Lose = 3 };

}  // namespace game
