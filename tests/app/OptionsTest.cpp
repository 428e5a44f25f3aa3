/*
 * Checks how a command line turns into app::Options or into an error message. The tests pass
 * argument lists through Parse and read the ParseResult: those for good input first require an
 * empty error and then compare the option fields, while the table of wrong input looks for a piece
 * of text in the error. The last test holds the usage text against a list of flags. Nothing is run
 * or opened here; paths such as p.json are compared only as strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// The callers leave out the program name and Parse puts one in front, as argv[0] would hold it.
// The list is taken by value, so the insertion does not touch the caller's copy: in the table test
// c.args[0] is still the flag under test.
app::ParseResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "morphlane");
  return app::ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, ReadsEveryKindOfFlag) {
  // Both spellings of a value are mixed on purpose: --trace=- carries it after an equals sign, the
  // others in the next argument. A lone dash has to pass as a value, not as the start of a flag.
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

TEST(Options, ReadsHowTheBotPlaysAndWhereTheSoundGoes) {
  const auto r = Parse({"--headless", "--autoplay", "--bot-skill", "0.25", "--bot-settings",
                        "--audio-out", "level.wav"});
  ASSERT_EQ(r.error, "");
  EXPECT_FLOAT_EQ(r.options.botSkill, 0.25f);
  EXPECT_TRUE(r.options.botSettings);
  EXPECT_EQ(r.options.audioOut, "level.wav");
  EXPECT_FLOAT_EQ(Parse({}).options.botSkill, 1.0f) << "a sharp bot unless told";
  EXPECT_FALSE(Parse({}).options.botSettings) << "the settings are left alone unless told";
}

TEST(Options, DefaultsPlayTheGameInAWindow) {
  const auto r = Parse({});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.scene, "Game");
  EXPECT_EQ(r.options.frames, -1);
  // The level is optional, so "not given" stays apart from every number, 0 included.
  EXPECT_FALSE(r.options.level.has_value());
}

TEST(Options, WrongInputGetsOneLineNamingTheFlag) {
  struct Case {
    std::vector<const char*> args;
    // A piece of the message, not all of it: some rows stop before the part that quotes the value.
    const char* expected;
  };
  // Numbers must be read whole and in range: "1x" fails for its tail and 99999999999 is beyond a
  // 32-bit int. A list of picks fails when it has an empty name, a repeated one or four names. The
  // rows with two or more flags are mostly about combinations, where each flag may be fine alone.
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
      {{"--autoplay", "--picks", "Legs,,Neck"}, "bad value for --picks: \"Legs,,Neck\""},
      {{"--autoplay", "--picks", "Legs,Neck,Legs"}, "bad value for --picks"},
      {{"--autoplay", "--picks", "A,B,C,D"}, "bad value for --picks"},
      {{"--autoplay", "--picks", ","}, "bad value for --picks"},
      {{"--picks", "Legs"}, "--picks goes with --autoplay"},
      {{"--bot-skill", "1.5"}, "bad value for --bot-skill: \"1.5\" (expected 0..1)"},
      {{"--bot-skill", "half"}, "bad value for --bot-skill"},
      {{"--bot-skill", ""}, "bad value for --bot-skill"},
      {{"--audio-out", "level.wav"}, "--audio-out records headless runs; add --headless"},
      {{"--monkey", "0"}, "bad value for --monkey"},
      {{"--monkey", "100", "--autoplay"}, "choose one of --autoplay, --script and --monkey"},
      {{"--script", "in.jsonl", "--record", "in.jsonl"}, "--record would overwrite the --script"},
      {{"--worst-picks"}, "--worst-picks goes with --autoplay"},
      {{"--autoplay", "--worst-picks", "--picks", "Legs"}, "one of --picks and --worst-picks"},
      {{"--balance-seeds", "3"}, "--balance-seeds goes with --balance"},
      {{"--balance-skill", "0.2"}, "--balance-skill goes with --balance"},
      {{"--balance", "--balance-seeds", "0"}, "bad value for --balance-seeds"},
      {{"--balance", "--balance-skill", "1"}, "bad value for --balance-skill"},
      {{"--balance", "--autoplay"}, "--balance plays on its own and takes no --autoplay"},
      {{"--balance", "--trace", "-"}, "takes no --trace"},
      {{"--balance", "--prefs", "p.json"}, "takes no --prefs"},
  };
  for (const Case& c : cases) {
    const auto r = Parse(c.args);
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.args[0] << ": " << r.error;
    // The message may quote the user's input, yet it has to stay on one line.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(Options, PicksAreTheBotsNamesInOrder) {
  const auto r = Parse({"--autoplay", "--picks", "Neck,Legs,Thin"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.picks, (std::vector<std::string>{"Neck", "Legs", "Thin"}));
  EXPECT_EQ(Parse({"--autoplay", "--picks=Body"}).options.picks, std::vector<std::string>{"Body"});
}

TEST(Options, TheBalanceCheckTakesItsSeedsSkillAndWhereToStart) {
  // --level, --seed and --headless are accepted beside --balance, unlike the --autoplay, --trace
  // and --prefs that the table above sees refused.
  const auto r = Parse({"--balance", "--balance-seeds", "3", "--balance-skill", "0.25", "--level",
                        "4", "--seed", "7", "--headless"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.balance);
  EXPECT_EQ(r.options.balanceSeeds, 3);
  EXPECT_FLOAT_EQ(r.options.balanceSkill, 0.25f);
  EXPECT_EQ(r.options.level, 4);
  EXPECT_EQ(r.options.seed, 7u);
  const auto defaults = Parse({"--balance"});
  EXPECT_EQ(defaults.options.balanceSeeds, 5);
  // The balance run has its own default skill of 0.5, apart from the 1.0 that botSkill starts
  // with.
  EXPECT_FLOAT_EQ(defaults.options.balanceSkill, 0.5f);
  EXPECT_TRUE(Parse({"--autoplay", "--worst-picks"}).options.worstPicks);
}

TEST(Options, HelpListsEveryFlag) {
  const std::string usage = app::UsageText();
  // A new flag is covered only once its name is added to this list.
  for (const char* flag :
       {"--headless", "--autoplay",    "--script",   "--trace",         "--scene",
        "--seed",     "--prefs",       "--level",    "--frames",        "--editor",
        "--android",  "--screenshot",  "--at-frame", "--picks",         "--monkey",
        "--record",   "--worst-picks", "--balance",  "--balance-seeds", "--balance-skill",
        "--help"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
