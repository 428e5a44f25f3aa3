/*
 * Writes small JSON scenes, templates and assets into a scratch folder, loads them through
 * ml::ContentLibrary and the scene manager, and checks the objects that result or the error that
 * is thrown. Probe components carry the evidence: their fields show how template and override
 * values were merged, and the shared journal shows which were created, activated and run, and in
 * what order. Tests must write a file before the load that names it, and clear the journal before
 * a phase whose lines they compare. Path handling is checked last, on text alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/assets/ContentLibrary.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/ProbeFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own content folder and a library installed for it, so that
// LoadSceneNow("Main") finds scenes/Main.json there.
class Content : public support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    probes::RegisterProbes();
    // The journal is shared by all tests in the process, so lines left by an earlier one have to
    // go first.
    probes::Journal().clear();
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
    library = std::make_unique<ml::ContentLibrary>(root);
    library->Install();
  }
  void TearDown() override {
    // The engine goes down while the library still exists, because scene components can hold
    // references to assets that came from it.
    EngineFixture::TearDown();
    library.reset();
  }
  // The folder in path must exist already: an ofstream creates the file but no directories. SetUp
  // makes scenes and templates.
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root / path) << text;
  }
  // Only a ContentError becomes text; any other exception escapes and fails the test. The fallback
  // text contains none of the expected messages, so a load that wrongly succeeds fails the check
  // and says so.
  std::string LoadError(const std::string& sceneFile) {
    try {
      ml::SceneManager::Get().LoadSceneNow(sceneFile);
    } catch (const ml::ContentError& e) {
      return e.what();
    }
    return "no error";
  }

  support::ScratchFolder scratch{"content"};
  // Initialised from scratch, so it must stay declared after it.
  const fs::path root = scratch.path();
  std::unique_ptr<ml::ContentLibrary> library;
};

TEST_F(Content, SceneWithNestedTemplateMergesOverridesAndResolvesPaths) {
  Write("templates/gate.json", R"({"name": "Gate", "tag": "Trigger",
    "components": [{"type": "Probe", "label": "gate", "count": 1}],
    "children": [{"name": "Panel", "position": [0, 1, 0]}]})");
  // Left changes a template that Right uses nearly as it is. The paths in its component start from
  // Left itself: "../Right" goes up to Pair and down to the sibling, which comes later in the
  // file, and "Panel" is a child that only the template supplies.
  Write("scenes/Main.json", R"({"objects": [
    {"name": "Pair", "children": [
      {"name": "Left", "template": "templates/gate.json", "position": [-1.8, 0, 0],
       "components": [{"type": "Probe", "label": "left", "partner": "../Right",
                       "target": "Panel", "speed": "NaN"}]},
      {"name": "Right", "template": "templates/gate.json", "position": [1.8, 0, 0]}]}]})");
  ml::SceneManager::Get().LoadSceneNow("Main");
  ml::Scene& loaded = ml::SceneManager::Get().activeScene();
  ml::SceneObject* left = loaded.Find("Pair/Left");
  ml::SceneObject* right = loaded.Find("Pair/Right");
  ASSERT_TRUE(left && right);
  auto* probe = left->GetComponent<probes::Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->label, "left");
  EXPECT_EQ(probe->count, 1) << "fields the override leaves out come from the template";
  // JSON has no number for this, so the file writes it as the string "NaN".
  EXPECT_TRUE(std::isnan(probe->speed));
  EXPECT_EQ(probe->partner.Get(), right);
  EXPECT_EQ(probe->target.Get(), &left->Find("Panel")->transform());
  EXPECT_EQ(left->tag(), "Trigger");
  EXPECT_FLOAT_EQ(left->transform().position().x, -1.8f);
  // Both names appear as the merged labels, so the overrides are in place before Create runs. Left
  // is created and activated before Right, and Pair adds no lines because it has no Probe.
  EXPECT_EQ(probes::Journal(), (std::vector<std::string>{"left.Create", "left.Activate",
                                                         "gate.Create", "gate.Activate"}));
}

// Each object that nests a template is a copy of the template's one build: its own
// references point into that copy, overrides reach only it, and the components run in
// the order of the file (the template's, the added ones, then the children).
TEST_F(Content, EachNestingOfATemplateIsACopyWithItsOwnOverrides) {
  Write("templates/kit.json", R"({"name": "Kit",
    "components": [{"type": "Probe", "label": "kit", "peer": "Part", "count": 4}],
    "children": [{"name": "Part", "components": [{"type": "Probe", "label": "part"}]}]})");
  // B's first Probe goes over the template's one and its second finds no partner, so it is added.
  // Part matches a child of the template, while Extra is new and written twice.
  Write("scenes/Main.json", R"({"objects": [
    {"name": "A", "template": "templates/kit.json"},
    {"name": "B", "template": "templates/kit.json", "rotation": [0, 90, 0],
     "components": [{"type": "Probe", "label": "b"}, {"type": "Probe", "label": "bAdded"}],
     "children": [{"name": "Part", "components": [{"type": "Probe", "label": "bPart"}]},
                  {"name": "Extra", "components": [{"type": "Probe", "label": "extra"}]},
                  {"name": "Extra", "components": [{"type": "Probe", "count": 9}]}]}]})");
  ml::SceneManager::Get().LoadSceneNow("Main");
  ml::Scene& loaded = ml::SceneManager::Get().activeScene();
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    ml::SceneObject* kit = loaded.Find(name);
    ASSERT_NE(kit, nullptr);
    auto* probe = kit->GetComponent<probes::Probe>();
    EXPECT_EQ(probe->count, 4) << "fields the overrides leave out come from the template";
    EXPECT_EQ(probe->peer.Get(), kit->Find("Part")->GetComponent<probes::Probe>())
        << "a reference inside the template points into its own copy";
  }
  ml::SceneObject* b = loaded.Find("B");
  // The first Extra gives the label and the second the count; the single extra.Frame below shows
  // that they became one object.
  EXPECT_EQ(b->Find("Extra")->GetComponent<probes::Probe>()->count, 9)
      << "a child named twice takes both sets of overrides";
  EXPECT_NEAR(b->transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(loaded.Find("A/Part")->GetComponent<probes::Probe>()->label, "part");
  // Loading the same path again gives the stored template, where an override written through to
  // the original would show as "b".
  const auto& stored = library->Load<ml::Template>("templates/kit.json").root();
  EXPECT_EQ(stored.GetComponent<probes::Probe>()->label, "kit") << "the template stays as built";

  // Drops the lines from loading, so that only the frame below is judged.
  probes::Journal().clear();
  Step();
  std::vector<std::string> frames;
  for (const std::string& line : probes::Journal()) {
    if (line.ends_with(".Frame")) frames.push_back(line);
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"kit.Frame", "part.Frame", "b.Frame", "bAdded.Frame",
                                              "bPart.Frame", "extra.Frame"}));
}

// A file that names one child of a template twice: the later overrides go over the
// earlier ones, each component into the earlier's first unmatched one of its type, which
// may be one the earlier added or one of the template's it left alone, and their own
// children into the earlier's of the same name.
TEST_F(Content, AChildNamedTwiceTakesTheLaterOverridesOverTheEarlier) {
  // Two has a second Probe that the first set of overrides does not touch, which lets the later
  // set reach a component of the template itself.
  Write("templates/kit.json", R"({"name": "Kit", "children": [
    {"name": "One", "components": [{"type": "Probe", "label": "one"}]},
    {"name": "Two", "components": [{"type": "Probe", "label": "two"},
                                   {"type": "Probe", "label": "twoB", "count": 2}]}]})");
  Write("scenes/Main.json", R"({"objects": [{"name": "K", "template": "templates/kit.json",
    "children": [
      {"name": "One", "tag": "First", "position": [1, 0, 0],
       "components": [{"type": "Probe", "label": "oneA", "words": ["a"]},
                      {"type": "Probe", "label": "oneAdded"}],
       "children": [{"name": "Sub", "components": [{"type": "Probe", "label": "sub"}]}]},
      {"name": "Two", "components": [{"type": "Probe", "label": "twoA"}]},
      {"name": "One", "tag": "Second",
       "components": [{"type": "Probe", "count": 9}, {"type": "Probe", "count": 5},
                      {"type": "Probe", "label": "oneLater"}],
       "children": [{"name": "Sub", "components": [{"type": "Probe", "count": 3}]},
                    {"name": "Sub2", "components": [{"type": "Probe", "label": "sub2"}]}]},
      {"name": "Two", "components": [{"type": "Probe", "count": 7},
                                     {"type": "Probe", "label": "twoLater"}]}]}]})");
  ml::SceneManager::Get().LoadSceneNow("Main");
  ml::Scene& loaded = ml::SceneManager::Get().activeScene();
  struct Expected {
    const char* object;
    std::vector<std::string> labels;
    std::vector<int> counts;
  };
  // In One, the later counts 9 and 5 go to oneA and oneAdded, and oneLater finds no partner left,
  // so it is added with the default count 0. In Two, count 7 goes to twoA; twoLater then takes the
  // untouched twoB, whose label it replaces and whose count 2 it keeps. Sub takes its label from
  // the earlier set and its count from the later.
  const Expected table[] = {
      {"K/One", {"oneA", "oneAdded", "oneLater"}, {9, 5, 0}},
      {"K/Two", {"twoA", "twoLater"}, {7, 2}},
      {"K/One/Sub", {"sub"}, {3}},
      {"K/One/Sub2", {"sub2"}, {0}},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.object);
    ml::SceneObject* object = loaded.Find(e.object);
    ASSERT_NE(object, nullptr);
    std::vector<std::string> labels;
    std::vector<int> counts;
    for (const auto& component : object->components()) {
      // An object may hold components of other types; only the Probes are compared.
      if (auto* probe = dynamic_cast<probes::Probe*>(component.get())) {
        labels.push_back(probe->label);
        counts.push_back(probe->count);
      }
    }
    EXPECT_EQ(labels, e.labels);
    EXPECT_EQ(counts, e.counts);
    // One holds Sub and Sub2. A third child would mean that the repeated Sub had been added
    // instead of merged.
    EXPECT_EQ(object->children().size(), std::string(e.object) == "K/One" ? 2u : 0u);
  }
  ml::SceneObject* one = loaded.Find("K/One");
  EXPECT_EQ(one->tag(), "Second");
  EXPECT_FLOAT_EQ(one->transform().localPosition().x, 1.0f) << "what the later leaves out stays";
  // The later override of this Probe writes only a count, so the list from the earlier one must
  // survive.
  EXPECT_EQ(one->GetComponent<probes::Probe>()->words, std::vector<std::string>{"a"});

  probes::Journal().clear();
  Step();
  std::vector<std::string> frames;
  for (const std::string& line : probes::Journal()) {
    if (line.ends_with(".Frame")) frames.push_back(line);
  }
  // All components of One run first, including the one added last, then its children, and only
  // then Two.
  EXPECT_EQ(frames,
            (std::vector<std::string>{"oneA.Frame", "oneAdded.Frame", "oneLater.Frame", "sub.Frame",
                                      "sub2.Frame", "twoA.Frame", "twoLater.Frame"}))
      << "components are made in the order of the merged overrides";
}

TEST_F(Content, AssetsLoadOnceWithDefaultsAndSurviveReloads) {
  // Leaves out playerSpeed and the note's weight, to show that defaults fill gaps both in the
  // asset and in the entries of a list. The enum is written by name.
  Write("settings.json", R"({"type": "Settings", "lives": 7, "mood": "Angry",
                            "notes": [{"text": "hi"}]})");
  Write("scenes/Main.json", R"({"objects": [{"name": "A",
    "components": [{"type": "UsesSettings", "settings": "settings.json"}]}]})");
  ml::SceneManager::Get().LoadSceneNow("Main");
  auto* first =
      ml::SceneManager::Get().activeScene().Find("A")->GetComponent<probes::UsesSettings>();
  probes::Settings* settings = first->settings.Get();
  ASSERT_NE(settings, nullptr);
  EXPECT_FLOAT_EQ(settings->playerSpeed, 5.0f) << "left out: the default";
  EXPECT_EQ(settings->lives, 7);
  EXPECT_EQ(settings->mood, probes::Mood::Angry);
  ASSERT_EQ(settings->notes.size(), 1u);
  EXPECT_EQ(settings->notes[0].weight, 1);
  // Changed in memory only, while the file still says 7. Finding 99 after the reload shows that
  // the asset was neither read again nor copied.
  settings->lives = 99;
  // Taken before the reload destroys the component: afterwards first must not be used, while a
  // handle can still be asked whether its object lives.
  const ml::ObjectHandle firstHandle = first->Handle();

  ml::SceneManager::Get().ReloadActiveScene();
  Step();
  auto* second =
      ml::SceneManager::Get().activeScene().Find("A")->GetComponent<probes::UsesSettings>();
  // By handle: the new component may well take the old one's memory.
  EXPECT_EQ(ml::Object::Resolve(firstHandle), nullptr) << "the scene's objects are new";
  EXPECT_NE(second->Handle(), firstHandle);
  EXPECT_EQ(second->settings.Get(), settings) << "the asset is the same object";
  EXPECT_EQ(second->settings->lives, 99);
}

TEST_F(Content, TemplatesInstantiateAsCopies) {
  Write("templates/box.json", R"({"name": "Box", "position": [0, 2, 0],
    "components": [{"type": "Probe", "label": "box", "partner": "Lid"}],
    "children": [{"name": "Lid"}]})");
  Write("scenes/Main.json", R"({"objects": []})");
  // The scene is empty, so any journal line below comes from the template or its copies.
  ml::SceneManager::Get().LoadSceneNow("Main");
  auto& prefab = library->Load<ml::Template>("templates/box.json");
  EXPECT_TRUE(probes::Journal().empty()) << "stored hierarchies never run";
  ml::SceneObject& a = ml::Instantiate(prefab);
  ml::SceneObject& b = ml::Instantiate(prefab);
  EXPECT_NE(&a, &b);
  EXPECT_FLOAT_EQ(a.transform().position().y, 2.0f);
  // Both copies have a child of the same name, so each reference is compared with the Lid under
  // its own root; a reference kept from the stored template would match neither.
  EXPECT_EQ(a.GetComponent<probes::Probe>()->partner.Get(), a.Find("Lid"));
  EXPECT_EQ(b.GetComponent<probes::Probe>()->partner.Get(), b.Find("Lid"));
  // Two copies with one Probe each, and each Probe writes a Create and an Activate line. Lid has
  // no Probe.
  EXPECT_EQ(probes::Journal().size(), 4u);
}

// One faulty scene with a part of the message it must produce. The expected text may be just the
// end or the middle, so a case can leave out the file name when that is not its point.
struct BadCase {
  const char* name;
  const char* sceneText;
  const char* expected;
  // GoogleTest finds this by argument lookup and prints the case's name in its output instead of
  // the raw bytes of the struct.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadContent : public Content, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContent, NamesTheFileThePathAndTheReason) {
  // The helper files are the same for all cases; only Bad.json differs. The faulty ones do no harm
  // to a case that does not name them, because a template is read when something refers to it.
  // This one nests itself through its child, so a loader that did not track open files would never
  // finish.
  Write("templates/self.json",
        R"({"name": "Self", "children": [{"template": "templates/self.json"}]})");
  // The fault sits one level down, in Deep, so the reported path has to start at this template's
  // root: /children/0/components/0/count.
  Write("templates/inner.json", R"({"name": "Inner", "components": [{"type": "Probe"}],
    "children": [{"name": "Deep", "components": [{"type": "Probe", "count": "x"}]}]})");
  Write("templates/good.json", R"({"name": "Good", "components": [{"type": "Probe"}]})");
  // Valid by itself. It is there so that a scene can override Kid with a bad value, which must be
  // reported in the scene and not here.
  Write("templates/parent.json", R"({"name": "Parent",
    "children": [{"name": "Kid", "components": [{"type": "Probe"}]}]})");
  // The path climbs above the template's root. The scene that uses it has an object called Outside
  // beside it, so the case fails if the reference is looked up in the scene.
  Write("templates/wrongRef.json",
        R"({"name": "WrongRef", "components": [{"type": "Probe", "partner": "../Outside"}]})");
  Write("settings.json", R"({"type": "Settings"})");
  Write("scenes/Bad.json", GetParam().sceneText);
  const std::string error = LoadError("Bad");
  // The whole message is streamed, so a mismatch shows what was reported instead.
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// Messages have the form file, then the path inside its JSON, then the reason, and the cases
// differ in which file and path must be blamed. Some values are chosen to pass the parser: 1e39 is
// too large for a float but a valid double, as is 1e300, so the range check must catch them, not
// the syntax check. The function at the end turns each case's name into the test's name, so names
// may hold only letters, digits and underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    ::testing::Values(
        BadCase{"syntax", R"({"objects": [)", "scenes/Bad.json: /: not valid JSON"},
        BadCase{"unknownType", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
                "scenes/Bad.json: /objects/0/components/0: unknown component type \"Nope\""},
        BadCase{"unknownField", R"({"objects": [{"components": [{"type": "Probe", "lable": 1}]}]})",
                "/objects/0/components/0/lable: Probe has no field \"lable\""},
        BadCase{"wrongKind", R"({"objects": [{"components": [{"type": "Probe", "count": "3"}]}]})",
                "/objects/0/components/0/count: expected a 32-bit whole number"},
        BadCase{"badRef",
                R"({"objects": [{"components": [{"type": "Probe", "partner": "Ghost"}]}]})",
                "/objects/0/components/0/partner: no object at path \"Ghost\""},
        // A missing file is reported where it is named.
        BadCase{"missingTemplate", R"({"objects": [{"template": "templates/none.json"}]})",
                "scenes/Bad.json: /objects/0/template: templates/none.json: cannot read the file"},
        // A fault inside a nested template is reported in the template's own file.
        BadCase{"nestedBadField", R"({"objects": [{"template": "templates/inner.json"}]})",
                "templates/inner.json: /children/0/components/0/count: expected a 32-bit"},
        BadCase{"overrideBadField",
                R"({"objects": [{"template": "templates/good.json",
                    "components": [{"type": "Probe", "speed": "fast"}]}]})",
                "scenes/Bad.json: /objects/0/components/0/speed: expected a number"},
        BadCase{"overrideChildBadField",
                R"({"objects": [{"template": "templates/parent.json",
                    "children": [{"name": "Kid", "components": [{"type": "Probe", "count": "y"}]}]}]})",
                "scenes/Bad.json: /objects/0/children/0/components/0/count: expected a 32-bit"},
        // A template is built on its own: its references resolve inside it.
        BadCase{"templateRefLeavesIt",
                R"({"objects": [{"name": "Outside"}, {"template": "templates/wrongRef.json"}]})",
                "templates/wrongRef.json: /components/0/partner: no object at path \"../Outside\""},
        BadCase{"assetAsComponent", R"({"objects": [{"components": [{"type": "Settings"}]}]})",
                "scenes/Bad.json: /objects/0/components/0: Settings is not a component"},
        BadCase{"assetAsTemplate", R"({"objects": [{"template": "settings.json"}]})",
                "scenes/Bad.json: /objects/0/template: settings.json is an asset, not a template"},
        BadCase{
            "typeNotAString",
            R"({"objects": [{"template": "templates/good.json", "components": [{"type": 5}]}]})",
            "/objects/0/components/0: a component needs a \"type\""},
        BadCase{"hugeNumber",
                R"({"objects": [{"components": [{"type": "Probe", "speed": 1e39}]}]})",
                "/objects/0/components/0/speed: expected a number from -1000000 to 1000000"},
        BadCase{"hugePosition", R"({"objects": [{"position": [0, 1e300, 0]}]})",
                "/objects/0/position/1: expected a number from -1000000"},
        BadCase{
            "deepNesting",
            R"({"objects": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
            "scenes/Bad.json: /: nested deeper than 64 levels"},
        BadCase{"selfTemplate", R"({"objects": [{"template": "templates/self.json"}]})",
                "includes itself"},
        BadCase{"escape", R"({"objects": [{"template": "../outside.json"}]})",
                "content paths stay inside the content folder"},
        BadCase{"unknownKey", R"({"objects": [{"nmae": "x"}]})", "/objects/0/nmae: unknown key"}),
    [](const auto& p) { return std::string(p.param.name); });

// Content paths are written plainly before a file is opened: the same file the file
// system's lexical normal form names, and the same refusal of any path that leaves the
// folder, whatever the content writes.
TEST_F(Content, ResolvesPathsAsTheFileSystemWritesThemAndRefusesThoseThatLeave) {
  // Includes names that only look like steps upward: "..." and "..b" are ordinary names.
  // "a/../..b" goes down one level, back up, and ends at "..b", still inside.
  const char* inside[] = {"a.json",    "scenes/Main.json",
                          "a//b.json", "./a/./b.json",
                          "a/../b",    "a/b/..",
                          "a/b/",      "a/.",
                          "a/..",      ".",
                          "a/../..b",  "...",
                          ".a/b/../c", "a/b/c/../../d/"};
  for (const char* path : inside) {
    // The standard function works on the text alone, so none of these files need to exist. It also
    // keeps a closing slash, which Resolve has to match.
    const fs::path expected = root / fs::path(path).lexically_normal();
    EXPECT_EQ(library->Resolve(path), expected.string()) << path;
  }
  // Depth counts at each step and not just at the end: "a/../../b" goes to 1, 0 and then -1, above
  // the folder, before it names b. The empty path and paths that begin with a slash are refused
  // too.
  const char* leaving[] = {
      "", "..", "../a.json", "a/../../b", "./..", "a/b/../../..", "/etc/passwd", "//a", "../"};
  for (const char* path : leaving) {
    try {
      library->Resolve(path);
      // Reached only when Resolve returns without throwing. It records the failure and goes on, so
      // one run reports all the paths that got through.
      ADD_FAILURE() << path << " resolved";
    } catch (const ml::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("content paths stay inside the content folder"),
                std::string::npos)
          << e.what();
    }
  }
  EXPECT_EQ(ml::ContentLibrary("").Resolve("a/./b"), "a/b") << "no folder adds no separator";
  // Names whose dots are easy to get wrong: a leading dot does not start an extension, so ".rc"
  // stays whole and "a/.rc.json" gives ".rc"; only the last extension goes, so "a.b.c" gives
  // "a.b"; a dot in a folder name does not count; and "a/" has an empty stem.
  for (const char* path : {"anim/Run.json", "Run", "a.b.c", ".rc", "a/.rc.json", "a/", "a/..",
                           "a/.", "a.b/c", "..x", ""}) {
    EXPECT_EQ(ml::FileStem(path), fs::path(path).stem().string()) << path;
  }
  EXPECT_EQ(ml::ContentLibrary("/c/").Resolve("a"), "/c/a") << "nor does one that ends in one";
}

}  // namespace
