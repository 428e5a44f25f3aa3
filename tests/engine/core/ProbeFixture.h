/*
 * Supplies sample types for engine tests: a component that logs its lifecycle calls, a plain
 * record, an enum with names, an asset, and a component that refers to that asset. The overrides
 * append "label.step" strings to one shared journal, so a test can compare the order of calls
 * across several objects. Nothing here empties the journal, so a test that compares it whole has
 * to clear it first.
 */
#pragma once
// Small components that record what the engine does to them.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace probes {

// The static is built on first use, and since the function is inline, all sources that include it
// share one vector.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Probe : public ml::Component {
 public:
  std::string label = "probe";
  int count = 0;
  float speed = 1.5f;
  ml::Ref<ml::SceneObject> partner;
  ml::Ref<Probe> peer;
  ml::Ref<ml::Transform> target;
  std::vector<std::string> words;
  bool disableSelfInCreate = false;

  static void Reflect(ml::TypeBuilder<Probe>& t) {
    t.Field("label", &Probe::label)
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("partner", &Probe::partner)
        .Field("peer", &Probe::peer)
        .Field("target", &Probe::target)
        .Field("words", &Probe::words)
        .Field("disableSelfInCreate", &Probe::disableSelfInCreate)
        .Method("Bump", &Probe::Bump)
        .Method("Add", &Probe::Add);
  }

  void Bump() { Note("Bump"); }
  // Leaves no entry in the journal; its effect shows only in count.
  void Add(int n) { count += n; }

 protected:
  // Create is noted before the component turns itself off, so the entry is there even when
  // disableSelfInCreate is set.
  void OnCreate() override {
    Note("Create");
    if (disableSelfInCreate) SetEnabled(false);
  }
  void OnActivate() override { Note("Activate"); }
  void OnFirstFrame() override { Note("FirstFrame"); }
  void OnFrame() override { Note("Frame"); }
  void OnDeactivate() override { Note("Deactivate"); }
  void OnDestroy() override { Note("Destroy"); }

 private:
  // Reads the label at the time of the call: with label "a", Bump adds "a.Bump".
  void Note(const char* step) { Journal().push_back(label + "." + step); }
};

struct Note {
  std::string text;
  int weight = 1;
  static void Reflect(ml::TypeBuilder<Note>& t) {
    t.Field("text", &Note::text).Field("weight", &Note::weight);
  }
};

enum class Mood { Calm, Angry };

}  // namespace probes

// Stands outside probes because a template of ml cannot be specialized inside another namespace,
// and ahead of Settings, whose Reflect uses Mood.
template <>
struct ml::EnumNames<probes::Mood> {
  static constexpr std::array names{"Calm", "Angry"};
};

namespace probes {

class Settings : public ml::Asset {
 public:
  float playerSpeed = 5.0f;
  int lives = 3;
  Mood mood = Mood::Calm;
  std::vector<Note> notes;
  static void Reflect(ml::TypeBuilder<Settings>& t) {
    t.Field("playerSpeed", &Settings::playerSpeed)
        .Field("lives", &Settings::lives)
        .Field("mood", &Settings::mood)
        .Field("notes", &Settings::notes);
  }
};

class UsesSettings : public ml::Component {
 public:
  ml::AssetRef<Settings> settings;
  static void Reflect(ml::TypeBuilder<UsesSettings>& t) {
    t.Field("settings", &UsesSettings::settings);
  }
};

inline void RegisterProbes() {
  ml::Register<Probe>("Probe");
  ml::Register<Note>("Note");
  ml::Register<Settings>("Settings");
  ml::Register<UsesSettings>("UsesSettings");
}

}  // namespace probes
