/*
 * Runs each test between two engine shutdowns and advances frames by calling the engine's step in
 * a loop.
 */
#include "tests/support/EngineFixture.h"

namespace support {

void EngineFixture::SetUp() {
  Engine().Shutdown();
  Engine().SetQuietLog(true);
  Restart();
}

void EngineFixture::TearDown() {
  Engine().Shutdown();
  Engine().SetQuietLog(false);
}

void EngineFixture::Restart() {
  Engine().Shutdown();
  Engine().SetLogSink([this](std::string_view line) { logLines.emplace_back(line); });
  InstallSystems();
  scene = &Engine().CreateEmptyScene(emptySceneName);
}

void EngineFixture::Step(int frames, float delta) {
  for (int i = 0; i < frames; ++i) Engine().Step(delta);
}

void EngineFixture::StepSeconds(float seconds, float delta) {
  // The tolerance absorbs float rounding in t, which could otherwise add a frame: 1 second at 1/60
  // takes 60 steps.
  for (float t = 0.0f; t < seconds - 1e-4f; t += delta) Engine().Step(delta);
}

}  // namespace support
