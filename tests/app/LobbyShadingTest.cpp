// The browser starts the mesh variants its lobby draws twice over: those of the warm-up
// frame and kLobbyShadings before the scene loads, so that they compile beside the load,
// and those of the lobby as it stands once loaded (Renderer::StartSceneMeshPrograms). A
// variant the lobby's first frames draw that neither holds makes a frame wait for it to
// compile; one missing from the list only compiles later than it could.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "app/Bootstrap.h"
#include "game/core/GameClass.h"
#include "platform/Platform.h"
#include "render/RenderFrame.h"
#include "render/SceneCollector.h"
#include "render/WarmUpFrame.h"
#include "render/WorldRenderer.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::set<uint8_t> Shadings(ml::RenderFrame& frame) {
  ml::AssignShading(frame.meshes, frame.light, frame.environment);
  std::set<uint8_t> shadings;
  for (const ml::MeshInstance& mesh : frame.meshes) shadings.insert(mesh.shading);
  return shadings;
}

// The mesh variants a frame of the active scene draws on the page's portrait canvas.
std::set<uint8_t> DrawnShadings() {
  ml::RenderFrame frame;
  frame.width = 360;
  frame.height = 640;
  ml::SceneCollector().Collect(frame);
  return Shadings(frame);
}

// What the browser starts before the scene loads.
std::set<uint8_t> StartedBeforeTheLoad() {
  ml::RenderFrame frame;
  ml::BuildWarmUpFrame(frame, ml::WarmUpVariants::Lobby);
  return Shadings(frame);
}

std::string Names(const std::set<uint8_t>& shadings) {
  std::string names;
  for (const uint8_t shading : shadings) names += " " + std::to_string(shading);
  return names;
}

class LobbyShading : public support::ScratchTest {
 protected:
  // Loads the level's lobby as the browser's start-up does and plays its first frames
  // untouched; the variants read after the load and those each frame drew.
  void PlayLobby(int level, int frames) {
    game::GameClass::ResetProcessStateForTests();
    app::Options options;
    options.headless = true;
    options.scene = "Game";
    options.level = level;
    options.content = ML_CONTENT_DIR;
    options.prefs = (dir / "prefs.json").string();
    options.frames = frames;
    app::Bootstrap bootstrap(options, nullptr);
    ml::AppHooks hooks;
    hooks.start = [&](ml::SystemList systems) {
      const bool started = bootstrap.Start("headless", std::move(systems));
      if (started) afterLoad = DrawnShadings();
      return started;
    };
    // A frame's render stage reads the scene at the end of its step: what frame N drew
    // is what stands before frame N + 1.
    long long frame = 0;
    hooks.beforeFrame = [&] {
      if (frame++ > 0) drawn.push_back(DrawnShadings());
      bootstrap.BeforeFrame();
    };
    hooks.finish = [&](long long n) { bootstrap.Finish(n); };
    ml::RunOptions run;
    run.frames = frames;
    ASSERT_EQ(ml::RunHeadless(run, hooks), 0);
  }

  std::set<uint8_t> afterLoad;
  std::vector<std::set<uint8_t>> drawn;
};

// Every level's lobby (their light, fog and scenery differ by location), through its
// first half second, untouched.
TEST_F(LobbyShading, TheLobbysFirstFramesDrawOnlyVariantsStartedBeforeThem) {
  const std::set<uint8_t> early = StartedBeforeTheLoad();
  for (int level = 0; level < 12; ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    drawn.clear();
    PlayLobby(level, 31);
    ASSERT_FALSE(afterLoad.empty());
    ASSERT_EQ(drawn.size(), 30u);
    std::map<uint8_t, size_t> firstFrame;  // each variant drawn, with its first frame
    for (size_t frame = drawn.size(); frame-- > 0;) {
      for (const uint8_t shading : drawn[frame]) firstFrame[shading] = frame + 1;
    }
    for (const auto& [shading, frame] : firstFrame) {
      EXPECT_TRUE(afterLoad.count(shading))
          << "frame " << frame << " draws variant " << int(shading)
          << ", not among those read after the load:" << Names(afterLoad);
      EXPECT_TRUE(early.count(shading))
          << "frame " << frame << " draws variant " << int(shading)
          << ", which the browser does not start before the load (kLobbyShadings):" << Names(early);
    }
  }
}

}  // namespace
