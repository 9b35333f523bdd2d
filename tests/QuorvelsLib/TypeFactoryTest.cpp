// The type factory: how a type name is read, which constructor is chosen,
// and the two argument errors.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuorvelsLib/TypeFactory.h"

namespace QuorvelsLib {
namespace {

struct Greeting {
  Greeting() = default;
  // The fields' defaults show which constructor ran. Text is "hello" unless the two-argument
  // constructor set it.
  Greeting(std::string text, int times) : Text(std::move(text)), Times(times) {}
  explicit Greeting(int times) : Times(times) {}
  std::string Text = "hello";
  int Times = 1;
};

class TypeFactoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The type is registered once for the whole suite under module "Demo.Module" and name
    // "Greeting", with one constructor for each argument list.
    TypeFactory::Register<Greeting>("Demo.Module", "Greeting")
        .Constructor<>()
        .Constructor<std::string, int>()
        .Constructor<int>();
  }
};

struct NameCase {
  const char* Name;
  const char* TypeName;
  bool Found;
};

TEST_F(TypeFactoryTest, FindsTypesBySplitTrimmedNameIgnoringTheTypesLetterCase) {
  // A name is "Type, Module", split at the first comma and trimmed. Letter case is ignored for the
  // type but not for the module. With a second comma, the module part becomes "Demo.Module, extra"
  // and is not found.
  const NameCase cases[] = {
      {"exact", "Greeting,Demo.Module", true},
      {"trimmed", "  Greeting \t,  Demo.Module  ", true},
      {"letter case of the type", "gREETING, Demo.Module", true},
      {"letter case of the module", "Greeting, demo.module", false},
      {"unknown type", "Farewell, Demo.Module", false},
      {"unknown module", "Greeting, Other", false},
      {"split at the first comma", "Greeting, Demo.Module, extra", false},
  };
  for (const NameCase& name : cases) {
    const auto type = TypeFactory::FindType(name.TypeName);
    EXPECT_EQ(type != nullptr, name.Found) << name.Name;
    if (type) {
      EXPECT_EQ(type->Type, std::type_index(typeid(Greeting))) << name.Name;
    }
  }
  // A name with no comma throws, while an unknown type only gives nullptr.
  EXPECT_THROW(TypeFactory::FindType("Greeting"), std::invalid_argument) << "no comma";
}

TEST_F(TypeFactoryTest, ChoosesTheConstructorByTheArgumentsRunTimeTypes) {
  // Create returns a std::any holding a shared_ptr<Greeting>; with no arguments the default
  // constructor runs.
  const auto plain = std::any_cast<std::shared_ptr<Greeting>>(TypeFactory::Create("Greeting, Demo.Module"));
  EXPECT_EQ(plain->Text, "hello");
  // A std::string followed by an int matches the (std::string, int) constructor, even with the
  // type name written in lower case.
  const auto both = std::any_cast<std::shared_ptr<Greeting>>(
      TypeFactory::Create("greeting, Demo.Module", {std::any(std::string("hi")), std::any(3)}));
  EXPECT_EQ(both->Text, "hi");
  EXPECT_EQ(both->Times, 3);
  // A single int picks Greeting(int), so Times becomes 4 and Text keeps its default.
  const auto one = std::any_cast<std::shared_ptr<Greeting>>(TypeFactory::Create("Greeting, Demo.Module", {std::any(4)}));
  EXPECT_EQ(one->Text, "hello");
  EXPECT_EQ(one->Times, 4);
}

struct ErrorCase {
  const char* Name;
  const char* TypeName;
  std::vector<std::any> Arguments;
  const char* Starts;  // the error's first word names the error
};

TEST_F(TypeFactoryTest, UnknownTypesAndUnmatchedArgumentsAreArgumentErrorsNamingTheType) {
  // std::any("hi") holds a const char*, not a std::string, so no constructor matches. An empty
  // std::any and three ints also match none.
  const ErrorCase cases[] = {
      {"unknown type", "Farewell, Demo.Module", {}, "typeName:"},
      {"unknown module", "Greeting, Elsewhere", {}, "typeName:"},
      {"arguments in the wrong order", "Greeting, Demo.Module", {std::any(3), std::any(std::string("hi"))},
       "arguments:"},
      {"a text literal is not a string", "Greeting, Demo.Module", {std::any("hi"), std::any(3)}, "arguments:"},
      {"a none argument", "Greeting, Demo.Module", {std::any()}, "arguments:"},
      {"too many", "Greeting, Demo.Module", {std::any(1), std::any(2), std::any(3)}, "arguments:"},
  };
  for (const ErrorCase& error : cases) {
    try {
      TypeFactory::Create(error.TypeName, error.Arguments);
      // Reaching this line means Create made an object instead of throwing.
      ADD_FAILURE() << error.Name << ": made";
    } catch (const std::invalid_argument& thrown) {
      const std::string message = thrown.what();
      EXPECT_TRUE(message.starts_with(error.Starts)) << error.Name << ": " << message;
      // The message must contain the full type name exactly as it was passed.
      EXPECT_NE(message.find(error.TypeName), std::string::npos) << error.Name << ": " << message;
    }
  }
}

}  // namespace
}  // namespace QuorvelsLib
