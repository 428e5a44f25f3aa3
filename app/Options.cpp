/*
 * Turns the command line into an Options value or a one-line error. One table holds each flag's
 * name, help and the function that stores its value, and both the parser and the usage text read
 * it. ParseOptions takes the arguments from left to right, stops at the first bad one, and then
 * checks how the flags go together. A repeated flag is applied again, so its last value wins. On
 * an error the options may be partly filled, so callers must look at the error first.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

namespace app {
namespace {

// The whole text must be a number from min to max, both included. from_chars skips no spaces and
// takes no plus sign, and the end test refuses leftovers such as the x of "12x". On failure out
// keeps its old value, which is how defaults survive.
template <class T>
bool ParseNumber(std::string_view text, T& out, T min, T max) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return false;
  }
  out = value;
  return true;
}

// One to three different names, separated by commas.
bool ParsePicks(std::string_view text, std::vector<std::string>& out) {
  std::vector<std::string> names;
  for (size_t start = 0;;) {
    // With no comma left, find gives npos and min turns it into the text's end, so the last name
    // is cut like the others. For "A," the second pass starts at 2, the text's size, cuts an empty
    // name and fails.
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string name(text.substr(start, comma - start));
    if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) return false;
    names.push_back(name);
    if (comma == text.size()) break;
    start = comma + 1;
  }
  if (names.size() > 3) return false;
  out = std::move(names);
  return true;
}

bool ParseFraction(std::string_view text, float& out) {
  // strtof, not from_chars: the browser build's library reads no floats with the latter.
  const std::string copy(text);
  // strtof needs a terminated string, which a view does not promise, hence the copy.
  char* end = nullptr;
  // For empty text strtof would give 0 with end at the text's end, which would pass as a full
  // read; the -1 makes it fail.
  const float value = copy.empty() ? -1.0f : std::strtof(copy.c_str(), &end);
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  if (end != copy.c_str() + copy.size() || !(value >= 0.0f && value <= 1.0f)) return false;
  out = value;
  return true;
}

// A null value name makes the flag a switch: the parser then takes no value for it and the usage
// text shows none. apply returns false to refuse a value.
struct Flag {
  const char* name;
  const char* value;  // the value's name in the usage text, or null for a switch
  const char* help;
  std::function<bool(Options&, std::string_view)> apply;
};

// Built on the first call and kept, so pointers to its entries stay valid. A switch's function
// returns the true it has just assigned and so cannot fail; those that store a text refuse an
// empty one. A new flag needs a row here, and a place in CheckBalance's list if it may go with
// --balance.
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {"--headless", nullptr, "no window: fixed 1/60 s frames",
       [](Options& o, std::string_view) { return o.headless = true; }},
      {"--autoplay", nullptr, "a bot plays through the touch screen",
       [](Options& o, std::string_view) { return o.autoplay = true; }},
      {"--picks", "A,B,C", "the body parameters the bot picks in the lobby, in order",
       [](Options& o, std::string_view v) { return ParsePicks(v, o.picks); }},
      {"--script", "FILE", "replay recorded input from FILE",
       [](Options& o, std::string_view v) { return !(o.script = v).empty(); }},
      {"--trace", "FILE|-", "write what happens as JSON Lines (- for standard output)",
       [](Options& o, std::string_view v) { return !(o.trace = v).empty(); }},
      {"--scene", "NAME", "the first scene (default Game)",
       [](Options& o, std::string_view v) { return !(o.scene = v).empty(); }},
      {"--seed", "N", "seed of the random source (default 1)",
       [](Options& o, std::string_view v) {
         // The type is spelled out because the int literal 0 would clash with the other arguments
         // if T were deduced.
         return ParseNumber<unsigned long long>(v, o.seed, 0,
                                                std::numeric_limits<unsigned long long>::max());
       }},
      {"--prefs", "FILE", "the preferences file (default: in the user's data folder)",
       [](Options& o, std::string_view v) { return !(o.prefs = v).empty(); }},
      {"--level", "N", "start at zero-based level N",
       [](Options& o, std::string_view v) {
         // The level is optional, so the number goes through a local, and a bad value leaves the
         // level unset.
         int n = 0;
         if (!ParseNumber(v, n, 0, std::numeric_limits<int>::max())) return false;
         o.level = n;
         return true;
       }},
      {"--frames", "N", "stop after N frames",
       [](Options& o, std::string_view v) {
         return ParseNumber(v, o.frames, 0, std::numeric_limits<int>::max());
       }},
      {"--editor", nullptr, "run as inside the authoring tool (test level number)",
       [](Options& o, std::string_view) { return o.editor = true; }},
      {"--android", nullptr, "answer the platform query as Android",
       [](Options& o, std::string_view) { return o.android = true; }},
      {"--social-fail", nullptr, "make the social SDK fail to start",
       [](Options& o, std::string_view) { return o.socialFail = true; }},
      {"--screenshot", "FILE", "write a PNG of frame --at-frame, then stop",
       [](Options& o, std::string_view v) { return !(o.screenshot = v).empty(); }},
      {"--at-frame", "N", "the frame of --screenshot",
       [](Options& o, std::string_view v) {
         // Zero is a valid frame; the default of -1 is what tells the later checks that the flag
         // was not given.
         return ParseNumber(v, o.atFrame, 0, std::numeric_limits<int>::max());
       }},
      {"--content", "DIR", "the content folder (default: found beside the program)",
       [](Options& o, std::string_view v) { return !(o.content = v).empty(); }},
      {"--audio-out", "FILE", "headless: write what the mixer plays to a WAV file",
       [](Options& o, std::string_view v) { return !(o.audioOut = v).empty(); }},
      {"--bot-skill", "0..1", "how well the bot plays (default 1; lower misses more)",
       [](Options& o, std::string_view v) { return ParseFraction(v, o.botSkill); }},
      {"--bot-settings", nullptr, "let the bot press the settings panel too",
       [](Options& o, std::string_view) { return o.botSettings = true; }},
      {"--worst-picks", nullptr, "the bot picks what helps least against the obstacles",
       [](Options& o, std::string_view) { return o.worstPicks = true; }},
      {"--monkey", "N",
       "random play: N input events from the seed, checking the game after every frame",
       [](Options& o, std::string_view v) {
         return ParseNumber<long long>(v, o.monkey, 1, std::numeric_limits<long long>::max());
       }},
      {"--record", "FILE", "write the run's input to FILE (replay it with --script)",
       [](Options& o, std::string_view v) { return !(o.record = v).empty(); }},
      {"--balance", nullptr,
       "play every level headless with the bot's best and worst picks; print a table",
       [](Options& o, std::string_view) { return o.balance = true; }},
      {"--balance-seeds", "N", "seeds per level and way of playing (default 5, from --seed)",
       [](Options& o, std::string_view v) { return ParseNumber(v, o.balanceSeeds, 1, 1000); }},
      {"--balance-skill", "0..1", "the weak player's skill of --balance (default 0.5)",
       [](Options& o, std::string_view v) {
         // ParseFraction lets 1 through, so a second test keeps the weak player below full skill.
         return ParseFraction(v, o.balanceSkill) && o.balanceSkill < 1.0f;
       }},
      {"--help", nullptr, "show this text",
       [](Options& o, std::string_view) { return o.help = true; }},
  };
  return flags;
}

}  // namespace

const char* UsageText() {
  // The text is static so that the pointer returned stays valid after the call.
  static const std::string text = [] {
    std::string out = "usage: morphlane [flags]\n\nWith no flags the game opens in a window.\n\n";
    for (const Flag& f : Flags()) {
      std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
      // Pads short names so the help texts line up: "  --headless" has 12 characters and gets 12
      // spaces. A longer left part would be kept whole, not cut.
      if (left.size() < 24) left.resize(24, ' ');
      out += left + " " + f.help + "\n";
    }
    return out;
  }();
  return text.c_str();
}

// The balance check plays on its own: of the other flags it takes only those that say
// where its plays start. Empty when the line fits.
std::string CheckBalance(const Options& o, const std::vector<std::string>& given) {
  static const std::vector<std::string> balanceOnly = {"--balance-seeds", "--balance-skill"};
  static const std::vector<std::string> alongside = {
      "--balance", "--balance-seeds", "--balance-skill", "--level",
      "--seed",    "--content",       "--headless",      "--help"};
  // Goes by the names on the line, not by the values: --balance-seeds 5 equals the default and
  // could not be told from a flag left out.
  for (const std::string& name : given) {
    const auto has = [&](const auto& list) {
      return std::find(list.begin(), list.end(), name) != list.end();
    };
    if (!o.balance && has(balanceOnly)) return "morphlane: " + name + " goes with --balance";
    if (o.balance && !has(alongside)) {
      return "morphlane: --balance plays on its own and takes no " + name +
             " (only --balance-seeds, --balance-skill, --level, --seed and --content)";
    }
  }
  return {};
}

ParseResult ParseOptions(int argc, const char* const* argv) {
  ParseResult result;
  std::vector<std::string> given;  // the flags on the line, for the checks across them
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view inlineValue;
    bool hasInline = false;
    // Splits at the first equals sign, so "--trace=a=b" gives the value "a=b".
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInline = true;
    }
    const Flag* flag = nullptr;
    for (const Flag& f : Flags()) {
      if (arg == f.name) flag = &f;
    }
    if (!flag) {
      result.error = "morphlane: unknown flag " + std::string(argv[i]) + " (see --help)";
      return result;
    }
    given.emplace_back(flag->name);
    std::string_view value;
    if (flag->value) {
      if (hasInline) {
        value = inlineValue;
      } else if (i + 1 < argc) {
        // The next argument is the value whatever it looks like: "--trace -" works, and "--scene
        // --help" asks for a scene called "--help". The step of i keeps it from being read again
        // as a flag.
        value = argv[++i];
      } else {
        result.error =
            "morphlane: " + std::string(flag->name) + " needs a value (" + flag->value + ")";
        return result;
      }
    } else if (hasInline) {
      // "--headless=1" is refused, not taken as a plain switch.
      result.error = "morphlane: " + std::string(flag->name) + " takes no value";
      return result;
    }
    if (!flag->apply(result.options, value)) {
      // Only flags with a value get here, since switches do not fail, so flag->value is not null
      // when it is joined to the text.
      result.error = "morphlane: bad value for " + std::string(flag->name) + ": \"" +
                     std::string(value) + "\" (expected " + flag->value + ")";
      return result;
    }
  }
  const Options& o = result.options;
  // The checks form one chain, so the first that fails gives the message and the later ones can
  // rely on it. They run after the loop because flags may come in any order.
  if (std::string balance = CheckBalance(o, given); !balance.empty()) {
    result.error = std::move(balance);
  } else if (!o.screenshot.empty() && o.atFrame < 0) {
    result.error = "morphlane: --screenshot needs --at-frame N";
  } else if (o.screenshot.empty() && o.atFrame >= 0) {
    result.error = "morphlane: --at-frame goes with --screenshot FILE";
  } else if (o.headless && !o.screenshot.empty()) {
    result.error = "morphlane: --screenshot needs a window; drop --headless";
  } else if (!o.picks.empty() && !o.autoplay) {
    result.error = "morphlane: --picks goes with --autoplay";
  } else if (o.worstPicks && (!o.autoplay || !o.picks.empty())) {
    // --picks without --autoplay was caught one branch earlier, so a missing --autoplay here means
    // --worst-picks stands without it.
    result.error = o.autoplay ? "morphlane: choose one of --picks and --worst-picks"
                              : "morphlane: --worst-picks goes with --autoplay";
  } else if ((o.autoplay ? 1 : 0) + (o.script.empty() ? 0 : 1) + (o.monkey > 0 ? 1 : 0) > 1) {
    // The sum counts the sources of input asked for: --autoplay with --monkey 100 makes 2 and is
    // refused. An unset monkey is -1 and counts as 0.
    result.error = o.monkey > 0 ? "morphlane: choose one of --autoplay, --script and --monkey"
                                : "morphlane: choose one of --autoplay and --script";
  } else if (!o.record.empty() && o.record == o.script) {
    // Both names are empty by default and therefore equal, hence the test that --record was given.
    result.error = "morphlane: --record would overwrite the --script it replays";
  } else if (!o.audioOut.empty() && !o.headless) {
    result.error = "morphlane: --audio-out records headless runs; add --headless";
  }
  return result;
}

}  // namespace app
