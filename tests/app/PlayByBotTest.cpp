// The game as the bot plays it, end to end through the real start-up and the headless
// runner: what it sounds like, which gates it takes, and what it leaves alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Bootstrap.h"
#include "game/core/GameClass.h"
#include "platform/Platform.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class PlayByBot : public support::ScratchTest {
 protected:
  // One fresh process's run of the game scene with the bot; returns the trace.
  std::vector<nlohmann::json> Play(app::Options options, int frames) {
    game::GameClass::ResetProcessStateForTests();
    options.headless = true;
    options.autoplay = true;
    options.content = ML_CONTENT_DIR;
    options.prefs = (dir / "prefs.json").string();
    options.trace = (dir / "trace.jsonl").string();
    options.frames = frames;
    {
      app::Bootstrap bootstrap(options, nullptr);
      ml::AppHooks hooks;
      hooks.start = [&](ml::SystemList systems) {
        return bootstrap.Start("headless", std::move(systems));
      };
      hooks.beforeFrame = [&] { bootstrap.BeforeFrame(); };
      hooks.finish = [&](long long n) { bootstrap.Finish(n); };
      ml::RunOptions run;
      run.frames = frames;
      EXPECT_EQ(ml::RunHeadless(run, hooks), 0);
    }
    fs::remove(dir / "prefs.json");
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // The samples of a mono 16-bit WAV file, after checking its header.
  static std::vector<int16_t> ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    uint32_t dataBytes = 0;
    std::memcpy(&dataBytes, bytes.data() + 40, 4);
    EXPECT_EQ(dataBytes, bytes.size() - 44) << "the header counts every sample written";
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
  }
};

TEST_F(PlayByBot, ALevelIsHeardUnlessTheSoundSwitchIsOff) {
  constexpr int kFrames = 1700;  // the first level, lobby to the duel's end (26 s)
  for (const bool soundOn : {true, false}) {
    std::ofstream(dir / "prefs.json") << R"({"SoundEnabled": )" << (soundOn ? 1 : 0) << "}";
    app::Options options;
    options.audioOut = (dir / "level.wav").string();
    const auto lines = Play(options, kFrames);
    const std::vector<int16_t> samples = ReadWav(dir / "level.wav");
    EXPECT_EQ(samples.size(), static_cast<size_t>(kFrames) * 44100 / 60)
        << "a frame's worth a frame";
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    std::set<std::string> clips;
    for (const auto& j : lines) {
      if (j["event"] == "sound") clips.insert(j["clip"].get<std::string>());
    }
    if (soundOn) {
      EXPECT_GT(peak, 3000) << "steps, gates and blows are heard";
      for (const char* clip : {"ambienceMeadow", "step", "gate", "whoosh", "punch", "win"}) {
        EXPECT_TRUE(clips.count(clip)) << clip;
      }
    } else {
      EXPECT_EQ(peak, 0) << "not a sound with the switch off";
      EXPECT_TRUE(clips.empty());
    }
  }
}

// The gates the bot ran through, and how many of them were green.
struct Taken {
  int gates = 0;
  int green = 0;
  std::set<std::string> sides;
};

Taken GatesTaken(const std::vector<nlohmann::json>& lines) {
  Taken taken;
  for (const auto& j : lines) {
    if (j["event"] != "gate") continue;
    ++taken.gates;
    taken.green += j["green"] == true ? 1 : 0;
    taken.sides.insert(j["gate"].get<std::string>());
  }
  return taken;
}

TEST_F(PlayByBot, ASharpBotTakesTheGreenGateOnEitherSideAndAClumsyOneMisses) {
  Taken sharp;
  Taken clumsy;
  for (unsigned long long seed : {1ull, 2ull, 3ull}) {
    app::Options options;
    options.seed = seed;
    const Taken s = GatesTaken(Play(options, 1000));
    sharp.gates += s.gates;
    sharp.green += s.green;
    sharp.sides.insert(s.sides.begin(), s.sides.end());
    options.botSkill = 0.0f;
    const Taken c = GatesTaken(Play(options, 1000));
    clumsy.gates += c.gates;
    clumsy.green += c.green;
  }
  EXPECT_EQ(sharp.sides, (std::set<std::string>{"Left", "Right"}));
  // Two of the first level's three pairs hold a green gate (the third is a red pair), so
  // a sharp bot takes every green there is at seeds 1 to 3.
  EXPECT_GE(sharp.green, 6);
  EXPECT_LT(clumsy.green, sharp.green);
}

TEST_F(PlayByBot, AClumsyBotMissesTheSameWayEveryTimeForItsSeed) {
  app::Options options;
  options.seed = 11;
  options.botSkill = 0.3f;
  const auto first = Play(options, 700);
  EXPECT_EQ(Play(options, 700), first);
}

TEST_F(PlayByBot, TheBotLeavesTheSettingsAloneUnlessTold) {
  app::Options options;
  options.seed = 3;
  std::set<std::pair<int, int>> saved;  // (SoundEnabled, HapticEnabled) at each save
  for (const auto& j : Play(options, 2600)) {
    if (j["event"] == "prefs_saved")
      saved.insert({j["SoundEnabled"].get<int>(), j["HapticEnabled"].get<int>()});
  }
  EXPECT_EQ(saved, (std::set<std::pair<int, int>>{{1, 1}}));
  options.botSettings = true;
  int clicks = 0;
  for (const auto& j : Play(options, 1500)) {
    clicks += j["event"] == "sound" && j["clip"] == "click" ? 1 : 0;
  }
  EXPECT_GT(clicks, 0) << "told, it presses the gear and the switches too";
}

}  // namespace
