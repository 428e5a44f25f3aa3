#pragma once
// The keys the game and its test components read. Platforms map their own key codes
// onto these; anything else is not delivered.
#include <array>
#include <optional>
#include <string_view>

#include "engine/core/Reflection.h"

namespace ml {

enum class Key {
  Escape,
  Space,
  LeftAlt,
  LeftControl,
  LeftShift,
  Enter,
  Left,
  Right,
  Up,
  Down,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// "Escape", "Space", "A", "Digit1", ... as written in input scripts; none when unknown.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

template <>
struct EnumNames<Key> {
  static constexpr std::array names{
      "Escape", "Space",  "LeftAlt", "LeftControl", "LeftShift", "Enter",  "Left",   "Right",
      "Up",     "Down",   "A",       "B",           "C",         "D",      "E",      "F",
      "G",      "H",      "I",       "J",           "K",         "L",      "M",      "N",
      "O",      "P",      "Q",       "R",           "S",         "T",      "U",      "V",
      "W",      "X",      "Y",       "Z",           "Digit0",    "Digit1", "Digit2", "Digit3",
      "Digit4", "Digit5", "Digit6",  "Digit7",      "Digit8",    "Digit9"};
};

}  // namespace ml
