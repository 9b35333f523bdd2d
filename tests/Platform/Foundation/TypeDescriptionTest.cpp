// Type descriptions: built-in text forms, a record's properties in order
// with their kinds (none, scalar, list), attributes, writing a member back
// and values shared, held or referred to.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Foundation/TypeDescription.h"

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
  static void Describe(TypeDescription<Untitled>& type) { type.Name("Untitled"); }
};

enum class Mood { Calm = 3 };

TEST(TypeDescriptionTest, BuiltInTextForms) {
  EXPECT_EQ(AnyValue::Of(std::string("abc")).Text(), "abc");
  EXPECT_EQ(AnyValue::Of("abc").Text(), "abc");
  EXPECT_EQ(AnyValue::Of(-42).Text(), "-42");
  EXPECT_EQ(AnyValue::Of(2.5).Text(), "2.5");
  EXPECT_EQ(AnyValue::Of(3.0).Text(), "3");
  EXPECT_EQ(AnyValue::Of(true).Text(), "True");
  EXPECT_EQ(AnyValue::Of(Mood::Calm).Text(), "3");
  EXPECT_EQ(AnyValue::Of(Untitled{}).Text(), "Untitled");
  EXPECT_EQ(AnyValue().Text(), "");
  EXPECT_TRUE(AnyValue::Of(std::shared_ptr<Track>()).Empty());
}

TEST(TypeDescriptionTest, PropertiesInDeclarationOrderWithTheirKinds) {
  Track track{"Blue", 1987, std::nullopt, {"a", "b"}};
  const TypeInfo& type = TypeDescription<Track>::Get();
  ASSERT_EQ(type.Properties().size(), 5u);
  std::vector<std::string> names;
  for (const auto& property : type.Properties()) names.push_back(property.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Title", "Year", "Rating", "Tags", "Decade"}));

  EXPECT_EQ(type.FindProperty("Title")->Attributes.Find<Caption>()->Text, "Name");
  EXPECT_EQ(type.FindProperty("Year")->Attributes.Find<Caption>(), nullptr);
  EXPECT_EQ(type.FindProperty("title"), nullptr) << "names compare exactly";

  EXPECT_TRUE(std::holds_alternative<std::monostate>(type.FindProperty("Rating")->Get(&track)));
  EXPECT_EQ(type.FindProperty("Rating")->ValueType(), &TypeDescription<double>::Get());
  track.Rating = 4.5;
  EXPECT_EQ(std::get<AnyValue>(type.FindProperty("Rating")->Get(&track)).Text(), "4.5");

  auto tags = std::get<std::vector<AnyValue>>(type.FindProperty("Tags")->Get(&track));
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(*tags[1].As<std::string>(), "b");
  EXPECT_TRUE(type.FindProperty("Tags")->ValueIsList);
  EXPECT_EQ(std::get<AnyValue>(type.FindProperty("Decade")->Get(&track)).Text(), "1980");
  EXPECT_EQ(type.Text(&track), "Track Blue");
}

TEST(TypeDescriptionTest, DataMembersAreWritableAndComputedOnesAreNot) {
  Track track;
  AnyValue ref = AnyValue::Ref(track);
  const TypeInfo& type = *ref.Type();
  type.FindProperty("Year")->Set(ref.Address(), AnyValue::Of(2001));
  EXPECT_EQ(track.Year, 2001) << "a reference writes into the caller's object";
  EXPECT_THROW(type.FindProperty("Year")->Set(ref.Address(), AnyValue::Of(std::string("x"))),
               std::invalid_argument);
  EXPECT_FALSE(type.FindProperty("Decade")->Set);
  EXPECT_FALSE(type.FindProperty("Tags")->Set);
}

TEST(TypeDescriptionTest, HeldAndSharedValuesKnowTheirType) {
  auto shared = std::make_shared<Track>(Track{"Red", 0, std::nullopt, {}});
  AnyValue value = AnyValue::Of(shared);
  EXPECT_EQ(value.As<Track>(), shared.get());
  EXPECT_EQ(value.As<std::string>(), nullptr);
  AnyValue copy = AnyValue::Of(*shared);
  shared->Title = "Green";
  EXPECT_EQ(copy.As<Track>()->Title, "Red");
  EXPECT_EQ(value.Text(), "Track Green");
}

}  // namespace
}  // namespace Foundation
