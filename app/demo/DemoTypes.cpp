/*
 * Registers the demo's components by name, including DemoWaveListener, which is declared in
 * DemoDirector.h.
 */
#include "app/demo/DemoTypes.h"

#include "app/demo/DemoDirector.h"
#include "app/demo/DemoRunner.h"

namespace demo {

void RegisterDemoTypes() {
  ml::Register<DemoRunner>("DemoRunner");
  ml::Register<DemoDirector>("DemoDirector");
  ml::Register<DemoWaveListener>("DemoWaveListener");
}

}  // namespace demo
