#pragma once
// Field and method registration. A type describes itself in a static
// `Reflect(TypeBuilder<T>&)` and is added with Register<T>("Name").
//
//   static void Reflect(ml::TypeBuilder<Gate>& t) {
//     t.Base<Modifier>().Field("value", &Gate::value).Method("Open", &Gate::Open);
//   }
//
// A base that names itself (`static constexpr ml::RegistryName<GameClass> kTypeName{"GameClass"};`)
// is registered by the first type that derives from it, so no types file registers it again.
#include <concepts>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/core/LazyAssetRef.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace ml {

template <class T>
struct FieldTraits;

// Enumerations list their value names once: `template <> struct EnumNames<HapticType>
// { static constexpr std::array names{"Light", "Strong", ...}; };` Values are 0, 1, ...
template <class E>
struct EnumNames;

template <class T>
concept Reflected = requires(T& t) {
  T::Reflect;
};

template <class T>
concept Enumerated = std::is_enum_v<T> && requires {
  EnumNames<T>::names;
};

template <class T>
const FieldType& FieldTypeOf() {
  static const FieldType type{
      FieldTraits<T>::Kind(),
      [](JsonValue v, void* f, LoadContext& ctx) {
        FieldTraits<T>::Load(v, *static_cast<T*>(f), ctx);
      },
      [](void* d, const void* s, const CopyContext& ctx) {
        FieldTraits<T>::Copy(*static_cast<T*>(d), *static_cast<const T*>(s), ctx);
      },
      [](const void* f) -> Json { return FieldTraits<T>::Dump(*static_cast<const T*>(f)); }};
  return type;
}

namespace detail {
template <class T>
void ExpectType(JsonValue v, bool ok, LoadContext& ctx, const char* what) {
  if (!ok) ctx.Fail(std::string("expected ") + what + ", found " + v.Dump());
}
}  // namespace detail

template <class T>
struct PlainFieldTraits {
  static void Copy(T& d, const T& s, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<bool> : PlainFieldTraits<bool> {
  static std::string Kind() { return "bool"; }
  static void Load(JsonValue v, bool& f, LoadContext& ctx) {
    detail::ExpectType<bool>(v, v.IsBool(), ctx, "true or false");
    f = v.AsBool();
  }
  static Json Dump(bool f) { return f; }
};

template <>
struct FieldTraits<int> : PlainFieldTraits<int> {
  static std::string Kind() { return "int"; }
  static void Load(JsonValue v, int& f, LoadContext& ctx);
  static Json Dump(int f) { return f; }
};

// A JSON number as a float, refused (naming the field) when it is not a usable size.
float CheckedFloat(JsonValue v, const LoadContext& ctx);
// Whether CheckedFloat takes the number as it is.
bool IsUsableFloat(JsonValue v);

template <>
struct FieldTraits<float> : PlainFieldTraits<float> {
  static std::string Kind() { return "float"; }
  // Numbers, or the string "NaN" for the not-a-number marker.
  static void Load(JsonValue v, float& f, LoadContext& ctx);
  static Json Dump(float f);
};

template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string> {
  static std::string Kind() { return "string"; }
  static void Load(JsonValue v, std::string& f, LoadContext& ctx) {
    detail::ExpectType<std::string>(v, v.IsString() || v.IsNull(), ctx, "a string");
    f = v.AsString();
  }
  static Json Dump(const std::string& f) { return f; }
};

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>>
    : PlainFieldTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string Kind() { return "vec" + std::to_string(N); }
  static void Load(JsonValue v, V& f, LoadContext& ctx) {
    bool ok = v.IsArray() && v.Size() == static_cast<size_t>(N);
    for (size_t i = 0; ok && i < v.Size(); ++i) ok = v[i].IsNumber();
    if (!ok)
      detail::ExpectType<V>(v, ok, ctx, ("an array of " + std::to_string(N) + " numbers").c_str());
    for (int i = 0; i < N; ++i) {
      const JsonValue item = v[static_cast<size_t>(i)];
      // The item's place is spelled out only for the message (a vector is read thousands of times).
      if (!IsUsableFloat(item)) {
        LoadContext::PathScope at(ctx, static_cast<size_t>(i));
        CheckedFloat(item, ctx);
      }
      f[i] = static_cast<float>(item.AsDouble());
    }
  }
  static Json Dump(const V& f) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(f[i]);
    return a;
  }
};

