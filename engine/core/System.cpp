/*
 * Names a system's place for messages and turns its declared stages into a table of flags.
 */
#include "engine/core/System.h"

namespace ml {

std::string_view PlaceName(SystemPlace place) {
  // Indexed by the enum's value, so the order must follow SystemPlace; Count itself falls past the
  // end and gives "unknown".
  static constexpr std::array<std::string_view, static_cast<size_t>(SystemPlace::Count)> kNames = {
      "render start probe", "input",           "UI",        "services",
      "developer keys",     "tweens",          "physics",   "cameras",
      "animation",          "render list",     "particles", "audio",
      "renderer",           "render end probe"};
  const auto index = static_cast<size_t>(place);
  return index < kNames.size() ? kNames[index] : "unknown";
}

System::System(SystemPlace place, std::initializer_list<Stage> stages) : place_(place) {
  for (const Stage stage : stages) stages_[static_cast<size_t>(stage)] = true;
}

}  // namespace ml
