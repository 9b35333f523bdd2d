// Type descriptions: built-in text forms, a record's properties in order
// with their kinds (none, scalar, list), attributes, writing a member back
// and values shared, held or referred to.

#include <gtest/gtest.h>

#include <array>
#include <list>
#include <memory>
#include <set>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Foundation/TypeDescription.h"

namespace Studio {

// Has no Describe; its text form comes from the free ToFormText overload below, as the Genre Jazz
// expectation in the ranges test shows.
struct Genre {
  std::string Name;
};
std::string ToFormText(const Genre& genre) { return "Genre " + genre.Name; }

// Both a ToFormText and a TextForm: the description's TextForm wins.
struct Label {
  std::string Name;
  static void Describe(Foundation::TypeDescription<Label>& type) {
    type.Name("Label").TextForm([](const Label& label) { return "Label " + label.Name; });
  }
};
std::string ToFormText(const Label&) { return "unused"; }

// Overrides FormType to return its own description, which is how a value held through a Shape
// pointer reports its real type.
struct Shape : Foundation::FormBindable {
  std::string Name = "shape";
  const Foundation::TypeInfo& FormType() const override { return Foundation::TypeDescription<Shape>::Get(); }
  static void Describe(Foundation::TypeDescription<Shape>& type) {
    type.Name("Shape").Property("Name", &Shape::Name);
  }
};
// A first polymorphic base of its own, so a Circle's address is not its Shape's.
struct Tagged {
  virtual ~Tagged() = default;
  int Tag = 7;
};
struct Circle : Tagged, Shape {
  double Radius = 2;
  // Returns the Circle description, so an AnyValue built from a Shape pointer or reference to a
  // Circle can read Radius as well as Name.
  const Foundation::TypeInfo& FormType() const override { return Foundation::TypeDescription<Circle>::Get(); }
  static void Describe(Foundation::TypeDescription<Circle>& type) {
    type.Name("Circle").Property("Name", &Circle::Name).Property("Radius", &Circle::Radius);
  }
};
// Does not answer its own description: read as a Shape.
struct Square : Shape {};

// Its Main property holds a shared base pointer; the last test writes a Circle into it and checks
// which values it rejects.
struct Drawing {
  std::shared_ptr<Shape> Main;
  static void Describe(Foundation::TypeDescription<Drawing>& type) {
    type.Name("Drawing").Property("Main", &Drawing::Main);
  }
};

}  // namespace Studio

namespace Foundation {
namespace {

struct Caption {
  std::string Text;
};

struct Track {
  std::string Title;
  int Year = 0;
  std::optional<double> Rating;
  std::vector<std::string> Tags;