template <Enumerated E>
struct FieldTraits<E> : PlainFieldTraits<E> {
  static std::string Kind() { return "enum"; }
  static void Load(JsonValue v, E& f, LoadContext& ctx) {
    const auto& names = EnumNames<E>::names;
    if (v.IsInteger()) {
      const int64_t i = v.AsInt64();
      if (i >= 0 && static_cast<size_t>(i) < names.size()) {
        f = static_cast<E>(i);
        return;
      }
    } else if (v.IsString()) {
      for (size_t i = 0; i < names.size(); ++i) {
        if (v.AsString() == names[i]) {
          f = static_cast<E>(i);
          return;
        }
      }
    }
    std::string list;
    for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    ctx.Fail("expected one of " + list + ", found " + v.Dump());
  }
  static Json Dump(E f) {
    auto i = static_cast<size_t>(f);
    return i < EnumNames<E>::names.size() ? Json(EnumNames<E>::names[i]) : Json(i);
  }
};

// References to scene objects are paths relative to the object that holds the field
// ("../Right", "Body/Head", "/Canvas/Panel"); a component reference takes the first
// component of its type on the object at that path.
template <class T>
struct FieldTraits<Ref<T>> {
  static std::string Kind() { return "ref"; }
  static bool Assign(void* slot, SceneObject* target) {
    auto& ref = *static_cast<Ref<T>*>(slot);
    if constexpr (std::is_same_v<T, SceneObject>) {
      ref = target;
    } else if constexpr (std::is_same_v<T, Transform>) {
      ref = &target->transform();
    } else {
      ref = target->GetComponent<T>();
    }
    return static_cast<bool>(ref);
  }
  static void Load(JsonValue v, Ref<T>& f, LoadContext& ctx) {
    f.Reset();
    if (v.IsNull()) return;
    detail::ExpectType<Ref<T>>(v, v.IsString(), ctx, "an object path");
    ctx.pendingRefs.push_back({&f, ctx.owner, std::string(v.AsString()), ctx.JsonPath(), &Assign});
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, const CopyContext& ctx) {
    T* original = s.Get();
    Object* copy = original ? ctx.Find(original) : nullptr;
    d = copy ? static_cast<T*>(copy) : original;
  }
  static Json Dump(const Ref<T>& f) { return f ? Json(f->name()) : Json(); }
};

template <class T>
requires std::derived_from<T, Asset>
struct FieldTraits<AssetRef<T>> : PlainFieldTraits<AssetRef<T>> {
  static std::string Kind() { return "asset"; }
  static void Load(JsonValue v, AssetRef<T>& f, LoadContext& ctx) {
    f = nullptr;
    if (v.IsNull()) return;
    detail::ExpectType<T>(v, v.IsString(), ctx, "an asset path");
    const std::string path(v.AsString());
    if (!ctx.assets()) ctx.Fail("no asset loader to read " + path);
    Asset* loaded = nullptr;
    try {
      loaded = &ctx.assets()->LoadAsset(path);
    } catch (const ContentError& e) {
      // A missing file is reported where it is named.
      if (e.unreadable() && e.file() == path) ctx.Fail(e.file() + ": " + e.reason());
      throw;
    }
    Asset& asset = *loaded;
    T* typed = dynamic_cast<T*>(&asset);
    if (!typed) ctx.Fail(path + " is not an asset of the expected type");
    f = typed;
  }
  static Json Dump(const AssetRef<T>& f) { return f ? Json(f->path()) : Json(); }
};

