#include "render/Renderer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "render/Gl.h"
#include "render/Screenshot.h"
#include "render/WarmUpFrame.h"

namespace ml {

Renderer::Renderer(const std::string& fontPath) : System(kPlace, {Stage::Render}) {
  if (!font_.LoadFile(fontPath)) LogError("renderer: " + font_.error() + " (text is not drawn)");
  world_ = std::make_unique<WorldRenderer>();
  ui_ = std::make_unique<UiRenderer>();
  started_ = world_->Initialise() && ui_->Initialise(font_);
  frame_.meshes.reserve(1024);
  frame_.particles.reserve(2048);
  frame_.ui.reserve(512);
}

Renderer::~Renderer() = default;

void Renderer::ReleaseGpu() {
  world_.reset();
  ui_.reset();
  started_ = ready_ = false;
  finished_ = true;
}

bool Renderer::ready() {
  if (finished_) return ready_;
  finished_ = true;
  // Both are asked, so that the log names every program that failed.
  const bool world = started_ && world_->Finish();
  const bool ui = started_ && ui_->Finish();
  ready_ = world && ui;
  return ready_;
}

void Renderer::StartWarmUp(WarmUpVariants variants) {
  if (!started_) return;
  RenderFrame frame;
  BuildWarmUpFrame(frame, variants);
  world_->StartMeshPrograms(frame);
}

void Renderer::StartSceneMeshPrograms() {
  if (!started_) return;
  // The frame the next render stage collects anyway: reading it now changes nothing.
  collector_.Collect(frame_);
  world_->StartMeshPrograms(frame_);
}

void Renderer::FinishStartedMeshPrograms() {
  if (started_) world_->FinishStartedMeshPrograms();
}

void Renderer::WarmUp(WarmUpVariants variants) {
  StartWarmUp(variants);
  if (!ready()) return;
  // Every program is asked for before the first draw: asked between draws, each would
  // wait (in the browser) until the GPU's process had drawn, and compiled, the ones before.
  world_->FinishStartedMeshPrograms();
  RenderFrame frame;
  BuildWarmUpFrame(frame, variants);
  RenderStats stats;
  world_->Draw(frame, stats);
  ui_->Draw(frame, font_, stats);
  // A flush alone does not always hand the drawing on: the browser's GL can hold it
  // until something ends the pass (without the fence its warm-up was seen compiling
  // after the scene's load rather than beside it). A fence needs what came before it
  // handed over.
  glDeleteSync(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  glFlush();
}

void Renderer::SetDrawableSize(int width, int height) {
  frame_.width = std::max(width, 1);
  frame_.height = std::max(height, 1);
}

void Renderer::OnRender() {
  if (!ready()) return;
  const RenderStats previous = stats_;
  stats_ = {};
  stats_.meshesBuilt = previous.meshesBuilt;
  collector_.Collect(frame_);
  world_->Draw(frame_, stats_);
  ui_->Draw(frame_, font_, stats_);
  if (!screenshotPath_.empty()) {
    screenshotWritten_ = CaptureScreenshot(screenshotPath_, frame_.width, frame_.height);
    if (screenshotWritten_) Log("screenshot written to " + screenshotPath_);
    screenshotPath_.clear();
  }
}

std::string FindFontFile(const std::string& executableFolder) {
  namespace fs = std::filesystem;
  const char* kName = "DejaVuSans.atlas";
  if (const char* env = std::getenv("MORPHLANE_FONT"); env && *env) return env;
  std::error_code ec;
  if (!executableFolder.empty()) {
    fs::path dir = fs::absolute(fs::path(executableFolder), ec).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
      if (fs::exists(dir / "fonts" / kName, ec)) return (dir / "fonts" / kName).string();
    }
  }
  if (fs::exists(fs::path("fonts") / kName, ec)) return (fs::path("fonts") / kName).string();
  return ML_BUILD_FONT;
}

}  // namespace ml
