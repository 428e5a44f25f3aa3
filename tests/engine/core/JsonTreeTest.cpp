/*
 * Checks the engine's JSON reader against nlohmann::json, and its own limits and lookups without
 * it. Texts that should read are parsed by both and the two trees walked side by side; texts that
 * should fail must throw a JsonSyntaxError with the right line, column and reason, and be refused
 * by the library too. Further tests cover the nesting limit, a NUL byte in the text, lookups that
 * find nothing, and values that outlive a move of their tree. Each parse goes through one small
 * helper that supplies the default depth limit.
 */
#include "engine/core/JsonTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"

namespace {

// The outermost value counts as depth 0, so a value at depth 64 still reads and one at 65 is
// refused. The Nesting cases rest on this number and must change with it.
constexpr int kDepth = 64;

ml::JsonTree Parse(const std::string& text, int depth = kDepth) {
  return ml::JsonTree::Parse(text, depth);
}

// The content was read with the general-purpose library before this tree: every file
// must read the same (kinds, values to the bit, member order, the last of a duplicate
// key), and a value shown in a message must look the same.
struct SameCase {
  const char* name;
  std::string text;
};

class ReadsAsBefore : public ::testing::TestWithParam<SameCase> {};

// Compares kinds first, then the value, then goes down into the children. It returns void because
// the ASSERT macros need that; a failed one leaves only the current call, so sibling values are
// still compared. The path in "where" grows on the way down, such as "/n/1/k", and names the spot
// in a failure.
void ExpectSame(ml::JsonValue ours, const nlohmann::json& theirs, const std::string& where) {
  ASSERT_EQ(ours.IsNull(), theirs.is_null()) << where;
  ASSERT_EQ(ours.IsBool(), theirs.is_boolean()) << where;
  // The library counts unsigned whole numbers as integers too, so 18446744073709551615 must be an
  // integer here, while 18446744073709551616 no longer fits and must be a float on both sides.
  ASSERT_EQ(ours.IsInteger(), theirs.is_number_integer()) << where;
  ASSERT_EQ(ours.IsFloat(), theirs.is_number_float()) << where;
  ASSERT_EQ(ours.IsString(), theirs.is_string()) << where;
  ASSERT_EQ(ours.IsArray(), theirs.is_array()) << where;
  ASSERT_EQ(ours.IsObject(), theirs.is_object()) << where;
  if (ours.IsBool()) {
    EXPECT_EQ(ours.AsBool(), theirs.get<bool>()) << where;
  }
  if (ours.IsInteger()) {
    // For 18446744073709551615 the library's conversion to a signed type wraps to -1, and ours
    // must give the same.
    EXPECT_EQ(ours.AsInt64(), theirs.get<long long>()) << where;
  }
  if (ours.IsNumber()) {
    const double a = ours.AsDouble(), b = theirs.get<double>();
    // Compares bytes because == would take -0.0 and 0.0 for equal. Whole numbers pass through here
    // as well, read as doubles.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << where << ": " << a << " vs " << b;
  }
  if (ours.IsString()) {
    EXPECT_EQ(ours.AsString(), theirs.get<std::string>()) << where;
  }
  if (!ours.IsStructured()) return;
  ASSERT_EQ(ours.Size(), theirs.size()) << where;
  size_t i = 0;
  // The library keeps members sorted by key, so {"b": 1, "a": 2} is visited with "a" first, and
  // KeyAt(0) must be "a".
  for (auto it = theirs.begin(); it != theirs.end(); ++it, ++i) {
    if (ours.IsObject()) {
      ASSERT_EQ(ours.KeyAt(i), it.key()) << where;  // visited in the same order
      ExpectSame(ours[it.key()], it.value(), where + "/" + it.key());
    }
    // Runs for objects as well: a member must be the same by position as by key. Each object level
    // therefore doubles the work below it, so texts with deeply nested objects would be slow here.
    ExpectSame(ours[i], it.value(), where + "/" + std::to_string(i));
  }
}

TEST_P(ReadsAsBefore, KindsValuesOrderAndTheMessagesShownOfThem) {
  const ml::JsonTree tree = Parse(GetParam().text);
  // The last two arguments let the library throw on a fault and skip comments; without the latter
  // it would refuse the case with comments.
  const nlohmann::json theirs = nlohmann::json::parse(GetParam().text, nullptr, true, true);
  ExpectSame(tree.root(), theirs, "");
  EXPECT_EQ(tree.root().Dump(), theirs.dump());
}

INSTANTIATE_TEST_SUITE_P(
    JsonTree, ReadsAsBefore,
    ::testing::Values(
        SameCase{"scalars", R"([null, true, false, "", 0, -0, 1, -1])"},
        SameCase{"wholeNumbersAtTheEdges",
                 "[2147483647, -2147483648, 9223372036854775807, -9223372036854775808, "
                 "18446744073709551615, 18446744073709551616, -9223372036854775809]"},
        SameCase{"fractionsAndExponents",
                 "[0.1, 1.0, -0.0, 1.5, 3.14159265358979, 1e5, 1E+2, 2.5e-3, 1e15, 1e16, "
                 "123456789012345.6, 1e-4, 1e-5, 0.00012, 5e-324, 1e-400, "
                 "1.7976931348623157e308, 0.30000000000000004, 100.0, 1e21, 12e-1]"},
        SameCase{"membersSortedByKey", R"({"b": 1, "a": 2, "ab": 3, "B": 4, "": 5, "é": 6})"},
        SameCase{"duplicateKeysKeepTheLast",
                 R"({"x": 1, "y": [1], "x": {"deep": true}, "y": 2, "x": "last"})"},
        SameCase{"manyMembersWithDuplicates",
                 R"({"q":1,"w":2,"e":3,"r":4,"t":5,"y":6,"u":7,"i":8,"o":9,"p":10,"a":11,
                     "s":12,"d":13,"f":14,"g":15,"h":16,"j":17,"k":18,"l":19,"q":20,"a":21})"},
        SameCase{"escapes", R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u4e2d", "\ud83d\ude00",
                                "a\u0000b", "\u001f"])"},
        SameCase{"utf8AsWritten", "[\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBF\xBF\"]"},
        SameCase{"commentsWhereSpaceMayBe",
                 "// head\n{ /* a */ \"a\" /* b */ : // c\r 1 /**/, \"b\":[ /* */ ]}// end"},
        SameCase{"nestingAndEmpties",
                 R"({"o": {}, "a": [], "n": [[[]], {"k": [{"k": {}}]}], "s": " "})"},
        SameCase{"scalarRoot", "  \"alone\"  "}, SameCase{"emptyObjectRoot", "{}"},
        SameCase{"emptyArrayRoot", "[]"}),
    testcase::ByName());