// Read when first asked for: loading keeps the path and where it was named.
template <class T>
requires std::derived_from<T, Asset>
struct FieldTraits<LazyAssetRef<T>> : PlainFieldTraits<LazyAssetRef<T>> {
  static std::string Kind() { return "asset read on first use"; }
  static void Load(JsonValue v, LazyAssetRef<T>& f, LoadContext& ctx) {
    f = {};
    if (v.IsNull()) return;
    detail::ExpectType<T>(v, v.IsString() && !v.AsString().empty(), ctx, "an asset path");
    f = LazyAssetRef<T>(std::string(v.AsString()), ctx.assets(), ctx.file(), ctx.JsonPath());
  }
  static Json Dump(const LazyAssetRef<T>& f) { return f ? Json(f.path()) : Json(); }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static std::string Kind() { return "list of " + FieldTraits<E>::Kind(); }
  static void Load(JsonValue v, std::vector<E>& f, LoadContext& ctx) {
    detail::ExpectType<E>(v, v.IsArray() || v.IsNull(), ctx, "an array");
    f.clear();
    if (v.IsNull()) return;
    f.resize(v.Size());  // elements keep their addresses while references resolve
    for (size_t i = 0; i < v.Size(); ++i) {
      LoadContext::PathScope scope(ctx, i);
      FieldTraits<E>::Load(v[i], f[i], ctx);
    }
  }
  static void Copy(std::vector<E>& d, const std::vector<E>& s, const CopyContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<E>::Copy(d[i], s[i], ctx);
  }
  static Json Dump(const std::vector<E>& f) {
    Json a = Json::array();
    for (const E& e : f) a.push_back(FieldTraits<E>::Dump(e));
    return a;
  }
};

// Plain records (such as a named sound) are JSON objects of their registered fields.
template <Reflected R>
requires(!std::derived_from<R, Object>) struct FieldTraits<R> {
  static const TypeInfo& Info() {
    const TypeInfo* info = TypeRegistry::Instance().Find<R>();
    if (!info) throw std::logic_error("record type used before it was registered");
    return *info;
  }
  static std::string Kind() { return Info().name; }
  static void Load(JsonValue v, R& f, LoadContext& ctx) {
    if (!v.IsObject())
      detail::ExpectType<R>(v, false, ctx, ("an object (" + Info().name + ")").c_str());
    Info().Load(v, &f, ctx);
  }
  static void Copy(R& d, const R& s, const CopyContext& ctx) {
    d = s;
    Info().Copy(&d, &s, ctx);
  }
  static Json Dump(const R& f) { return Info().Dump(&f); }
};

namespace detail {
template <class M>
MethodArg ToArg(M value) {
  if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int> || std::is_same_v<M, float>) {
    return value;
  } else {
    return std::string(value);
  }
}

template <class A>
bool FromArg(const MethodArg& arg, A& out) {
  using D = std::decay_t<A>;
  if (const D* v = std::get_if<D>(&arg)) {
    out = *v;
    return true;
  }
  if constexpr (std::is_same_v<D, float>) {
    if (const int* i = std::get_if<int>(&arg)) {
      out = static_cast<float>(*i);
      return true;
    }
  }
  if constexpr (std::is_same_v<D, int>) {
    if (const float* f = std::get_if<float>(&arg)) {
      out = static_cast<int>(*f);
      return true;
    }
  }
  return false;
}
}  // namespace detail

// Type-erased instances are passed as void*: an Object* for objects (so that casts
// stay right under multiple inheritance), the record's own address otherwise.
template <class T>
T* FromErased(void* p) {
  if constexpr (std::derived_from<T, Object>) {
    return static_cast<T*>(static_cast<Object*>(p));
  } else {
    return static_cast<T*>(p);
  }
}

