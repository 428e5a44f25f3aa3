// Where the bot steers, given what it sees ahead: a table of track moments.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/Autoplay.h"

namespace {

using Sighting = app::Autoplay::Sighting;

// The sign of the value alone decides whether the gate is worth taking, so a value of 0 would
// count as not worth it. The false marks a gate, where Enemy passes true.
Sighting Gate(float x, float z, int value) {
  return {{x, 0.0f, z}, value > 0, value, false};
}
Sighting Enemy(float x, float z, bool weaker) {
  return {{x, 0.0f, z}, weaker, weaker ? 10 : -10, true, 1.5f};
}

TEST(AutoplayAim, SteersToWhatIsWorthTakingAndAroundTheRest) {
  struct Case {
    const char* moment;
    std::vector<Sighting> ahead;
    float runnerX;
    // Empty when the bot should have no target at all, which differs from aiming at 0.
    std::optional<float> aim;
  };
  const std::vector<Case> cases = {
      {"a green gate on the left", {Gate(-1.8f, 10, 20), Gate(1.8f, 10, -15)}, 1.0f, -1.8f},
      {"a green gate on the right", {Gate(-1.8f, 10, -20), Gate(1.8f, 10, 15)}, -1.0f, 1.8f},
      {"two greens: the bigger", {Gate(-1.8f, 10, 10), Gate(1.8f, 10, 35)}, 0.0f, 1.8f},
      {"two reds: the smaller loss", {Gate(-1.8f, 10, -5), Gate(1.8f, 10, -25)}, 1.8f, -1.8f},
      {"the nearest pair first",
       {Gate(-1.8f, 20, 30), Gate(1.8f, 20, -5), Gate(-1.8f, 8, -5), Gate(1.8f, 8, 5)},
       0.0f,
       1.8f},
      {"a gate already passed is forgotten", {Gate(-1.8f, 2, 30)}, 0.0f, std::nullopt},
      {"a stronger enemy: the lane away from it", {Enemy(-2.0f, 10, false)}, -1.0f, 3.0f},
      {"a weaker enemy: straight into it", {Enemy(1.5f, 10, true)}, 0.0f, 1.5f},
      {"level with a stronger enemy: still beside it, not back across its lane",
       {Enemy(0.0f, 3.2f, false), Gate(1.95f, 13, -5), Gate(-1.95f, 13, -30)},
       -3.0f,
       -3.0f},
      {"a stronger enemy left behind: on to the next pair",
       {Enemy(0.0f, 1.0f, false), Gate(1.95f, 13, -5), Gate(-1.95f, 13, -30)},
       -3.0f,
       1.95f},
      {"nothing ahead", {}, 0.5f, std::nullopt},
  };
  for (const Case& c : cases) {
    // The runner stands at z 3 in each case. That puts the gate at z 2 and the enemy at z 1 behind
    // it, while the enemy at z 3.2 still counts as ahead.
    const std::optional<float> aim = app::Autoplay::AimFor(c.ahead, {c.runnerX, 0.0f, 3.0f});
    // Past this assert both are set or both are empty, so testing aim alone is enough before
    // reading *c.aim.
    ASSERT_EQ(aim.has_value(), c.aim.has_value()) << c.moment;
    if (aim) {
      EXPECT_FLOAT_EQ(*aim, *c.aim) << c.moment;
    }
  }
}

}  // namespace
