#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_map>

#include <stb/stb_image.h>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  // The share (0..1) of pixels in the rectangle [x0, x1) x [y0, y1) (fractions of the
  // picture) that pass the test, with colours in 0..1.
  float Share(float x0, float y0, float x1, float y1,
              const std::function<bool(float r, float g, float b)>& test) const {
    int hits = 0, total = 0;
    for (int y = static_cast<int>(y0 * static_cast<float>(height));
         y < static_cast<int>(y1 * static_cast<float>(height)); ++y) {
      for (int x = static_cast<int>(x0 * static_cast<float>(width));
           x < static_cast<int>(x1 * static_cast<float>(width)); ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        hits += test(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f) ? 1 : 0;
        ++total;
      }
    }
    return total ? static_cast<float>(hits) / static_cast<float>(total) : 0.0f;
  }
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RenderScreenshot : public ::testing::Test {
 protected:
  // Runs the demo in a virtual X display and reads its frame 90 back.
  static void SetUpTestSuite() {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) return;
    const std::filesystem::path dir = ML_SHOT_DIR;
    const std::filesystem::path shot = dir / "render-demo.png";
    const std::filesystem::path log = dir / "render-demo.log";
    std::filesystem::remove(shot);
    // Mesa's software GL; no sound card; the leak checker is off for the windowed
    // process only, since SDL's D-Bus and Mesa's shader compiler keep memory to the end.
    const std::string command =
        "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
        "xvfb-run -a -s '-screen 0 1280x1024x24' '" ML_SHOT_EXE
        "' --scene RenderDemo --screenshot '" +
        shot.string() + "' --at-frame 90 > '" + log.string() + "' 2>&1";
    exitCode_ = std::system(command.c_str());
    output_ = ReadFile(log);
    int channels = 0;
    unsigned char* pixels =
        stbi_load(shot.string().c_str(), &picture_.width, &picture_.height, &channels, 3);
    if (pixels) {
      picture_.rgb.assign(pixels, pixels + picture_.width * picture_.height * 3);
      stbi_image_free(pixels);
    }
  }

  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) {
      if (std::getenv("CI")) FAIL() << "xvfb-run is missing (package xvfb)";
      GTEST_SKIP() << "xvfb-run is missing (package xvfb)";
    }
    ASSERT_EQ(exitCode_, 0) << output_;
    ASSERT_EQ(picture_.width, 540) << output_;
    ASSERT_EQ(picture_.height, 960);
  }

  static inline int exitCode_ = -1;
  static inline std::string output_;
  static inline Picture picture_;
};

TEST_F(RenderScreenshot, IsAFullPictureNotABlankScreen) {
  std::unordered_map<uint32_t, int> counts;
  for (size_t i = 0; i < picture_.rgb.size(); i += 3) {
    ++counts[(picture_.rgb[i] << 16) | (picture_.rgb[i + 1] << 8) | picture_.rgb[i + 2]];
  }
  int most = 0;
  for (const auto& [colour, count] : counts) most = std::max(most, count);
  EXPECT_GT(counts.size(), 2000u);
  EXPECT_LT(most, picture_.width * picture_.height / 4);
}

TEST_F(RenderScreenshot, TheFigureStandsInTheMiddleInItsColours) {
  // The shirt (blue) fills much of the figure's middle; the head above it is skin.
  const auto shirt = [](float r, float /*g*/, float b) {
    return b > 0.6f && r < 0.35f && b - r > 0.45f;
  };
  const auto skin = [](float r, float g, float b) {
    return r > 0.75f && g > 0.5f && g < 0.88f && b > 0.35f && b < 0.78f && r - b > 0.15f;
  };
  EXPECT_GT(picture_.Share(0.4f, 0.44f, 0.6f, 0.53f, shirt), 0.4f);
  EXPECT_GT(picture_.Share(0.45f, 0.375f, 0.55f, 0.415f, skin), 0.3f);
  // Beside the figure there is no shirt colour: the figure is where it should be.
  EXPECT_LT(picture_.Share(0.0f, 0.44f, 0.2f, 0.53f, shirt), 0.02f);
}

TEST_F(RenderScreenshot, SkyTrackAndButtonAreThere) {
  const auto sky = [](float r, float /*g*/, float b) { return b > 0.8f && b > r + 0.1f; };
  const auto green = [](float r, float g, float b) { return g > r + 0.2f && g > b + 0.2f; };
  const auto white = [](float r, float g, float b) { return r > 0.92f && g > 0.92f && b > 0.92f; };
  EXPECT_GT(picture_.Share(0.0f, 0.1f, 0.3f, 0.12f, sky), 0.8f);
  EXPECT_GT(picture_.Share(0.3f, 0.89f, 0.7f, 0.94f, green), 0.4f);     // the PLAY button
  EXPECT_GT(picture_.Share(0.38f, 0.89f, 0.62f, 0.94f, white), 0.05f);  // its caption
  // The sun casts the figure's shadow onto the platform to its right.
  const auto shade = [](float r, float g, float b) { return r < 0.8f && g < 0.72f && b > 0.3f; };
  EXPECT_GT(picture_.Share(0.57f, 0.6f, 0.8f, 0.66f, shade), 0.05f);
}

TEST_F(RenderScreenshot, WorldCaptionsHideBehindWhatStandsInFrontOfThem) {
  // Two magenta signs by the brick wall: the one in front of it shows, the one behind it
  // shows only through the gaps between the bricks.
  const auto magenta = [](float r, float g, float b) { return r > 0.8f && g < 0.25f && b > 0.8f; };
  EXPECT_GT(picture_.Share(0.385f, 0.204f, 0.43f, 0.218f, magenta), 0.15f);
  EXPECT_LT(picture_.Share(0.565f, 0.2f, 0.615f, 0.222f, magenta), 0.04f);
}

}  // namespace