// Broken texts: the place of the fault and why, as a message names them.
struct BrokenCase {
  const char* name;
  std::string text;
  // Line and column count from 1, and the column counts bytes: in "[1, 2" the fault lies just past
  // the end, at column 6. For a bad UTF-8 sequence it is the byte that cannot stand there, so ED
  // A0 starting at column 3 is reported at 4.
  int line;
  int column;
  const char* reason;
};

class NamesTheFault : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(NamesTheFault, ByLineColumnAndReason) {
  const BrokenCase& c = GetParam();
  try {
    Parse(c.text);
    // Reached only when no exception came. It ends the test, so the library is not asked about
    // that text.
    FAIL() << "parsed";
  } catch (const ml::JsonSyntaxError& e) {
    EXPECT_EQ(e.line(), c.line) << e.what();
    EXPECT_EQ(e.column(), c.column) << e.what();
    // Looks for a part of the message, so its wording may change around the reason.
    EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    // Keeps plain syntax faults apart from the depth refusal, which uses the same exception type.
    EXPECT_FALSE(e.tooDeep());
  }
  // The library refused every one of them too.
  EXPECT_FALSE(nlohmann::json::accept(c.text, true));
}

INSTANTIATE_TEST_SUITE_P(
    JsonTree, NamesTheFault,
    ::testing::Values(
        BrokenCase{"empty", "", 1, 1, "ends where a value should be"},
        BrokenCase{"onlyAComment", "// nothing\n", 2, 1, "ends where a value should be"},
        BrokenCase{"unclosedArray", "[1, 2", 1, 6, "expected ',' or ']'"},
        BrokenCase{"unclosedObject", "{\n  \"a\": 1\n", 3, 1, "expected ',' or '}'"},
        BrokenCase{"trailingComma", "[1, 2,]", 1, 7, "expected a value"},
        BrokenCase{"bareKey", "{frame: 1}", 1, 2, "member's key in double quotes"},
        BrokenCase{"noColon", "{\"a\" 1}", 1, 6, "expected ':'"},
        BrokenCase{"textAfter", "{} {}", 1, 4, "end of the text"},
        BrokenCase{"leadingZero", "[01]", 1, 3, "expected ',' or ']'"},
        BrokenCase{"bareMinus", "[-]", 1, 3, "digit"},
        BrokenCase{"noFraction", "[1.]", 1, 4, "decimal point"},
        BrokenCase{"noExponent", "[1e+]", 1, 5, "exponent"},
        BrokenCase{"tooLarge", "{\"frame\": 1e999}", 1, 11, "too large"},
        BrokenCase{"hexNumber", "[0x10]", 1, 3, "expected ',' or ']'"},
        BrokenCase{"misspeltLiteral", "[nul]", 1, 2, "expected a value"},
        BrokenCase{"singleQuotes", "['a']", 1, 2, "expected a value"},
        BrokenCase{"unclosedString", "[\"abc", 1, 6, "never closed"},
        BrokenCase{"rawNewlineInString", "[\"a\nb\"]", 1, 4, "control character"},
        BrokenCase{"unknownEscape", R"(["\x"])", 1, 4, "unknown escape"},
        BrokenCase{"shortUnicodeEscape", R"(["\u12"])", 1, 7, "hexadecimal"},
        BrokenCase{"loneLowSurrogate", R"(["\udc00"])", 1, 3, "low surrogate"},
        BrokenCase{"loneHighSurrogate", R"(["\ud800x"])", 1, 3, "high surrogate"},
        BrokenCase{"highSurrogateThenNoLow", R"(["\ud800\u0041"])", 1, 3, "high surrogate"},
        BrokenCase{"strayContinuationByte", "[\"\x80\"]", 1, 3, "not UTF-8"},
        BrokenCase{"overlongForm", "[\"\xC0\xAF\"]", 1, 3, "not UTF-8"},
        BrokenCase{"encodedSurrogate", "[\"\xED\xA0\x80\"]", 1, 4, "not UTF-8"},
        BrokenCase{"pastTheLastCodePoint", "[\"\xF4\x90\x80\x80\"]", 1, 4, "not UTF-8"},
        BrokenCase{"cutSequence", "[\"\xE4\xB8\"]", 1, 5, "not UTF-8"},
        BrokenCase{"unclosedComment", "[1 /* never", 1, 4, "comment is never closed"},
        BrokenCase{"lonelySlash", "[1 / 2]", 1, 4, "comment"},
        BrokenCase{"placeAfterLines", "{\n\"a\": [\n  1,\n  +2]}", 4, 3, "expected a value"}),
    testcase::ByName());

