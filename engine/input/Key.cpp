/*
 * Turns keys into script names and back through EnumNames<Key>, whose name order must follow the
 * enum because positions serve as values.
 */
#include "engine/input/Key.h"

namespace ml {

std::optional<Key> KeyFromName(std::string_view name) {
  const auto& names = EnumNames<Key>::names;
  for (size_t i = 0; i < names.size(); ++i) {
    if (name == names[i]) return static_cast<Key>(i);
  }
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  const auto i = static_cast<size_t>(key);
  return i < EnumNames<Key>::names.size() ? EnumNames<Key>::names[i] : std::string_view();
}

}  // namespace ml
