#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Component.h"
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

}  // namespace
