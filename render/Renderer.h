#pragma once
// The renderer: an engine system whose render stage draws the active scene into the
// current GL framebuffer: shadows, sky, meshes, particles, then the UI overlay. The
// platform creates the GL context, installs the renderer, tells it the drawable size
// and presents the frame after the scene manager's step.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/System.h"
#include "render/FontAtlas.h"
#include "render/RenderFrame.h"
#include "render/RenderStats.h"
#include "render/SceneCollector.h"
#include "render/UiRenderer.h"
#include "render/WarmUpFrame.h"
#include "render/WorldRenderer.h"

namespace ml {

class Renderer final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::Renderer;
  // Needs a current GL ES 3 context. A font that cannot be read is logged and text is
  // not drawn; the rest still renders.
  explicit Renderer(const std::string& fontPath);
  ~Renderer() override;

  // False when the shaders did not build (the log says why). The first call waits for
  // the programs the constructor started to build.
  bool ready();
  void SetDrawableSize(int width, int height);
  // Writes the next drawn frame to a PNG file.
  void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
  // Whether the last requested screenshot was written.
  bool screenshotWritten() const { return screenshotWritten_; }

  // Starts the programs of the warm-up frame's meshes without waiting for them, so that
  // a GL in another process (the browser's) compiles them while the game goes on
  // starting.
  void StartWarmUp(WarmUpVariants variants);
  // Starts the mesh programs the active scene's next frame draws with, read from the
  // scene as that frame will be (its meshes' shadings), without waiting for them: once a
  // scene has loaded, they compile in the browser's GL before its first frame asks.
  void StartSceneMeshPrograms();
  // Asks the GL whether every mesh program started so far built, before the next frame
  // draws: a question asked in the middle of a frame waits, in the browser, until the GPU's
  // process has drawn every draw handed to it before, and only then are the rest handed
  // over. Asked before the frame, the frame's draws all go at once.
  void FinishStartedMeshPrograms();
  // Draws a small frame with every drawing state the game uses and hands it to the GPU
  // (WarmUpFrame.h): where the GL compiles those states on their first draw, that then
  // runs while the scene loads. The next frame drawn covers it.
  void WarmUp(WarmUpVariants variants);

  // Frees every GL object while the context is still current; the renderer draws
  // nothing afterwards. Platforms call it before they destroy the context.
  void ReleaseGpu();

  const RenderStats& stats() const { return stats_; }
  const RenderFrame& lastFrame() const { return frame_; }
  const FontAtlas& font() const { return font_; }

  void OnRender() override;

 private:
  FontAtlas font_;
  SceneCollector collector_;
  std::unique_ptr<WorldRenderer> world_;
  std::unique_ptr<UiRenderer> ui_;
  RenderFrame frame_;
  RenderStats stats_;
  std::string screenshotPath_;
  bool screenshotWritten_ = false;
  bool started_ = false;   // the GL objects made and the programs started
  bool finished_ = false;  // the programs asked whether they built
  bool ready_ = false;
};

// Where the HUD font's baked atlas is: $MORPHLANE_FONT (an atlas or a TrueType font to
// bake), a "fonts" folder in the executable's folder or up to three above it, in the
// working folder, else the one the build baked.
std::string FindFontFile(const std::string& executableFolder);

}  // namespace ml
