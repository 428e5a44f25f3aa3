#pragma once
// Run-time type information: every component, asset and record type registers its
// fields and bindable methods once. That one table loads the type from JSON, copies
// it when a hierarchy is instantiated (remapping references into the copy), lists it
// in debug output, and lets UI controls and animation events call methods by name.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/JsonTree.h"

namespace ml {

class Object;
class SceneObject;
class Asset;
class TypeInfo;
// Content is read through JsonValue; Json is what debug listings write.
using Json = nlohmann::json;

// Loads asset files named by asset fields; the content layer provides it.
class AssetLoader {
 public:
  virtual ~AssetLoader() = default;
  // Returns the asset at `path` (relative to the content root), loading it on first
  // use; throws ContentError when the file is missing or broken.
  virtual Asset& LoadAsset(const std::string& path) = 0;
  // A hint that `path` will soon be loaded: a loader may read it ahead, off the main
  // thread, so long as LoadAsset then gives and reports exactly what it would have.
  virtual void ReadAhead(const std::string& path) { (void)path; }
};

// State of one JSON load: where we are (for errors), which object owns the fields
// being read (for relative references) and the references still to resolve.
class LoadContext {
 public:
  struct PendingRef {
    void* slot;
    SceneObject* base;
    std::string path;
    std::string jsonPath;
    bool (*assign)(void* slot, SceneObject* target);
  };

  LoadContext(std::string file, AssetLoader* assets) : file_(std::move(file)), assets_(assets) {}

  const std::string& file() const { return file_; }
  std::string JsonPath() const;
  [[noreturn]] void Fail(const std::string& reason) const;
  AssetLoader* assets() const { return assets_; }

  SceneObject* owner = nullptr;
  std::vector<PendingRef> pendingRefs;

  // Resolves every reference read so far against the finished hierarchy.
  void ResolveRefs();

 private:
  // One step of the place being read: a key, an item's index or a name of its own.
  struct Step {
    enum Kind : unsigned char { kKey, kIndex, kOwned };
    std::string_view key;
    size_t index;
    Kind kind;
    std::string owned;
    std::string Text() const;
  };

 public:
  // Steps into the place being read for the scope's lifetime. A key is only viewed: the
  // JSON tree or the literal it comes from outlives the scope; an index or a name made for
  // the scope is kept as it is. The text of the place is spelled out only for a message.
  class PathScope {
   public:
    PathScope(LoadContext& ctx, std::string_view key) : ctx_(ctx) {
      ctx_.path_.push_back({key, 0, Step::kKey, {}});
    }
    PathScope(LoadContext& ctx, const char* key) : PathScope(ctx, std::string_view(key)) {}
    PathScope(LoadContext& ctx, size_t index) : ctx_(ctx) {
      ctx_.path_.push_back({{}, index, Step::kIndex, {}});
    }
    PathScope(LoadContext& ctx, std::string&& name) : ctx_(ctx) {
      ctx_.path_.push_back({{}, 0, Step::kOwned, std::move(name)});
    }
    ~PathScope() { ctx_.path_.pop_back(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

   private:
    LoadContext& ctx_;
  };

  // The path as it stands, to read fields there later (a template's overrides are read
  // over its copy once the whole copy exists).
  std::vector<std::string> path() const;
  class AtPath {
   public:
    AtPath(LoadContext& ctx, const std::vector<std::string>& path);
    ~AtPath() { ctx_.path_.swap(saved_); }
    AtPath(const AtPath&) = delete;
    AtPath& operator=(const AtPath&) = delete;

   private:
    LoadContext& ctx_;
    std::vector<Step> saved_;
  };

 private:
  std::string file_;
  AssetLoader* assets_;
  std::vector<Step> path_;
};

// Maps originals to their copies while a hierarchy is instantiated: every object is
// mapped first, then looked up (one array, sorted at the first look-up, in place of a
// node per object). An instantiation copies each original once, so no two pairs share an
// original and the sort needs no order among equals.
class CopyContext {
 public:
  void Map(const Object* original, Object* copy) {
    pairs_.emplace_back(original, copy);
    sorted_ = false;
  }
  Object* Find(const Object* original) const;

 private:
  mutable std::vector<std::pair<const Object*, Object*>> pairs_;
  mutable bool sorted_ = true;
};

// Operations on one C++ field type, shared by every field of that type.
struct FieldType {
  std::string kind;
  void (*load)(JsonValue value, void* field, LoadContext& ctx);
  void (*copy)(void* dst, const void* src, const CopyContext& ctx);
  Json (*dump)(const void* field);
};

struct FieldInfo {
  std::string name;
  const FieldType* type;
  // Where the field lies from an instance's erased address (its Object* for objects):
  // the type's layout fixes it, so every load, copy and listing finds a field by an
  // addition, not a call.
  std::ptrdiff_t offset = 0;

  void* address(void* instance) const { return static_cast<char*>(instance) + offset; }
};

// The argument of a method bound by name: none, or one bool, int, float or string.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

struct MethodInfo {
  std::string name;
  std::function<void(void* instance, const MethodArg& arg)> invoke;
};

class TypeInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Creates a default instance; set for components and assets, not for records.
  std::function<std::unique_ptr<Object>()> create;
  // Whether instances are components, so that a made one is one without a cast that
  // searches its type.
  bool component = false;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  bool IsA(const TypeInfo& other) const;

  // Reads every member of a JSON object into the instance; unknown keys are errors.
  // `skipKeys` are keys handled by the caller (such as "type").
  void Load(JsonValue object, void* instance, LoadContext& ctx,
            std::initializer_list<std::string_view> skipKeys = {}) const;
  void Copy(void* dst, const void* src, const CopyContext& ctx) const;
  Json Dump(const void* instance) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  TypeInfo& Add(std::string name, std::type_index type);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  // The registered type of a live object, most derived first.
  const TypeInfo* TypeOf(const Object& object) const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  // Found by a view of the name: a look-up makes no string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  // Keyed by the address of the type's name string: hashing a type_index hashes the
  // whole mangled name, and components are looked up by type at every load and message.
  std::unordered_map<const char*, TypeInfo*> byTypeName_;
};

}  // namespace ml
