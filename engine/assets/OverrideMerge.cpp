#include "engine/assets/OverrideMerge.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ml {
namespace {

// A value with the overrides that merge into it, in their order, written out once all
// are known. A component takes its overrides' fields as they are; an object (`deep`)
// merges their components and children as well.
struct Merging {
  JsonValue base;
  std::vector<JsonValue> overs;
  bool deep = true;
};

bool MergesByName(JsonValue child) {
  return child.IsObject() && !child.Contains("template") && child["name"].IsString();
}

void MergeComponents(std::vector<Merging>& list, JsonValue overs) {
  std::vector<bool> matched(list.size(), false);
  for (size_t o = 0; o < overs.Size(); ++o) {
    const JsonValue component = overs[o];
    const std::string_view type = component["type"].AsString();
    bool merged = false;
    for (size_t i = 0; i < matched.size() && !merged && component.IsObject(); ++i) {
      if (matched[i] || !list[i].base.IsObject() || list[i].base["type"].AsString() != type)
        continue;
      list[i].overs.push_back(component);
      matched[i] = merged = true;
    }
    if (!merged) list.push_back({component, {}, false});
  }
}

void MergeChildren(std::vector<Merging>& list, JsonValue overs) {
  for (size_t o = 0; o < overs.Size(); ++o) {
    const JsonValue child = overs[o];
    auto existing = std::find_if(list.begin(), list.end(), [child](const Merging& e) {
      return MergesByName(child) && e.base.IsObject() &&
             e.base["name"].AsString() == child["name"].AsString();
    });
    if (existing != list.end()) {
      existing->overs.push_back(child);
    } else {
      list.push_back({child, {}, true});
    }
  }
}

void Write(const Merging& m, std::string& out);

// One member of a merged object: the later overrides' value replaces the earlier's, but
// lists of components and children merge item by item.
void WriteMember(const Merging& m, std::string_view key, std::string& out) {
  JsonValue plain = m.base[key];
  std::optional<std::vector<Merging>> list;
  const bool isList = m.deep && (key == "components" || key == "children");
  for (const JsonValue over : m.overs) {
    if (!over.Contains(key) || (m.deep && key == "template")) continue;
    const JsonValue value = over[key];
    if (isList && value.IsArray() && (list || plain.IsArray())) {
      if (!list) {
        list.emplace();
        for (size_t i = 0; i < plain.Size(); ++i)
          list->push_back({plain[i], {}, key == "children"});
      }
      (key == "components" ? MergeComponents : MergeChildren)(*list, value);
    } else {
      plain = value;
      list.reset();
    }
  }
  if (!list) {
    out += plain.Dump();
    return;
  }
  out += '[';
  for (size_t i = 0; i < list->size(); ++i) {
    if (i > 0) out += ',';
    Write((*list)[i], out);
  }
  out += ']';
}

void Write(const Merging& m, std::string& out) {
  if (m.overs.empty() || !m.base.IsObject()) {
    out += m.base.Dump();
    return;
  }
  std::vector<std::string_view> keys;
  for (size_t i = 0; i < m.base.Size(); ++i) keys.push_back(m.base.KeyAt(i));
  for (const JsonValue over : m.overs) {
    for (size_t i = 0; i < over.Size(); ++i) keys.push_back(over.KeyAt(i));
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  out += '{';
  bool first = true;
  for (const std::string_view key : keys) {
    // An object keeps the template it names, as the earlier override gave it.
    if (m.deep && key == "template" && !m.base.Contains(key)) continue;
    if (!first) out += ',';
    first = false;
    AppendJsonString(key, out);
    out += ':';
    WriteMember(m, key, out);
  }
  out += '}';
}

}  // namespace

JsonTree MergeOverrides(JsonValue earlier, JsonValue later) {
  std::string text;
  Write({earlier, {later}, true}, text);
  // The merged text is as deep as the file it came from, which was checked when read.
  constexpr int kNoDeeperThanTheFiles = 1 << 16;
  return JsonTree::Parse(text, kNoDeeperThanTheFiles);
}

}  // namespace ml
