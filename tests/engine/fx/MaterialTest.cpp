/*
 * Checks materials in memory and as files: blending two of them, cloning one, and loading them
 * from JSON with errors that name the place. The blending cases are driven by a table of t and the
 * share expected from it. The file tests write small JSON files into a temporary folder of their
 * own, load them through a content library and remove the folder afterwards.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/assets/ContentLibrary.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/Material.h"
#include "tests/support/CaseName.h"

namespace {

// Sets the colours and numbers only; the unlit and transparent flags and the name stay as they
// were, so tests set those separately.
void SetLook(ml::Material& m, glm::vec4 color, glm::vec3 emissionColor, float emission,
             float metallic, float smoothness) {
  m.color = color;
  m.emissionColor = emissionColor;
  m.emission = emission;
  m.metallic = metallic;
  m.smoothness = smoothness;
}

// The two differ only when t is outside 0 to 1: t = -3 expects 0 and t = 7 expects 1.
struct LerpCase {
  float t;
  float expected;  // share of the way from a to b
  // GoogleTest finds this function by the argument's type and uses it to print the case in its
  // messages.
  friend void PrintTo(const LerpCase& c, std::ostream* os) { *os << "t " << c.t; }
};

class MaterialLerp : public testing::TestWithParam<LerpCase> {};

TEST_P(MaterialLerp, InterpolatesColoursAndNumbersWithClampedT) {
  ml::Material a, b;
  // The ends differ in every value checked below, some rising and some falling. With k = 0.25,
  // alpha goes from 1 towards 0.5 and gives 0.875, and smoothness gives 0.2 + 0.15 = 0.35.
  SetLook(a, {1, 0, 0, 1}, {0, 0, 0}, 0, 0, 0.2f);
  SetLook(b, {0, 1, 0.5f, 0.5f}, {1, 1, 0}, 2, 1, 0.8f);
  ml::Material out;
  ml::Material::Lerp(a, b, GetParam().t, out);
  const float k = GetParam().expected;
  EXPECT_NEAR(out.color.x, 1 - k, 1e-6);
  EXPECT_NEAR(out.color.y, k, 1e-6);
  EXPECT_NEAR(out.color.z, 0.5f * k, 1e-6);
  EXPECT_NEAR(out.color.w, 1 - 0.5f * k, 1e-6);
  EXPECT_NEAR(out.emissionColor.x, k, 1e-6);
  EXPECT_NEAR(out.emission, 2 * k, 1e-6);
  EXPECT_NEAR(out.metallic, k, 1e-6);
  EXPECT_NEAR(out.smoothness, 0.2f + 0.6f * k, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Ts, MaterialLerp,
                         testing::Values(LerpCase{0, 0}, LerpCase{0.5f, 0.5f}, LerpCase{1, 1},
                                         LerpCase{-3, 0}, LerpCase{7, 1}, LerpCase{0.25f, 0.25f}),
                         [](const testing::TestParamInfo<LerpCase>& lerp) {
                           // A stream prints 0.5 in its short form, where std::to_string would
                           // give 0.500000. Test names may not hold a dot or a minus sign, so the
                           // text goes through NamePart.
                           std::ostringstream name;
                           name << "T" << lerp.param.t;  // "T0.5", "T-3"
                           return testcase::NamePart(name.str());
                         });

TEST(Material, LerpKeepsTheTargetsFlagsAndMayWriteIntoAnEnd) {
  ml::Material a, b;
  SetLook(a, {0, 0, 0, 1}, {}, 0, 0, 0);
  SetLook(b, {1, 1, 1, 1}, {}, 0, 0, 1);
  b.unlit = true;
  b.transparent = true;
  // The output is also the first input, so each value must be read from it before it is
  // overwritten. Both flags are true in b and false in a, so copying either from b would be
  // noticed.
  ml::Material::Lerp(a, b, 0.5f, a);  // a flash writes into the renderer's own copy
  EXPECT_FLOAT_EQ(a.color.x, 0.5f);
  EXPECT_FLOAT_EQ(a.smoothness, 0.5f);
  EXPECT_FALSE(a.unlit);
  EXPECT_FALSE(a.transparent);
}

TEST(Material, CloneIsAnIndependentCopyOfEveryValue) {
  ml::Material original;
  SetLook(original, {0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f}, 1.5f, 0.3f, 0.9f);
  original.unlit = true;
  original.transparent = true;
  original.SetName("Skin");
  auto copy = original.Clone();
  EXPECT_EQ(copy->name(), "Skin");
  EXPECT_EQ(copy->color, original.color);
  EXPECT_EQ(copy->emissionColor, original.emissionColor);
  EXPECT_EQ(copy->emission, original.emission);
  EXPECT_EQ(copy->metallic, original.metallic);
  EXPECT_EQ(copy->smoothness, original.smoothness);
  EXPECT_TRUE(copy->unlit);
  EXPECT_TRUE(copy->transparent);
  // Changing the copy after the comparison shows that the two share no colour storage.
  copy->color.x = 1.0f;
  EXPECT_FLOAT_EQ(original.color.x, 0.1f);
}

class MaterialFiles : public testing::Test {
 protected:
  void SetUp() override {
    ml::RegisterFxTypes();
    // The test's name is part of the path, so tests of this fixture running at once in separate
    // processes do not delete each other's files.
    root_ = std::filesystem::temp_directory_path() /
            ("ml_material_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    // Opening a file for writing does not create missing folders, so the subfolder has to exist
    // before Write is called.
    std::filesystem::create_directories(root_ / "materials");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void Write(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is closed at the end of this statement and the text is on
    // file before a library reads it.
    std::ofstream(root_ / path) << text;
  }
  std::filesystem::path root_;
};

TEST_F(MaterialFiles, LoadsAuthoredValues) {
  Write("materials/red.json",
        R"({"type": "Material", "color": [1, 0, 0, 1], "emissionColor": [1, 0.2, 0],
            "emission": 0.5, "smoothness": 0.1, "unlit": true})");
  ml::ContentLibrary library(root_);
  const auto& red = library.Load<ml::Material>("materials/red.json");
  EXPECT_EQ(red.color, glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(red.emission, 0.5f);
  EXPECT_FLOAT_EQ(red.smoothness, 0.1f);
  EXPECT_TRUE(red.unlit);
  EXPECT_FALSE(red.transparent);
  // The JSON gives no name; it comes from the file's name without folder and extension.
  EXPECT_EQ(red.name(), "red");
}

TEST_F(MaterialFiles, BadValuesNameTheFileAndField) {
  struct Case {
    const char* json;
    const char* jsonPath;
  };
  // Each text holds one fault. A bad component is reported by its index, so -1 in second place
  // gives /color/1, while a wrong number of components is reported for the array as a whole. The
  // last case is a key that the type does not have.
  const Case cases[] = {
      {R"({"type": "Material", "smoothness": 1.5})", "/smoothness"},
      {R"({"type": "Material", "metallic": -0.1})", "/metallic"},
      {R"({"type": "Material", "color": [1, -1, 0, 1]})", "/color/1"},
      {R"({"type": "Material", "color": [1, 0, 0]})", "/color"},
      {R"({"type": "Material", "shine": 1})", "/shine"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each case has its own file and a new library, so the file named in the error can only be
    // that of the current case.
    const std::string path = "materials/bad" + std::to_string(i) + ".json";
    Write(path, cases[i].json);
    ml::ContentLibrary library(root_);
    try {
      library.Load<ml::Material>(path);
      ADD_FAILURE() << cases[i].json << " loaded";
    } catch (const ml::ContentError& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_EQ(e.jsonPath(), cases[i].jsonPath) << e.what();
    }
  }
}

}  // namespace