template <class T>
void* ToErased(T* p) {
  if constexpr (std::derived_from<T, Object>) {
    return static_cast<Object*>(p);
  } else {
    return p;
  }
}

namespace detail {
// The places of a T's parts, found once as the type registers, on storage laid out for a
// T: no T is made there, its address is only converted (to its bases, which are never
// virtual). Measured from the T's erased address, as FieldInfo::offset is.
template <class T>
T* LayoutOf() {
  alignas(T) static unsigned char storage[sizeof(T)];
  return reinterpret_cast<T*>(storage);
}

template <class T, class B>
std::ptrdiff_t ErasedBaseOffset() {
  T* t = LayoutOf<T>();
  return static_cast<char*>(ToErased<B>(static_cast<B*>(t))) - static_cast<char*>(ToErased<T>(t));
}

template <class T, class M>
std::ptrdiff_t FieldOffset(M T::*member) {
  // A pointer to a data member holds the member's distance from its object's address.
  static_assert(sizeof(member) == sizeof(std::ptrdiff_t));
  // Copied rather than std::bit_cast, which the browser build's C++ library lacks.
  std::ptrdiff_t fromObject = 0;
  std::memcpy(&fromObject, &member, sizeof(member));
  T* t = LayoutOf<T>();
  return reinterpret_cast<char*>(t) - static_cast<char*>(ToErased<T>(t)) + fromObject;
}
}  // namespace detail

template <class T>
const TypeInfo& Register(std::string name);

// The registry name a type carries for itself. Typed by its owner, so that a derived type,
// which inherits the member, does not pass for named.
template <class T>
struct RegistryName {
  const char* value;
};

template <class T>
concept SelfNamed = std::same_as<std::remove_cvref_t<decltype(T::kTypeName)>, RegistryName<T>>;

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    info_.fields.push_back({std::move(name), &FieldTypeOf<M>(), detail::FieldOffset(member)});
    return *this;
  }

  // Takes the base type's fields and methods; call it first so fields keep their order.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* base = TypeRegistry::Instance().Find<B>();
    if constexpr (SelfNamed<B>) {
      if (!base) base = &Register<B>(B::kTypeName.value);
    }
    if (!base) throw std::logic_error("register base type before " + info_.name);
    info_.base = base;
    const std::ptrdiff_t baseOffset = detail::ErasedBaseOffset<T, B>();
    for (const FieldInfo& f : base->fields) {
      info_.fields.push_back({f.name, f.type, baseOffset + f.offset});
    }
    for (const MethodInfo& m : base->methods) {
      auto invoke = m.invoke;
      info_.methods.push_back({m.name, [invoke](void* p, const MethodArg& a) {
                                 invoke(ToErased<B>(static_cast<B*>(FromErased<T>(p))), a);
                               }});
    }
    return *this;
  }

  TypeBuilder& Method(std::string name, void (T::*method)()) {
    info_.methods.push_back(
        {std::move(name), [method](void* p, const MethodArg&) { (FromErased<T>(p)->*method)(); }});
    return *this;
  }

  template <class A>
  TypeBuilder& Method(std::string name, void (T::*method)(A)) {
    info_.methods.push_back({std::move(name), [method](void* p, const MethodArg& arg) {
                               std::decay_t<A> value{};
                               detail::FromArg(arg, value);
                               (FromErased<T>(p)->*method)(value);
                             }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

// Adds T to the registry under `name`. Safe to call more than once.
template <class T>
const TypeInfo& Register(std::string name) {
  TypeRegistry& registry = TypeRegistry::Instance();
  if (const TypeInfo* existing = registry.Find<T>()) return *existing;
  TypeInfo& info = registry.Add(std::move(name), typeid(T));
  if constexpr (std::derived_from<T, Object> && std::is_default_constructible_v<T> &&
                !std::is_abstract_v<T>) {
    info.create = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
  }
  if constexpr (Reflected<T>) {
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
  }
  return info;
}

}  // namespace ml
