/*
 * Exercises the preference store from memory down to the disk. Preferences keeps values in memory,
 * Load fills them from a backend, and Save formats them and hands the text over, either written
 * before Save returns or passed to a background writer whose result Flush reports. The file
 * backend goes through a temp file, so a failed save leaves the old text in place, and it moves an
 * unusable file aside under a numbered name. Two further backends, one slow and one in memory,
 * test the writer and the store without a disk.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/services/FilePreferencesBackend.h"
#include "engine/services/Preferences.h"
#include "engine/services/PreferencesWriter.h"
#include "tests/engine/services/ServicesFixture.h"

namespace {

using support::FilesIn;
using support::ReadText;
using support::WriteText;

class PreferencesTest : public servicestest::ServicesTest {
 protected:
  std::filesystem::path File() const { return folder / "prefs.json"; }

  // Load runs before the store is handed out, so log lines and set-aside files from loading exist
  // as soon as this returns.
  ml::Preferences Open(const std::filesystem::path& file) {
    ml::Preferences prefs(std::make_unique<ml::FilePreferencesBackend>(file));
    prefs.Load();
    return prefs;
  }
  ml::Preferences Open() { return Open(File()); }
};

TEST_F(PreferencesTest, AbsentFileGivesDefaultsQuietlyAndWritesNothing) {
  auto prefs = Open();
  EXPECT_FALSE(prefs.HasKey("LevelN"));
  EXPECT_EQ(prefs.GetInt("SoundEnabled", 1), 1);
  EXPECT_EQ(prefs.GetInt("LevelN"), 0);
  EXPECT_TRUE(logLines.empty());
  EXPECT_TRUE(FilesIn(folder).empty());
}

// The folders do not exist yet, so Save has to create them. The inner block destroys the first
// store before the second one reads, which leaves the disk as the sole link between them.
TEST_F(PreferencesTest, SavedValuesReadBackInTheNextProcess) {
  const auto file = folder / "not" / "yet" / "there" / "prefs.json";
  {
    auto prefs = Open(file);
    prefs.SetInt("LevelN", 7);
    prefs.SetInt("SoundEnabled", 0);
    prefs.SetInt("Gone", 3);
    prefs.SetInt("LevelN", 8);
    prefs.DeleteKey("Gone");
    prefs.DeleteKey("NeverThere");
    ASSERT_TRUE(prefs.Save());
  }
  auto prefs = Open(file);
  EXPECT_EQ(prefs.values(), (ml::PreferenceValues{{"LevelN", 8}, {"SoundEnabled", 0}}));
  EXPECT_FALSE(prefs.HasKey("Gone"));
  EXPECT_EQ(FilesIn(file.parent_path()), std::vector<std::string>{"prefs.json"});
  EXPECT_TRUE(logLines.empty());

  const auto saved = trace.Events("prefs_written");
  // Six edits but a single event: setting and deleting do not write.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["ok"], true);
  EXPECT_EQ(saved[0]["values"], (nlohmann::json{{"LevelN", 8}, {"SoundEnabled", 0}}));
}

TEST_F(PreferencesTest, ChangesAreStoredOnlyBySave) {
  {
    auto prefs = Open();
    prefs.SetInt("SoundEnabled", 1);
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("SoundEnabled", 0);  // flipped, then the game quits without a reload
  }
  // The fallback -1 tells a missing key apart from a stored 0 or 1.
  EXPECT_EQ(Open().GetInt("SoundEnabled", -1), 1);
}

struct CorruptCase {
  const char* name;
  const char* text;  // null: a folder sits where the file should be
  const char* mentions;
  friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

// PreferencesTest already derives from the GoogleTest base class, so the parameter comes through
// WithParamInterface; TestWithParam would bring in that base a second time.
class PreferencesCorrupt : public PreferencesTest,
                           public ::testing::WithParamInterface<CorruptCase> {};

// An empty file counts as corrupt, unlike an absent one, which loads quietly. Whatever stood at
// the path is renamed, any text unchanged, which frees the name for the next save.
TEST_P(PreferencesCorrupt, IsKeptAsideWithOneWarningAndDefaultsApply) {
  const auto& c = GetParam();
  if (c.text) {
    WriteText(File(), c.text);
  } else {
    std::filesystem::create_directory(File());
  }
  auto prefs = Open();

  EXPECT_TRUE(prefs.values().empty());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find(File().string()), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[0].find(c.mentions), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[0].find("prefs.json.corrupt-1"), std::string::npos) << logLines[0];

  const auto aside = folder / "prefs.json.corrupt-1";
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"prefs.json.corrupt-1"});
  if (c.text) {
    EXPECT_EQ(ReadText(aside), c.text);
  }

  // Saving again must work under the freed name and must not touch the copy set aside.
  prefs.SetInt("LevelN", 2);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Open().GetInt("LevelN"), 2);
  if (c.text) {
    EXPECT_EQ(ReadText(aside), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PreferencesCorrupt,
                         ::testing::Values(CorruptCase{"BrokenJson", "{\"LevelN\": 4,", "line 1"},
                                           CorruptCase{"Empty", "", "line 1"},
                                           CorruptCase{"NotAnObject", "[4, 1, 1]",
                                                       "expected an object"},
                                           CorruptCase{"Folder", nullptr, "not a regular file"}),
                         [](const ::testing::TestParamInfo<CorruptCase>& param) {
                           return std::string(param.param.name);
                         });

// The name ending in corrupt-1 is taken, so the next number, 2, is used and the older copy is not
// overwritten.
TEST_F(PreferencesTest, EachCorruptFileGetsItsOwnAsideName) {
  WriteText(folder / "prefs.json.corrupt-1", "older");
  WriteText(File(), "garbage");
  Open();
  EXPECT_EQ(ReadText(folder / "prefs.json.corrupt-1"), "older");
  EXPECT_EQ(ReadText(folder / "prefs.json.corrupt-2"), "garbage");
}

TEST_F(PreferencesTest, NonIntegerValuesAreDroppedByNameAndTheRestKept) {
  WriteText(File(), R"({"HapticEnabled": 1.5, "LevelN": 9, "SoundEnabled": "on"})");
  auto prefs = Open();

  EXPECT_EQ(prefs.values(), (ml::PreferenceValues{{"LevelN", 9}}));
  // One warning per dropped key, in key order.
  ASSERT_EQ(logLines.size(), 2u);
  EXPECT_NE(logLines[0].find("\"HapticEnabled\""), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[1].find("\"SoundEnabled\""), std::string::npos) << logLines[1];
  for (const auto& line : logLines) EXPECT_NE(line.find(File().string()), std::string::npos);
  // A usable file stays where it is; the next save rewrites it without the bad values.
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"prefs.json"});
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(ml::ParsePreferences(ReadText(File())).values, prefs.values());
}

// The old file must survive any save that does not finish.
class PreferencesFailedSave : public PreferencesTest {
 protected:
  // Leaves a good file holding LevelN 3 and remembers its exact text, so that the later comparison
  // is byte for byte.
  void SetUp() override {
    PreferencesTest::SetUp();
    auto prefs = Open();
    prefs.SetInt("LevelN", 3);
    ASSERT_TRUE(prefs.Save());
    before = ReadText(File());
  }

  // Saves a larger set of values and checks that nothing reached the file.
  void ExpectSaveFailsAndOldFileStays() {
    auto prefs = Open();
    // Fifty entries take at least 12 bytes each, 600 or more in total, so the text cannot fit
    // under the 64-byte limit that one of the tests sets.
    for (int i = 0; i < 50; ++i) prefs.SetInt("Key" + std::to_string(i), i);
    logLines.clear();
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(ReadText(File()), before);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(File().string()), std::string::npos) << logLines[0];
    EXPECT_EQ(prefs.GetInt("Key49"), 49);  // kept in memory for a later save
    // The last event is the one to check, because the save in SetUp was traced too.
    EXPECT_EQ(trace.Events("prefs_written").back()["ok"], false);
  }

  std::string before;
};

TEST_F(PreferencesFailedSave, WhenTheTempFileCannotBeCreated) {
  std::filesystem::create_directory(folder / "prefs.json.tmp");
  ExpectSaveFailsAndOldFileStays();
}

TEST_F(PreferencesFailedSave, WhenTheDiskFillsUpHalfwayThroughTheTempFile) {
  // A file size limit makes the write stop part way, as a full disk would.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Crossing the limit raises SIGXFSZ, which ends the process by default. With the signal ignored,
  // the write returns an error that the backend can report.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Lowering just the soft limit lets the process raise it again without privileges. It holds for
  // the whole process, hence the restore right after the helper.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // A failed assertion in the helper returns from the helper alone, so the limit and the handler
  // are still put back.
  ExpectSaveFailsAndOldFileStays();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  // The half-written temp file has been removed.
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"prefs.json"});
}

TEST_F(PreferencesFailedSave, WhenTheFolderIsReadOnly) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  // Without write permission on the folder no entry can be created or renamed in it, whatever the
  // permissions of the file itself.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  ExpectSaveFailsAndOldFileStays();
  std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

// Ways a save fails that hold for every user, the superuser included (it writes into
// read-only folders, so the case above cannot fail for it).
TEST_F(PreferencesTest, ASaveBlockedByWhatSitsOnThePathWarnsOnceAndKeepsTheValues) {
  struct Case {
    const char* name;
    std::filesystem::path file;
    std::filesystem::path blocker;  // what is in the way, left as it was
  };
  const std::vector<Case> cases = {
      {"below a file", folder / "blocker" / "prefs.json", folder / "blocker"},
      {"a folder in place of the file", folder / "taken.json", folder / "taken.json" / "kept"}};
  for (const Case& c : cases) {
    // Opened before the blocker exists, so loading sees an absent file. A folder already at
    // taken.json would be set aside during loading and no longer be in the way.
    auto prefs = Open(c.file);
    // In the second case this creates taken.json itself as a folder.
    std::filesystem::create_directories(c.blocker.parent_path());
    WriteText(c.blocker, "in the way");
    prefs.SetInt("LevelN", 4);
    logLines.clear();
    EXPECT_FALSE(prefs.Save()) << c.name;
    ASSERT_EQ(logLines.size(), 1u) << c.name;
    EXPECT_NE(logLines[0].find(c.file.string()), std::string::npos) << logLines[0];
    EXPECT_EQ(ReadText(c.blocker), "in the way") << c.name;
    EXPECT_EQ(prefs.GetInt("LevelN"), 4) << c.name;
  }
}

// Saves written by the store's own thread: a save returns before the disk has the
// text, and the disk still ends at the latest one.
TEST_F(PreferencesTest, BackgroundSavesEndAtTheLatestValuesOnceTheStoreGoes) {
  {
    // The second argument turns on background writing. Without it Save writes before it returns.
    ml::Preferences prefs(std::make_unique<ml::FilePreferencesBackend>(File()), true);
    prefs.Load();
    for (int level = 1; level <= 200; ++level) {
      prefs.SetInt("LevelN", level);
      prefs.SetInt("SoundEnabled", level % 2);
      ASSERT_TRUE(prefs.Save());
    }
  }  // the game quits right after its last save
  // The block has ended, so the store's destructor has waited for the last text. 200 % 2 gives
  // SoundEnabled 0.
  EXPECT_EQ(ml::ParsePreferences(ReadText(File())).values,
            (ml::PreferenceValues{{"LevelN", 200}, {"SoundEnabled", 0}}));
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"prefs.json"});
  EXPECT_TRUE(logLines.empty());
  // Every save is traced when it is asked for, whatever the writer did with it.
  const auto saved = trace.Events("prefs_written");
  ASSERT_EQ(saved.size(), 200u);
  EXPECT_EQ(saved.back()["values"], (nlohmann::json{{"LevelN", 200}, {"SoundEnabled", 0}}));
}

TEST_F(PreferencesTest, ABackgroundSaveThatFailsIsReportedOnceByTheFlush) {
  WriteText(File(), ml::FormatPreferences({{"LevelN", 3}}));
  const std::string before = ReadText(File());
  ml::Preferences prefs(std::make_unique<ml::FilePreferencesBackend>(File()), true);
  prefs.Load();
  std::filesystem::create_directory(folder / "prefs.json.tmp");  // the temp file cannot be made
  prefs.SetInt("LevelN", 4);
  EXPECT_TRUE(prefs.Save()) << "handed over; the disk has not been tried yet";
  EXPECT_FALSE(prefs.Flush());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find(File().string() + ": not saved"), std::string::npos) << logLines[0];
  EXPECT_EQ(ReadText(File()), before);
  EXPECT_EQ(prefs.GetInt("LevelN"), 4);  // kept in memory for a later save

  std::filesystem::remove(folder / "prefs.json.tmp");
  ASSERT_TRUE(prefs.Save());
  EXPECT_TRUE(prefs.Flush());
  // Still the one earlier warning: once a later save succeeds, the old failure is not reported
  // again.
  EXPECT_EQ(logLines.size(), 1u);
  EXPECT_EQ(ml::ParsePreferences(ReadText(File())).values, (ml::PreferenceValues{{"LevelN", 4}}));
}

// The writer on its own: texts handed over while one is written are coalesced, and the
// last one handed over is the one the backend ends with.
class SlowBackend final : public ml::PreferencesBackend {
 public:
  std::optional<std::string> Read() override { return std::nullopt; }
  bool Write(const std::string& text) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a disk that takes its time
    written.push_back(text);
    return true;
  }
  std::string Describe() const override { return "slow"; }
  // Filled on the writer's thread without a lock, so the test reads it after Flush or once the
  // writer is gone.
  std::vector<std::string> written;
};

TEST(PreferencesWriter, CoalescesWhatWaitsAndEndsAtTheLatestText) {
  // Declared before the writer, which refers to it, so it is destroyed after it.
  SlowBackend backend;
  {
    ml::PreferencesWriter writer(backend);
    for (int i = 0; i < 100; ++i) writer.Submit(std::to_string(i));
    writer.Flush();
    EXPECT_EQ(backend.written.back(), "99");
    EXPECT_LT(writer.writes(), 100) << "texts that waited behind a slow write are coalesced";
    writer.Submit("last");
  }  // gone right after a hand-over
  ASSERT_FALSE(backend.written.empty());
  EXPECT_EQ(backend.written.back(), "last");
  // The bound leaves out the final entry, the word last, which stoi would throw on. With 0, 99 and
  // last written, the one comparison is 0 < 99. Comparing as numbers matters, since 10 sorts
  // before 9 as text.
  for (size_t i = 1; i + 1 < backend.written.size(); ++i) {
    EXPECT_LT(std::stoi(backend.written[i - 1]), std::stoi(backend.written[i]))
        << "never an older text after a newer one";
  }
}

// The store and its text are separate from where the text lives (the browser's
// localStorage works through this interface).
class MemoryBackend final : public ml::PreferencesBackend {
 public:
  std::optional<std::string> Read() override { return stored; }
  bool Write(const std::string& text) override {
    if (refuseWrites) return false;
    stored = text;
    return true;
  }
  std::string Describe() const override { return "memory:prefs"; }
  std::string LastError() const override { return refuseWrites ? "quota exceeded" : ""; }

  std::optional<std::string> stored;
  bool refuseWrites = false;
};

TEST_F(PreferencesTest, AnyBackendStoresTheSameText) {
  auto backend = std::make_unique<MemoryBackend>();
  // Taken before the move: prefs owns the backend from then on, and the reference stays good while
  // prefs lives.
  MemoryBackend& memory = *backend;
  ml::Preferences prefs(std::move(backend));
  prefs.Load();
  prefs.SetInt("LevelN", 5);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(memory.stored, ml::FormatPreferences({{"LevelN", 5}}));

  memory.refuseWrites = true;
  prefs.SetInt("LevelN", 6);
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(memory.stored, ml::FormatPreferences({{"LevelN", 5}}));
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("memory:prefs"), std::string::npos);
  EXPECT_NE(logLines[0].find("quota exceeded"), std::string::npos);
}

// This backend has no way to move data aside, so the unusable text stays until a save overwrites
// it, and the warning has to say so.
TEST_F(PreferencesTest, BackendThatCannotSetAsideSaysTheDataWillBeReplaced) {
  auto backend = std::make_unique<MemoryBackend>();
  backend->stored = "{oops";
  ml::Preferences prefs(std::move(backend));
  prefs.Load();
  EXPECT_TRUE(prefs.values().empty());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("memory:prefs"), std::string::npos);
  EXPECT_NE(logLines[0].find("next save replaces it"), std::string::npos) << logLines[0];
}

}  // namespace
