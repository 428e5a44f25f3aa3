/*
 * Checks the listed easing curves at both ends, a quarter and the middle, and with input outside 0
 * to 1.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace {

struct EaseCase {
  ml::Ease ease;
  const char* name;
  float atQuarter;
  float atHalf;
};

TEST(Ease, EachCurveStartsAtZeroEndsAtOneAndHasItsShapeBetween) {
  const EaseCase cases[] = {
      {ml::Ease::Linear, "Linear", 0.25f, 0.5f},
      {ml::Ease::InQuad, "InQuad", 0.0625f, 0.25f},
      {ml::Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},
      {ml::Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
      {ml::Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
      {ml::Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
      {ml::Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The ends are compared exactly because a tween has to land on its target without a rounding
    // residue.
    EXPECT_EQ(ml::ApplyEase(c.ease, 0.0f), 0.0f);
    EXPECT_NEAR(ml::ApplyEase(c.ease, 0.25f), c.atQuarter, 1e-5f);
    EXPECT_NEAR(ml::ApplyEase(c.ease, 0.5f), c.atHalf, 1e-5f);
    EXPECT_EQ(ml::ApplyEase(c.ease, 1.0f), 1.0f);
    // In-out curves mirror around the middle.
    if (c.ease == ml::Ease::InOutQuad || c.ease == ml::Ease::InOutSine) {
      // InOutSine gives 0.1464466 at a quarter, so 0.8535534 is expected at three quarters.
      EXPECT_NEAR(ml::ApplyEase(c.ease, 0.75f), 1.0f - c.atQuarter, 1e-5f);
    }
    // Input outside the range clamps, so a step past the end cannot overshoot the target.
    EXPECT_EQ(ml::ApplyEase(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(ml::ApplyEase(c.ease, 1.5f), 1.0f);
  }
}

}  // namespace