// Nesting: as deep as the limit reads, one deeper is refused as too deep, never by
// running out of stack however deep the text goes.
struct DepthCase {
  const char* name;
  std::string text;
  int limit;
  bool refused;
};

// Wraps the inner text in that many arrays: Nested(2, "1") gives [[1]]. With an empty inner text
// the innermost array is itself the deepest value, which is why 65 arrays fit a limit of 64 but a
// number fits only inside 64.
std::string Nested(int depth, const std::string& inner) {
  return std::string(static_cast<size_t>(depth), '[') + inner +
         std::string(static_cast<size_t>(depth), ']');
}

class Nesting : public ::testing::TestWithParam<DepthCase> {};

TEST_P(Nesting, IsRefusedOnlyPastTheLimit) {
  const DepthCase& c = GetParam();
  try {
    // The tree is also destroyed inside this block, so the case with 200000 levels tests tearing
    // down a deep tree as well as reading one.
    const ml::JsonTree tree = Parse(c.text, c.limit);
    EXPECT_FALSE(c.refused);
    // Holds for each case that is meant to read, since those all have an array at the root.
    EXPECT_TRUE(tree.root().IsArray());
  } catch (const ml::JsonSyntaxError& e) {
    EXPECT_TRUE(c.refused) << e.what();
    // The text of a million open brackets is also unclosed, so this checks that the depth is what
    // gets reported.
    EXPECT_TRUE(e.tooDeep()) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    JsonTree, Nesting,
    ::testing::Values(DepthCase{"containersAtTheLimit", Nested(65, ""), kDepth, false},
                      DepthCase{"aContainerPastIt", Nested(66, ""), kDepth, true},
                      DepthCase{"aNumberAtTheLimit", Nested(64, "1"), kDepth, false},
                      DepthCase{"aNumberPastIt", Nested(65, "1"), kDepth, true},
                      DepthCase{"objectsPastIt", std::string("{\"a\":") + Nested(64, "{}") + "}",
                                kDepth, true},
                      DepthCase{"unclosedAndVeryDeep", std::string(1000000, '['), kDepth, true},
                      DepthCase{"veryDeepUnderAHighLimit", Nested(200000, "[1]"), 1 << 20, false}),
    testcase::ByName());

// The library before took a NUL byte for the end of the text and read a file cut there;
// a NUL is no JSON, so such a file is refused, naming where.
TEST(JsonTree, ANulByteAfterTheValueIsRefused) {
  try {
    // The length is given because a string built from the bare literal would stop at the NUL. The
    // object takes 8 bytes, the NUL is the ninth, and 4 more follow, 13 in all.
    Parse(std::string("{\"a\": 1}\0{\"b\"", 13));
    FAIL() << "parsed";
  } catch (const ml::JsonSyntaxError& e) {
    EXPECT_EQ(e.column(), 9) << e.what();
  }
}

TEST(JsonTree, LooksUpMembersAndItemsAndTellsMissingOnes) {
  std::string text = "{";
  // Keys are written from k99 down to k0, so the text is not in sorted order. The k7 added after
  // the loop repeats a key, so 100 numbered keys and "list" make 101 members.
  for (int i = 99; i >= 0; --i)
    text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  text += "\"k7\": \"again\", \"list\": [10, [20], {\"k\": 30}]}";
  const ml::JsonTree tree = Parse(text);
  const ml::JsonValue root = tree.root();
  ASSERT_EQ(root.Size(), 101u);
  EXPECT_EQ(root["k0"].AsInt64(), 0);
  EXPECT_EQ(root["k99"].AsInt64(), 99);
  EXPECT_EQ(root["k7"].AsString(), "again");
  EXPECT_EQ(root["list"][1][0].AsInt64(), 20);
  EXPECT_EQ(root["list"][2]["k"].AsInt64(), 30);
  EXPECT_TRUE(root["k100"].IsNull());
  EXPECT_FALSE(root.Contains("k100"));
  // "k" is the beginning of a hundred keys but not a key itself, so a lookup that matched only a
  // prefix would show here.
  EXPECT_FALSE(root.Contains("k"));
  // Keys are looked up in objects only; anything else holds none.
  EXPECT_FALSE(root["list"].Contains("k"));
  // Asking a non-object for a key gives a null value instead of failing, so a chain of lookups can
  // run past the point where something is missing.
  EXPECT_TRUE(root["list"]["k"].IsNull());
  EXPECT_TRUE(root["k1"]["k1"]["k1"].IsNull());
  EXPECT_EQ(root["k1"].Size(), 0u);
}

TEST(JsonTree, ValuesStayValidWhenTheTreeMoves) {
  ml::JsonTree tree = Parse(R"({"name": "Gate", "position": [0, 1.5, 2]})");
  const ml::JsonValue root = tree.root();
  std::vector<ml::JsonTree> kept;
  // The root was taken before this move. The vector then grows with no space reserved, so the tree
  // moves again several times before the root is read.
  kept.push_back(std::move(tree));
  for (int i = 0; i < 100; ++i) kept.push_back(Parse("[" + std::to_string(i) + "]"));
  EXPECT_EQ(root["name"].AsString(), "Gate");
  EXPECT_EQ(root["position"][1].AsDouble(), 1.5);
  EXPECT_EQ(kept[0].root()["position"].Dump(), "[0,1.5,2]");
}

}  // namespace
