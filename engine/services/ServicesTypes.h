#pragma once
// The services layer has no components or assets of its own: the game reaches it
// through the Services system. The function exists so every layer is wired alike.

namespace ml {

void RegisterServicesTypes();

}  // namespace ml
