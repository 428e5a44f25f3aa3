#include "app/WindowLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "platform/desktop/WindowModule.h"

namespace app {
namespace {

// The module is built beside the executable.
std::filesystem::path ModulePath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : exe.parent_path()) / ML_WINDOW_MODULE;
}

}  // namespace

int RunWindow(const ml::RunOptions& options, const ml::AppHooks& hooks) {
  const std::string path = ModulePath().string();
  // Kept loaded to the end of the process: the systems it made outlive this call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = module ? dlsym(module, ml::kWindowEntryName) : nullptr;
  if (!entry) {
    std::fprintf(stderr, "morphlane: cannot open the window: %s\n", dlerror());
    return 1;
  }
  return reinterpret_cast<ml::WindowEntry>(entry)(options, hooks);
}

}  // namespace app
