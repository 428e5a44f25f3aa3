/*
 * Pins down the text format of stored preferences in both directions. ParsePreferences sorts
 * trouble into two levels: a value that is not a 32-bit whole number is dropped by key while its
 * neighbours survive, and a text that is not one JSON object yields an error and no values.
 * FormatPreferences writes text that parses back to the same values, as long as the keys are valid
 * UTF-8. Two parameterised suites feed the bad inputs, one per level.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/services/PreferencesFormat.h"
#include "tests/support/CaseName.h"

namespace {

using ml::ParsePreferences;

TEST(PreferencesFormat, KeepsEveryThirtyTwoBitWholeNumber) {
  const auto parsed =
      ParsePreferences(R"({"LevelN": 12, "low": -2147483648, "high": 2147483647, "zero": 0})");
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.dropped.empty());
  EXPECT_EQ(parsed.values,
            (ml::PreferenceValues{
                {"LevelN", 12}, {"low", -2147483648}, {"high", 2147483647}, {"zero", 0}}));
}

struct BadValue {
  const char* name;
  const char* json;
  // Fragment the drop reason must contain. It can differ from json because the reason shows the
  // parsed value written out again.
  const char* shown;
  friend void PrintTo(const BadValue& c, std::ostream* os) { *os << c.json; }
};

class PreferencesBadValue : public ::testing::TestWithParam<BadValue> {};

// The bad value is spliced between two good ones, so stopping at it would lose HapticEnabled and
// discarding the whole object would lose both.
TEST_P(PreferencesBadValue, IsDroppedByKeyAndTheOthersKept) {
  const std::string text = std::string(R"({"SoundEnabled": 0, "LevelN": )") + GetParam().json +
                           R"(, "HapticEnabled": 1})";
  const auto parsed = ParsePreferences(text);
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.values, (ml::PreferenceValues{{"SoundEnabled", 0}, {"HapticEnabled", 1}}));
  ASSERT_EQ(parsed.dropped.size(), 1u);
  EXPECT_EQ(parsed.dropped[0].key, "LevelN");
  EXPECT_NE(parsed.dropped[0].reason.find(GetParam().shown), std::string::npos)
      << parsed.dropped[0].reason;
}

// The type decides as well as the size: 3.0 is dropped although it equals a whole number.
// 18446744073709551616 is 2^64, one past the unsigned 64-bit range, so the JSON library holds it
// as a double and the reason shows 1.8446744073709552e+19.
INSTANTIATE_TEST_SUITE_P(
    Values, PreferencesBadValue,
    ::testing::Values(BadValue{"QuotedNumber", R"("3")", R"("3")"},
                      BadValue{"Fraction", "1.5", "1.5"}, BadValue{"WholeFraction", "3.0", "3.0"},
                      BadValue{"AboveInt32", "2147483648", "2147483648"},
                      BadValue{"BelowInt32", "-2147483649", "-2147483649"},
                      BadValue{"AboveUint64", "18446744073709551616", "1.8446744073709552e+19"},
                      BadValue{"True", "true", "true"}, BadValue{"Null", "null", "null"},
                      BadValue{"List", "[1]", "[1]"},
                      BadValue{"Object", R"({"a": 1})", R"({"a":1})"}),
    testcase::ByName());

struct BadText {
  const char* name;
  const char* text;
  friend void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }
};

class PreferencesBadText : public ::testing::TestWithParam<BadText> {};

TEST_P(PreferencesBadText, IsUnusableAsAWhole) {
  const auto parsed = ParsePreferences(GetParam().text);
  EXPECT_NE(parsed.error, "");
  EXPECT_TRUE(parsed.values.empty());
}

// Some of these are valid JSON, such as 7 and null, but not an object.
INSTANTIATE_TEST_SUITE_P(
    Texts, PreferencesBadText,
    ::testing::Values(
        BadText{"Empty", ""}, BadText{"Blank", "   "}, BadText{"Unclosed", "{"},
        BadText{"TrailingComma", R"({"LevelN": 3,})"}, BadText{"List", "[1, 2]"},
        BadText{"Number", "7"}, BadText{"String", R"("LevelN")"}, BadText{"Null", "null"},
        BadText{"TwoObjects", "{} {}"}, BadText{"KeyNotUtf8", "{\"Level\xff\": 1}"},
        // too large even for a double: refused, not thrown
        BadText{"HugeNumber", R"({"LevelN": 5e888888888})"},
        BadText{
            "DeepNesting",
            R"({"LevelN": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})"}),
    testcase::ByName());

// The word oops stands on the third line of the text. The JSON library's own exception prefix must
// not leak into the message.
TEST(PreferencesFormat, ParseErrorSaysWhere) {
  const auto parsed = ParsePreferences("{\n  \"LevelN\": 3,\n  oops\n}");
  EXPECT_NE(parsed.error.find("line 3"), std::string::npos) << parsed.error;
  EXPECT_EQ(parsed.error.find("json.exception"), std::string::npos) << parsed.error;
}

TEST(PreferencesFormat, FormattedTextReadsBackTheSame) {
  const ml::PreferenceValues values{{"LevelN", 41},
                                    {"min", std::numeric_limits<int32_t>::min()},
                                    {"max", std::numeric_limits<int32_t>::max()},
                                    {"with \"quotes\" and \\ and \xc3\xa9", -7},
                                    {"", 5}};
  const auto parsed = ParsePreferences(ml::FormatPreferences(values));
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.values, values);
}

// Keys come out in byte order, so broken precedes tab although it was given last. The stray byte
// 0xff becomes the UTF-8 replacement character, ef bf bd, so that key does not survive a round
// trip.
TEST(PreferencesFormat, TextIsIndentedByTwoWithKeysEscaped) {
  const ml::PreferenceValues values{
      {"HapticEnabled", 1}, {"LevelN", -4}, {"tab\there \"q\" \\", 2}, {"broken \xff", 3}};
  const std::string expected =
      "{\n"
      "  \"HapticEnabled\": 1,\n"
      "  \"LevelN\": -4,\n"
      "  \"broken \xef\xbf\xbd\": 3,\n"
      "  \"tab\\there \\\"q\\\" \\\\\": 2\n"
      "}\n";
  EXPECT_EQ(ml::FormatPreferences(values), expected);
  EXPECT_EQ(ml::FormatPreferences({}), "{}\n");
}

TEST(PreferencesFormat, FormattingIntoABufferWithRoomKeepsIt) {
  const ml::PreferenceValues values{{"LevelN", 41}, {"SoundEnabled", 1}};
  std::string text = "left over from an earlier save";
  text.reserve(ml::FormattedRoom(values));
  // Taken after reserve, which may move the buffer. An unchanged address afterwards shows that
  // formatting did not reallocate.
  const char* room = text.data();
  ml::FormatPreferences(values, text);
  EXPECT_EQ(text, ml::FormatPreferences(values));
  EXPECT_EQ(text.data(), room);
}

TEST(PreferencesFormat, NoValuesIsAnEmptyObject) {
  const auto parsed = ParsePreferences(ml::FormatPreferences({}));
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.values.empty());
}

}  // namespace