  // Properties are listed in call order, which is the order Properties() returns. Title carries a
  // Caption attribute that is found later by its type. Decade is given by a lambda instead of a
  // member pointer, so it is computed and has no setter; for 1987 it gives 1987 / 10 * 10 = 1980
  // through integer division.
  static void Describe(TypeDescription<Track>& type) {
    type.Name("Track")
        .TextForm([](const Track& track) { return "Track " + track.Title; })
        .Property("Title", &Track::Title, AttributeBag(Caption{"Name"}))
        .Property("Year", &Track::Year)
        .Property("Rating", &Track::Rating)
        .Property("Tags", &Track::Tags)
        .Property("Decade", [](const Track& track) { return track.Year / 10 * 10; });
  }
};

struct Untitled {
  // Names the type but gives no text form or properties, so its text falls back to the name.
  static void Describe(TypeDescription<Untitled>& type) { type.Name("Untitled"); }
};

// Has no text form of its own; its text is the underlying number, 3.
enum class Mood { Calm = 3 };

TEST(TypeDescriptionTest, BuiltInTextForms) {
  EXPECT_EQ(AnyValue::Of(std::string("abc")).Text(), "abc");
  EXPECT_EQ(AnyValue::Of("abc").Text(), "abc");
  EXPECT_EQ(AnyValue::Of(-42).Text(), "-42");
  EXPECT_EQ(AnyValue::Of(2.5).Text(), "2.5");
  // A whole double prints without a fractional part, 3 rather than 3.0.
  EXPECT_EQ(AnyValue::Of(3.0).Text(), "3");
  EXPECT_EQ(AnyValue::Of(true).Text(), "True");
  EXPECT_EQ(AnyValue::Of(Mood::Calm).Text(), "3");
  EXPECT_EQ(AnyValue::Of(Untitled{}).Text(), "Untitled");
  EXPECT_EQ(AnyValue().Text(), "");
  // A null shared pointer gives an empty value, not a value that wraps null.
  EXPECT_TRUE(AnyValue::Of(std::shared_ptr<Track>()).Empty());
}

TEST(TypeDescriptionTest, PropertiesInDeclarationOrderWithTheirKinds) {
  Track track{"Blue", 1987, std::nullopt, {"a", "b"}};
  const TypeInfo& type = TypeDescription<Track>::Get();
  // Five properties: the four data members and the computed Decade.
  ASSERT_EQ(type.Properties().size(), 5u);
  std::vector<std::string> names;
  for (const auto& property : type.Properties()) names.push_back(property.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Title", "Year", "Rating", "Tags", "Decade"}));

  EXPECT_EQ(type.FindProperty("Title")->Attributes.Find<Caption>()->Text, "Name");
  EXPECT_EQ(type.FindProperty("Year")->Attributes.Find<Caption>(), nullptr);
  EXPECT_EQ(type.FindProperty("title"), nullptr) << "names compare exactly";

  // An empty optional reads as std::monostate, while ValueType still reports the contained double
  // rather than the optional.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(type.FindProperty("Rating")->Get(&track)));
  EXPECT_EQ(type.FindProperty("Rating")->ValueType(), &TypeDescription<double>::Get());
  track.Rating = 4.5;
  EXPECT_EQ(std::get<AnyValue>(type.FindProperty("Rating")->Get(&track)).Text(), "4.5");

  // A list property reads as a vector of values, one per element, here a and b.
  auto tags = std::get<std::vector<AnyValue>>(type.FindProperty("Tags")->Get(&track));
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(*tags[1].As<std::string>(), "b");
  EXPECT_TRUE(type.FindProperty("Tags")->ValueIsList);
  EXPECT_EQ(std::get<AnyValue>(type.FindProperty("Decade")->Get(&track)).Text(), "1980");
  EXPECT_EQ(type.Text(&track), "Track Blue");
}

TEST(TypeDescriptionTest, DataMembersAreWritableAndComputedOnesAreNot) {
  Track track;
  // Ref wraps the track's address rather than a copy, and its Type gives the Track description
  // used to find the setter.
  AnyValue ref = AnyValue::Ref(track);
  const TypeInfo& type = *ref.Type();
  type.FindProperty("Year")->Set(ref.Address(), AnyValue::Of(2001));
  EXPECT_EQ(track.Year, 2001) << "a reference writes into the caller's object";
  // Set checks the value's type against the member's, so a string for the int Year throws
  // std::invalid_argument.
  EXPECT_THROW(type.FindProperty("Year")->Set(ref.Address(), AnyValue::Of(std::string("x"))),
               std::invalid_argument);
  // Set is an empty function for computed properties and for lists, so callers must test it before
  // calling.
  EXPECT_FALSE(type.FindProperty("Decade")->Set);
  EXPECT_FALSE(type.FindProperty("Tags")->Set);
}

TEST(TypeDescriptionTest, HeldAndSharedValuesKnowTheirType) {
  auto shared = std::make_shared<Track>(Track{"Red", 0, std::nullopt, {}});
  AnyValue value = AnyValue::Of(shared);
  // Of with a shared pointer refers to the pointee itself; As for a different type gives null
  // instead of throwing.
  EXPECT_EQ(value.As<Track>(), shared.get());
  EXPECT_EQ(value.As<std::string>(), nullptr);
  // Of with an object holds its own copy, so the later rename shows only through the shared value.
  AnyValue copy = AnyValue::Of(*shared);
  shared->Title = "Green";
  EXPECT_EQ(copy.As<Track>()->Title, "Red");
  EXPECT_EQ(value.Text(), "Track Green");
}

// Has one member per range shape the properties accept: a list, a fixed array, a sorted set, a
// null and a filled shared vector, and an optional vector. It also has a string, which is a range
// of chars but reads as a scalar.
struct Lists {
  std::list<Studio::Genre> Genres{{"Jazz"}, {"Soul"}};
  std::array<int, 3> Numbers{1, 2, 3};
  std::set<std::string> Words{"b", "a"};
  std::shared_ptr<std::vector<int>> Missing;
  std::shared_ptr<const std::vector<double>> Shared = std::make_shared<std::vector<double>>(std::vector{0.5});
  std::optional<std::vector<std::string>> Maybe = std::vector<std::string>{"x"};
  std::string Text = "ab";

  static void Describe(TypeDescription<Lists>& type) {
    type.Name("Lists")
        .Property("Genres", &Lists::Genres)
        .Property("Numbers", &Lists::Numbers)
        .Property("Words", &Lists::Words)
        .Property("Missing", &Lists::Missing)
        .Property("Shared", &Lists::Shared)
        .Property("Maybe", &Lists::Maybe)
        .Property("Text", &Lists::Text);
  }
};

TEST(TypeDescriptionTest, AnyRangeButTextIsAListOfItsItemsTextForms) {
  EXPECT_EQ(AnyValue::Of(Studio::Genre{"Jazz"}).Text(), "Genre Jazz");
  EXPECT_EQ(AnyValue::Of(Studio::Label{"Blue"}).Text(), "Label Blue");
  Lists lists;
  struct Case {
    const char* property;
    bool isList;
    std::optional<std::vector<std::string>> texts;  // none: the getter gives none
  };
  // Words comes back in the set's order, a before b; Missing, a null pointer, gives no value at
  // all rather than an empty list.
  const Case cases[] = {
      {"Genres", true, std::vector<std::string>{"Genre Jazz", "Genre Soul"}},
      {"Numbers", true, std::vector<std::string>{"1", "2", "3"}},
      {"Words", true, std::vector<std::string>{"a", "b"}},
      {"Missing", true, std::nullopt},
      {"Shared", true, std::vector<std::string>{"0.5"}},
      {"Maybe", true, std::vector<std::string>{"x"}},
      {"Text", false, std::vector<std::string>{"ab"}},
  };
  const TypeInfo& type = TypeDescription<Lists>::Get();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.property);
    const PropertyDescription& property = *type.FindProperty(c.property);
    EXPECT_EQ(property.ValueIsList, c.isList);
    EXPECT_EQ(property.ValueType() == nullptr, c.isList);
    EXPECT_EQ(static_cast<bool>(property.Set), !c.isList) << "lists are never written";
    EXPECT_FALSE(property.GetObject);
    // Each value is flattened to texts: a list gives one text per item and a single value gives
    // one. Any other alternative, as for the null Missing, leaves texts empty.
    const PropertyValue value = property.Get(&lists);
    std::optional<std::vector<std::string>> texts;
    if (const auto* items = std::get_if<std::vector<AnyValue>>(&value)) {
      texts.emplace();
      for (const auto& item : *items) texts->push_back(item.Text());
    } else if (const auto* one = std::get_if<AnyValue>(&value)) {
      texts = std::vector<std::string>{one->Text()};
    }
    EXPECT_EQ(texts, c.texts);
  }
}

TEST(TypeDescriptionTest, AFormBindableIsReadAsItsOwnTypeThroughABase) {
  auto circle = std::make_shared<Studio::Circle>();
  const std::shared_ptr<Studio::Shape> shape = circle;
  // Tagged comes first in Circle, so the Shape subobject sits at a different address; the checks
  // below show that AnyValue maps it back to the Circle's own address.
  ASSERT_NE(static_cast<void*>(shape.get()), static_cast<void*>(circle.get()));
  const AnyValue shared = AnyValue::Of(shape);
  const AnyValue referred = AnyValue::Ref(static_cast<const Studio::Shape&>(*circle));
  // A shared base pointer and a base reference both resolve through FormType to the Circle
  // description and the Circle's address.
  for (const AnyValue& value : {shared, referred}) {
    EXPECT_EQ(value.Type(), &TypeDescription<Studio::Circle>::Get());
    EXPECT_EQ(value.Address(), circle.get());
    EXPECT_EQ(value.As<Studio::Circle>(), circle.get());
    const PropertyValue radius = value.Type()->FindProperty("Radius")->Get(value.Address());
    EXPECT_EQ(std::get<AnyValue>(radius).Text(), "2");
    // Name is read through the Circle description at the Circle's address, giving the Shape
    // member's default text, shape.
    EXPECT_EQ(std::get<AnyValue>(value.Type()->FindProperty("Name")->Get(value.Address())).Text(), "shape");
  }
  // Square inherits Shape's FormType override, so it is read as a Shape.
  EXPECT_EQ(AnyValue::Of(std::shared_ptr<Studio::Shape>(std::make_shared<Studio::Square>())).Type(),
            &TypeDescription<Studio::Shape>::Get());

  // A base pointer member takes any object of a class derived from its own.
  Studio::Drawing drawing;
  const PropertyDescription& main = *TypeDescription<Studio::Drawing>::Get().FindProperty("Main");
  EXPECT_EQ(main.ValueType(), &TypeDescription<Studio::Shape>::Get());
  // Setting from a value shared as a Shape stores the same pointer, and GetObject reads it back as
  // the Circle.
  main.Set(&drawing, shared);
  EXPECT_EQ(drawing.Main, shape);
  EXPECT_EQ(main.GetObject(&drawing).Address(), circle.get());
  // A Genre does not derive from Shape and is rejected; the referred value has no owner to share,
  // so it is rejected too, leaving Main unchanged.
  EXPECT_THROW(main.Set(&drawing, AnyValue::Of(Studio::Genre{"Jazz"})), std::invalid_argument);
  EXPECT_THROW(main.Set(&drawing, referred), std::invalid_argument) << "a referred-to object is not shared";
  EXPECT_EQ(drawing.Main, shape);
  // An empty value clears the member to null.
  main.Set(&drawing, AnyValue());
  EXPECT_EQ(drawing.Main, nullptr);
}

}  // namespace
}  // namespace Foundation
