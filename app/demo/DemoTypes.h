#pragma once

namespace demo {

// The components of the engine demo scene.
void RegisterDemoTypes();

}  // namespace demo
