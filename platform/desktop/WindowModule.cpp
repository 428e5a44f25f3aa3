/*
 * Forwards the module's entry call to RunDesktop and returns its exit code.
 */
#include "platform/desktop/WindowModule.h"

extern "C" int MorphlaneRunWindow(const ml::RunOptions& options, const ml::AppHooks& hooks) {
  return ml::RunDesktop(options, hooks);
}
