#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/JsonTree.h"
#include "engine/core/Reflection.h"

namespace {

// A base that names itself, as the game's common component base does.
class Shelf : public ml::Component {
 public:
  static constexpr ml::RegistryName<Shelf> kTypeName{"Shelf"};
  int boards = 3;
  static void Reflect(ml::TypeBuilder<Shelf>& t) { t.Field("boards", &Shelf::boards); }
};

class BookShelf : public Shelf {
 public:
  int books = 0;
  static void Reflect(ml::TypeBuilder<BookShelf>& t) {
    t.Base<Shelf>().Field("books", &BookShelf::books);
  }
};

class ToolShelf : public Shelf {
 public:
  static void Reflect(ml::TypeBuilder<ToolShelf>& t) { t.Base<Shelf>(); }
};

// Inherits Shelf's name but does not carry one of its own.
class CornerShelf : public Shelf {
 public:
  static void Reflect(ml::TypeBuilder<CornerShelf>& t) { t.Base<Shelf>(); }
};

class CornerBookShelf : public CornerShelf {
 public:
  static void Reflect(ml::TypeBuilder<CornerBookShelf>& t) { t.Base<CornerShelf>(); }
};

TEST(ReflectionBase, ANamedBaseIsRegisteredOnceByTheTypesBuiltOnIt) {
  ml::TypeRegistry& registry = ml::TypeRegistry::Instance();
  ASSERT_EQ(registry.Find<Shelf>(), nullptr);

  const ml::TypeInfo& books = ml::Register<BookShelf>("BookShelf");
  const ml::TypeInfo& tools = ml::Register<ToolShelf>("ToolShelf");

  const ml::TypeInfo* shelf = registry.Find("Shelf");
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(shelf, registry.Find<Shelf>());
  EXPECT_EQ(books.base, shelf);
  EXPECT_EQ(tools.base, shelf);
  ASSERT_EQ(books.fields.size(), 2u);  // the base's fields first
  EXPECT_EQ(books.fields[0].name, "boards");
  EXPECT_EQ(books.fields[1].name, "books");
}

TEST(ReflectionBase, AnInheritedNameDoesNotRegisterTheBaseUnderItsParentsName) {
  EXPECT_FALSE(ml::SelfNamed<CornerShelf>);
  EXPECT_TRUE(ml::SelfNamed<Shelf>);
  EXPECT_THROW(ml::Register<CornerBookShelf>("CornerBookShelf"), std::logic_error);
  EXPECT_EQ(ml::TypeRegistry::Instance().Find<CornerShelf>(), nullptr);
}

// A base of no registered type laid out first, so that the engine's part of a lamp, and
// its fields, lie past it.
class Glow {
 public:
  virtual ~Glow() = default;
  float strength = 0.5f;
  double spare[3] = {};
};

class Lamp : public Glow, public Shelf {
 public:
  float warmth = 0.0f;
  std::string label;
  static void Reflect(ml::TypeBuilder<Lamp>& t) {
    t.Base<Shelf>().Field("warmth", &Lamp::warmth).Field("label", &Lamp::label);
  }
};

// The same for plain records: the erased address of a record is its own.
struct Wick {
  int length = 1;
  static void Reflect(ml::TypeBuilder<Wick>& t) { t.Field("length", &Wick::length); }
};

struct Candle : Glow, Wick {
  float height = 0.0f;
  static void Reflect(ml::TypeBuilder<Candle>& t) {
    t.Base<Wick>().Field("height", &Candle::height);
  }
};

// Registers Shelf through Lamp, so it comes after the test that expects Shelf unregistered.
TEST(ReflectionBase, FieldsAreFoundWhereverTheLayoutPutsThemAndTheirBases) {
  const ml::TypeInfo& lampInfo = ml::Register<Lamp>("Lamp");
  const ml::JsonTree lampJson =
      ml::JsonTree::Parse(R"({"boards": 7, "warmth": 2.5, "label": "porch light"})", 64);
  Lamp lamp;
  // The layout under test: the lamp's engine part does not start where the lamp does.
  ASSERT_NE(static_cast<void*>(static_cast<ml::Object*>(&lamp)), static_cast<void*>(&lamp));
  ml::LoadContext ctx("lamp.json", nullptr);
  lampInfo.Load(lampJson.root(), ml::ToErased(&lamp), ctx);
  EXPECT_EQ(lamp.boards, 7);
  EXPECT_EQ(lamp.warmth, 2.5f);
  EXPECT_EQ(lamp.label, "porch light");
  EXPECT_EQ(lamp.strength, 0.5f);  // not a field: untouched

  Lamp copy;
  lampInfo.Copy(ml::ToErased(&copy), ml::ToErased(&lamp), ml::CopyContext{});
  EXPECT_EQ(lampInfo.Dump(ml::ToErased(&copy)),
            ml::Json({{"boards", 7}, {"warmth", 2.5}, {"label", "porch light"}}));

  ml::Register<Wick>("Wick");
  const ml::TypeInfo& candleInfo = ml::Register<Candle>("Candle");
  const ml::JsonTree candleJson = ml::JsonTree::Parse(R"({"length": 4, "height": 9})", 64);
  Candle candle;
  ASSERT_NE(static_cast<void*>(static_cast<Wick*>(&candle)), static_cast<void*>(&candle));
  candleInfo.Load(candleJson.root(), ml::ToErased(&candle), ctx);
  EXPECT_EQ(candle.length, 4);
  EXPECT_EQ(candle.height, 9.0f);
  EXPECT_EQ(candle.strength, 0.5f);
}

}  // namespace
