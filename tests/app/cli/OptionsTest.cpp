/*
 * Checks how a command line becomes either a set of options or a one-line error, and that the help
 * text names the flags. Parse builds the argument array a program's main would get and passes it
 * to app::ParseOptions; the tests then read the result, whose error is empty on success. They
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Options.h"

namespace {

// The program's name goes in front because the first argument is not read as a flag; without it a
// case's own first flag would take that place.
app::ParseResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "morphlane");
  return app::ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, ReadsEveryKindOfFlag) {
  // Covers a value given as the next argument and one joined with "=", as well as flags without a
  // value.
  const auto r = Parse({"--headless", "--frames", "600", "--trace=-", "--seed", "42", "--level",
                        "3", "--scene", "LoopDemo", "--editor", "--android", "--prefs", "p.json"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 600);
  EXPECT_EQ(r.options.trace, "-");
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.level, 3);
  EXPECT_EQ(r.options.scene, "LoopDemo");
  EXPECT_TRUE(r.options.editor && r.options.android);
  EXPECT_EQ(r.options.prefs, "p.json");
}

TEST(Options, DefaultsPlayTheGameInAWindow) {
  const auto r = Parse({});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.scene, "Game");
  // -1 is only the default for no limit given: a negative count typed by the user is refused, as
  // the "-5" case below shows.
  EXPECT_EQ(r.options.frames, -1);
  EXPECT_FALSE(r.options.level.has_value());
}

TEST(Options, WrongInputGetsOneLineNamingTheFlag) {
  struct Case {
    std::vector<const char*> args;
    const char* expected;
  };
  // Each expected text is a part of the message, not all of it. "1x" shows that a number with
  // trailing characters is refused, and 99999999999 that one too big for a 32-bit int is.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown flag --bogus"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "bad value for --frames: \"ten\""},
      {{"--frames", "-5"}, "bad value for --frames"},
      {{"--level", "99999999999"}, "bad value for --level"},
      {{"--seed", "1x"}, "bad value for --seed"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--screenshot", "a.png"}, "--screenshot needs --at-frame"},
      {{"--at-frame", "3"}, "--at-frame goes with --screenshot"},
      {{"--autoplay", "--script", "in.jsonl"}, "choose one of --autoplay and --script"},
      {{"--monkey", "0"}, "bad value for --monkey"},
      {{"--monkey", "100", "--autoplay"}, "choose one of --autoplay, --script and --monkey"},
      {{"--script", "in.jsonl", "--record", "in.jsonl"}, "--record would overwrite the --script"},
  };
  for (const Case& c : cases) {
    const auto r = Parse(c.args);
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.args[0] << ": " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(Options, HelpListsEveryFlag) {
  const std::string usage = app::UsageText();
  for (const char* flag : {"--headless", "--autoplay", "--script", "--trace", "--scene", "--seed",
                           "--prefs", "--level", "--frames", "--editor", "--android",
                           "--screenshot", "--at-frame", "--monkey", "--record", "--help"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
