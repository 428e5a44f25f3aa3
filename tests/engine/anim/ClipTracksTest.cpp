// A clip's curves as sampled: each curve reads its own keys, whatever the curves beside it
// hold, and a key's own value gives the very quaternion the pose would get by turning it.
#include <cstring>

#include "engine/core/Transform.h"
#include "tests/engine/anim/AnimFixture.h"

namespace animtest {
namespace {

bool SameBits(const glm::quat& a, const glm::quat& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class ClipTracksTest : public AnimTest {
 protected:
  // Curves of one, three and two keys side by side, so that each one's keys lie after
  // another's; the step curve comes last.
  const ml::ClipTracks& Tracks() {
    Write("clips/mixed.json", R"({ "type": "AnimationClip", "length": 2, "curves": [
        { "path": "Body", "property": "Scale", "keys": [ { "time": 0.5, "value": [2, 2, 2] } ] },
        { "path": "Body", "property": "Rotation", "interpolation": "Smooth", "keys": [
            { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 90, 0] },
            { "time": 2, "value": [30, 90, 10] } ] },
        { "path": "Arm", "property": "Position", "interpolation": "Step", "keys": [
            { "time": 0.5, "value": [1, 0, 0] }, { "time": 1.5, "value": [5, 0, 0] } ] } ] })");
    return library_->Load<ml::AnimationClip>("clips/mixed.json").tracks();
  }
};

TEST_F(ClipTracksTest, EachCurveReadsItsOwnKeys) {
  struct Case {
    size_t track;
    float time;
    glm::vec3 value;
  };
  const Case cases[] = {
      {0, 0.0f, {2, 2, 2}},          // a single key holds before it
      {0, 2.0f, {2, 2, 2}},          // and after it
      {1, -1.0f, {0, 0, 0}},         // before the first key
      {1, 0.5f, {0, 45, 0}},         // halfway, where smoothing is even
      {1, 0.25f, {0, 14.0625f, 0}},  // a quarter: 0.25² · (3 − 0.5) of the way
      {1, 1.0f, {0, 90, 0}},         // exactly on the middle key
      {1, 1.5f, {15, 90, 5}},        // between the last two
      {1, 9.0f, {30, 90, 10}},       // past the last key
      {2, 0.0f, {1, 0, 0}},          // a step curve before its first key
      {2, 1.49f, {1, 0, 0}},         // holds a key until the next one
      {2, 1.5f, {5, 0, 0}},          // and jumps on it
  };
  const ml::ClipTracks& tracks = Tracks();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "track " << c.track << " at " << c.time);
    const glm::vec3 v = tracks.Value(c.track, c.time);
    EXPECT_NEAR(v.x, c.value.x, 1e-4f);
    EXPECT_NEAR(v.y, c.value.y, 1e-4f);
    EXPECT_NEAR(v.z, c.value.z, 1e-4f);
  }
}

TEST_F(ClipTracksTest, DifferencesAreFromTheFirstKey) {
  const ml::ClipTracks& tracks = Tracks();
  EXPECT_EQ(tracks.Delta(0, 1.0f), glm::vec3(0.0f));  // a held shape adds nothing
  EXPECT_EQ(tracks.Delta(2, 1.5f), glm::vec3(4, 0, 0));
  // The turn from the first key, put after the first key's own turn, gives the value's.
  const glm::quat turned = ml::EulerToQuat({0, 0, 0}) * tracks.RotationDelta(1, 1.0f);
  EXPECT_NEAR(glm::dot(turned, ml::EulerToQuat({0, 90, 0})), 1.0f, 1e-6f);
}

TEST_F(ClipTracksTest, TurnsAreThoseOfTheValuesToTheBit) {
  // On a key (the ends, a step) the turn is kept from loading; between keys it is worked
  // out anew: either way the bits are the turn of the value, so that a bone held on a
  // key and a bone passing it get the same pose.
  const ml::ClipTracks& tracks = Tracks();
  for (const float time : {-1.0f, 0.0f, 0.3f, 0.999f, 1.0f, 1.7f, 2.0f, 5.0f}) {
    SCOPED_TRACE(time);
    EXPECT_TRUE(SameBits(tracks.Rotation(1, time), ml::EulerToQuat(tracks.Value(1, time))));
  }
}

}  // namespace
}  // namespace animtest
