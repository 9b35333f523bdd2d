// The form builder: a row per member kind, values written back after edits
// and untouched, captions, sections and the forms that cannot be built.

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "TableDialog/BindingContext.h"
#include "TableDialog/CheckboxElement.h"
#include "TableDialog/DateElement.h"
#include "TableDialog/EntryElement.h"
#include "TableDialog/FormAttributes.h"
#include "TableDialog/HtmlElement.h"
#include "TableDialog/ImageElement.h"
#include "TableDialog/MemberRadioGroup.h"
#include "TableDialog/MultilineElement.h"
#include "TableDialog/SliderElement.h"
#include "TableDialog/SwitchElement.h"
#include "TableDialog/TimeElement.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/TableDialog/KnownTime.h"
#include "tests/TableDialog/TestImages.h"

namespace FormTest {

// Tests the form builder, which turns an object's described members into a tree of dialog rows
// chosen by member type and attributes. It writes edited values back on Fetch, derives captions
// from member names, and throws FormError for forms it cannot build. Profile gives each member an
// attribute list through TypeDescription. The FormEnum specialisation supplies the enumeration
// constants, and the FormMethods specialisation supplies the tap callbacks that are looked up by
// name on the callbacks object, Screen. Each test builds a BindingContext from a callbacks object,
// the bound object and a root caption, then inspects Root() through the fixture's Row, First and
// Captions walkers or calls Fetch.
enum class Mood { Calm = 1, Happy = 2, Glad = 2, Sleepy = 3 };
// Having no constants, this enumeration's member becomes a radio screen with one section and no
// rows.
enum class Empty {};

}  // namespace FormTest

// The listed order is the radio order. MakeCaption turns "deep_Sleep" into "Deep  Sleep": the
// underscore becomes a space and the capital S gets its own space, so two spaces appear.
template <>
struct Foundation::FormEnum<FormTest::Mood> {
  static std::vector<std::pair<std::string, FormTest::Mood>> Constants() {
    using M = FormTest::Mood;
    // Happy and Glad share the value 2, so a member holding 2 matches both and selects index 2,
    // the later one.
    return {{"Calm", M::Calm}, {"Happy", M::Happy}, {"Glad", M::Glad}, {"deep_Sleep", M::Sleepy}};
  }
};

namespace FormTest {

using Foundation::AttributeBag;
using Foundation::DateTime;
using Foundation::TypeDescription;
using namespace TableDialog;

// Shown as a nested screen under Profile; only City carries an attribute, so City is the only row
// inside it.
struct Address {
  std::string City = "Bonn";
  std::string Street = "Main";
  static TypeDescription<Address> FormDescription() {
    return TypeDescription<Address>("Address")
        .Field("City", &Address::City, {EntryAttribute{"city"}})
        .Field("Street", &Address::Street);  // no attribute: not shown
  }
};

// Each member exercises one row kind or one edge case of selection, nesting or write-back.
struct Profile {
  std::string Name = "Ann";
  std::string Secret = "pw";
  std::string Notes = "a note";
  std::string Home = "http://example.org/";
  std::string Motto = "hi";
  float Volume = 0.5f;
  bool Shuffle = true;
  bool Repeat = false;
  DateTime Birthday = DateTime::FromParts(2020, 5, 1, 10);
  DateTime Alarm = DateTime::FromParts(2020, 5, 1, 6, 30);
  DateTime Meeting = DateTime::FromParts(2021, 7, 2, 9);
  // Matches no constant, so the radio screen selects index 0 and Fetch writes back Calm.
  Mood Unmatched = static_cast<Mood>(7);
  Mood Duplicate = Mood::Happy;
  Empty Nothing{};
  UIKit::UIImagePtr Photo;
  // Out of range for Genres, so the selection shows index 0 and Fetch writes 0.
  std::int32_t First = -1;
  std::vector<std::string> Genres{"Jazz", "Rock"};
  // Equal to the size of Moods (three items), one past the last index, so it is also treated as
  // out of range and shown as 0.
  std::int32_t Second = 3;
  std::vector<std::string> Moods{"up", "down", "flat"};
  // Selects the second entry of Ratings, whose caption is "2".
  std::int32_t Third = 1;
  std::vector<int> Ratings{1, 2, 3};
  Address Home_address;
  // Left null, so no row is made for it.
  std::shared_ptr<Address> Work;
  // A number type with no row kind of its own becomes an empty nested screen.
  double Weight = 70.5;
  std::string Nick = "annie";
  float level = 0.25f;
  // Static members can be described too; SkipAttribute keeps this one out of the form.
  static std::int32_t Visits;

  // Read-only property: it is shown in an entry row, but with no setter nothing is written back.
  const std::string& Nickname() const { return Nick; }
  float Level() const { return level; }
  void SetLevel(float value) { level = value; }

  // The declaration order is the row order. A SectionAttribute closes the current section and
  // opens a new one with that caption, giving "Who", "Play" and "Where". A RadioSelectionAttribute
  // names the collection member whose row shows the selection.
  static TypeDescription<Profile> FormDescription() {
    return TypeDescription<Profile>("Profile")
        .Field("Name", &Profile::Name, {SectionAttribute{"Who", "About you"}, EntryAttribute{"name", 3}})
        .Field("Secret", &Profile::Secret, {PasswordAttribute("secret")})
        .Field("Notes", &Profile::Notes, {MultilineAttribute{}})
        .Field("Home", &Profile::Home, {HtmlAttribute{}})
        .Field("Motto", &Profile::Motto, {AlignmentAttribute{UIKit::UITextAlignment::Right}, OnTapAttribute{"Greet"}})
        .Field("Volume", &Profile::Volume, {SectionAttribute{"Play"}, RangeAttribute{0, 10, true}})
        .Field("Shuffle", &Profile::Shuffle, {CaptionAttribute{"Mix"}})
        .Field("Repeat", &Profile::Repeat, {CheckboxAttribute{}})
        .Field("Birthday", &Profile::Birthday, {DateAttribute{}, TimeAttribute{}})
        .Field("Alarm", &Profile::Alarm, {TimeAttribute{}})
        .Field("Meeting", &Profile::Meeting, {CaptionAttribute{"Meeting"}})
        .Field("Unmatched", &Profile::Unmatched, {CaptionAttribute{"Unmatched"}})
        .Field("Duplicate", &Profile::Duplicate, {CaptionAttribute{"Duplicate"}})
        .Field("Nothing", &Profile::Nothing, {CaptionAttribute{"Nothing"}})
        .Field("Photo", &Profile::Photo, {CaptionAttribute{"Photo"}})
        .Field("First", &Profile::First, {RadioSelectionAttribute{"Genres"}})
        .Field("Genres", &Profile::Genres, {CaptionAttribute{"Genres"}})
        .Field("Second", &Profile::Second, {RadioSelectionAttribute{"Moods"}})
        .Field("Moods", &Profile::Moods, {CaptionAttribute{"Moods"}})
        .Field("Third", &Profile::Third, {RadioSelectionAttribute{"Ratings"}})
        .Field("Ratings", &Profile::Ratings, {CaptionAttribute{"Ratings"}})
        .Field("Home_address", &Profile::Home_address, {SectionAttribute{"Where"}})
        .Field("Work", &Profile::Work, {CaptionAttribute{"Work"}})
        .Field("Weight", &Profile::Weight, {CaptionAttribute{"Weight"}})
        .Property("Nickname", &Profile::Nickname, {EntryAttribute{}})
        .Property("Level", &Profile::Level, &Profile::SetLevel, {CaptionAttribute{"Level"}})
        .Static("Visits", &Profile::Visits, {SkipAttribute{}});
  }
};
std::int32_t Profile::Visits = 0;

// The callbacks object for OnTapAttribute; greeted counts how many times Greet has run.
struct Screen {
  int greeted = 0;
  void Greet() { ++greeted; }
};

}  // namespace FormTest

// OnTapAttribute resolves a method name through this table; a name absent from it, such as
// "Missing", makes the build fail.
template <>
struct TableDialog::FormMethods<FormTest::Screen> {
  static std::vector<std::pair<std::string, std::function<void(FormTest::Screen*)>>> Methods() {
    return {{"Greet", [](FormTest::Screen* screen) { screen->Greet(); }}};
  }
};

namespace FormTest {
namespace {

class BindingContextTest : public ::testing::Test {
 protected:
  // The row captioned `caption` anywhere in the tree, as kind E.
  template <class E = Element>
  std::shared_ptr<E> Row(const RootElement& root, const std::string& caption) {
    // Depth-first search. A row's own caption is checked before it is descended into, so a
    // matching nested RootElement is returned itself. A match of the wrong kind returns nullptr at
    // once instead of searching on.
    for (const auto& section : root)
      for (const auto& element : *section) {
        if (element->Caption() == caption) return std::dynamic_pointer_cast<E>(element);
        if (auto nested = std::dynamic_pointer_cast<RootElement>(element))
          if (auto found = Row<E>(*nested, caption)) return found;
      }
    return nullptr;
  }
  // The first row of kind E.
  template <class E>
  std::shared_ptr<E> First(const RootElement& root) {
    // Searches only the top-level sections, without descending into nested screens.
    for (const auto& section : root)
      for (const auto& element : *section)
        if (auto found = std::dynamic_pointer_cast<E>(element)) return found;
    return nullptr;
  }
  std::vector<std::string> Captions(const RootElement& root) {
    std::vector<std::string> captions;
    for (const auto& section : root) {
      // Section captions are bracketed, so an uncaptioned section appears as "[]", and an
      // uncaptioned row appears as an empty string.
      captions.push_back("[" + section->Caption().value_or("") + "]");
      for (const auto& element : *section) captions.push_back(element->Caption().value_or(""));
    }
    return captions;
  }

  TableDialog::KnownTime time_{"Europe/Berlin", "2026-02-10 12:00:00"};
  Screen screen_;
  Profile profile_;
};

TEST_F(BindingContextTest, MakesARowPerMemberKind) {
  // Given a picture so the image row can be checked to hold this very pointer.
  profile_.Photo = SolidImage(UIKit::UIColor::RedColor());
  BindingContext context(&screen_, &profile_, "Profile");
  const RootElement& root = *context.Root();
  EXPECT_EQ(root.Caption(), "Profile");
  // The empty string is the image row, which has no caption. "Mix" replaces Shuffle's name, and
  // "Home address" comes from MakeCaption on "Home_address". City and the nested radio items are
  // absent because Captions does not descend.
  EXPECT_EQ(Captions(root), (std::vector<std::string>{
                                "[Who]",        "Name",    "Secret",   "Notes",    "Home",  "Motto",   "[Play]",
                                "Volume",       "Mix",     "Repeat",   "Birthday", "Alarm", "Meeting", "Unmatched",
                                "Duplicate",    "Nothing", "",         "Genres",   "Moods", "Ratings", "[Where]",
                                "Home address", "Weight",  "Nickname", "Level"}));

  const auto name = Row<EntryElement>(root, "Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Value(), "Ann");
  EXPECT_EQ(name->Placeholder(), "name");
  EXPECT_EQ(name->KeyboardType(), 3);
  ASSERT_NE(Row<EntryElement>(root, "Secret"), nullptr);
  EXPECT_TRUE(Row<EntryElement>(root, "Secret")->IsPassword());
  ASSERT_NE(Row<MultilineElement>(root, "Notes"), nullptr);
  ASSERT_NE(Row<HtmlElement>(root, "Home"), nullptr);
  EXPECT_EQ(Row<HtmlElement>(root, "Home")->Url(), "http://example.org/");
  const auto motto = Row<StringElement>(root, "Motto");
  ASSERT_NE(motto, nullptr);
  EXPECT_EQ(motto->Alignment(), UIKit::UITextAlignment::Right);
  // Raising Tapped runs Screen::Greet through the FormMethods table.
  motto->Tapped().Raise();
  EXPECT_EQ(screen_.greeted, 1);
  const auto volume = Row<SliderElement>(root, "Volume");
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->MaxValue(), 10);
  EXPECT_TRUE(volume->ShowCaption());
  ASSERT_NE(Row<SwitchElement>(root, "Mix"), nullptr);
  ASSERT_NE(Row<CheckboxElement>(root, "Repeat"), nullptr);
  ASSERT_NE(Row<DateElement>(root, "Birthday"), nullptr);  // Date wins over Time
  ASSERT_NE(Row<TimeElement>(root, "Alarm"), nullptr);
  const auto meeting = Row<DateTimeElement>(root, "Meeting");
  ASSERT_NE(meeting, nullptr);
  // Meeting has no Date or Time attribute, so it gets a DateTimeElement that is not a DateElement.
  EXPECT_EQ(std::dynamic_pointer_cast<DateElement>(meeting), nullptr);
  EXPECT_EQ(Row<RootElement>(root, "Unmatched")->RadioSelected(), 0);
  EXPECT_EQ(Row<RootElement>(root, "Duplicate")->RadioSelected(), 2);  // the later of Happy and Glad
  EXPECT_EQ(Captions(*Row<RootElement>(root, "Duplicate")),
            (std::vector<std::string>{"[]", "Calm", "Happy", "Glad", "Deep  Sleep"}));
  EXPECT_EQ(Row<RootElement>(root, "Nothing")->Count(), 1);  // one section, no rows
  EXPECT_EQ((*Row<RootElement>(root, "Nothing"))[0]->Count(), 0);
  ASSERT_NE(First<ImageElement>(root), nullptr);
  EXPECT_EQ(First<ImageElement>(root)->Value(), profile_.Photo);
  EXPECT_EQ(Row<RootElement>(root, "Genres")->RadioSelected(), 0);  // -1
  EXPECT_EQ(Row<RootElement>(root, "Moods")->RadioSelected(), 0);   // the count
  EXPECT_EQ(Row<RootElement>(root, "Ratings")->RadioSelected(), 1);
  EXPECT_EQ(Captions(*Row<RootElement>(root, "Ratings")), (std::vector<std::string>{"[]", "1", "2", "3"}));
  EXPECT_EQ(Row<EntryElement>(root, "City")->Value(), "Bonn");
  EXPECT_EQ(Row(root, "Work"), nullptr);                    // a null pointer: no row
  EXPECT_EQ(Row<RootElement>(root, "Weight")->Count(), 0);  // another number type: an empty screen
  EXPECT_EQ(Row<EntryElement>(root, "Nickname")->Value(), "annie");
  EXPECT_EQ(Row<SliderElement>(root, "Level")->Value(), 0.25f);
}

TEST_F(BindingContextTest, FetchWritesEditedAndUntouchedValuesBack) {
  {
    BindingContext context(&screen_, &profile_, "Profile");
    context.Fetch();  // untouched
  }
  EXPECT_EQ(profile_.Name, "Ann");
  EXPECT_EQ(profile_.Unmatched, Mood::Calm);  // unmatched: the first constant
  EXPECT_EQ(profile_.Duplicate, Mood::Glad);
  EXPECT_EQ(profile_.First, 0);  // -1 written back as 0
  EXPECT_EQ(profile_.Second, 0);
  EXPECT_EQ(profile_.Third, 1);
  EXPECT_EQ(profile_.Genres.size(), 2u);  // the collection itself is never written

  // A fresh context after the first Fetch reads the normalised values that Fetch wrote, for
  // example First is now 0.
  BindingContext context(&screen_, &profile_, "Profile");
  const RootElement& root = *context.Root();
  Row<EntryElement>(root, "Name")->SetValue("Bea");
  // Clearing the entry must still write a value, checked below as empty text.
  Row<EntryElement>(root, "Secret")->SetValue(std::nullopt);
  Row<SliderElement>(root, "Volume")->SetValue(7.5f);
  Row<SwitchElement>(root, "Mix")->SetValue(false);
  Row<CheckboxElement>(root, "Repeat")->SetValue(true);
  Row<DateElement>(root, "Birthday")->SetDateValue(DateTime::FromParts(2024, 2, 29));
  // Index 3 is the fourth constant, "deep_Sleep", whose value is Sleepy.
  Row<RootElement>(root, "Duplicate")->SetRadioSelected(3);
  // Index 2 of the three moods is written to Second as the number 2.
  Row<RootElement>(root, "Moods")->SetRadioSelected(2);
  Row<EntryElement>(root, "City")->SetValue("Köln");
  Row<EntryElement>(root, "Nickname")->SetValue("bea");
  Row<SliderElement>(root, "Level")->SetValue(0.75f);
  Row<StringElement>(root, "Motto")->SetValue("changed");
  const UIKit::UIImagePtr shown = First<ImageElement>(root)->Value();  // none: the row's placeholder
  context.Fetch();
  EXPECT_EQ(profile_.Name, "Bea");
  EXPECT_EQ(profile_.Secret, "");  // an emptied entry writes empty text
  EXPECT_EQ(profile_.Volume, 7.5f);
  EXPECT_FALSE(profile_.Shuffle);
  EXPECT_TRUE(profile_.Repeat);
  EXPECT_EQ(profile_.Birthday, DateTime::FromParts(2024, 2, 29));
  EXPECT_EQ(profile_.Duplicate, Mood::Sleepy);
  EXPECT_EQ(profile_.Second, 2);
  EXPECT_EQ(profile_.Home_address.City, "Köln");  // into the nested object itself
  EXPECT_EQ(profile_.Nick, "annie");              // no setter: never written
  EXPECT_EQ(profile_.level, 0.75f);
  EXPECT_EQ(profile_.Motto, "hi");  // a text row is never written
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(profile_.Photo, nullptr) << "a row left at its placeholder writes no made-up picture";
  // Dispose drops every binding the context holds.
  context.Dispose();
  EXPECT_TRUE(context.Bindings().empty());
}

TEST_F(BindingContextTest, MakesCaptionsFromNames) {
  // Underscores become spaces and the first letter is capitalised, while each later capital gets a
  // space before it, so "URL" gives "U R L". A leading underscore stays as it is, and empty text
  // stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"zip_code", "Zip code"}, {"firstName", "First Name"}, {"URL", "U R L"}, {"_x", "_x"}, {"", ""}, {"a", "A"}};
  for (const auto& [name, caption] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(BindingContext::MakeCaption(name), caption);
  }
}

// No member carries a form attribute, so no section is made at all.
struct Plain {
  std::string A;
  int32_t B = 0;
  static TypeDescription<Plain> FormDescription() {
    return TypeDescription<Plain>("Plain").Field("A", &Plain::A).Field("B", &Plain::B);
  }
};
// B is skipped, yet its SectionAttribute still opens the "Later" section, which stays empty.
struct Sections {
  std::string A, B;
  static TypeDescription<Sections> FormDescription() {
    return TypeDescription<Sections>("Sections")
        .Field("A", &Sections::A, {EntryAttribute{}})
        .Field("B", &Sections::B, {SectionAttribute{"Later"}, SkipAttribute{}});
  }
};
// An integer with only a caption and no collection to select from gives no row, leaving one empty
// section.
struct LoneCaption {
  int32_t Count = 0;
  static TypeDescription<LoneCaption> FormDescription() {
    return TypeDescription<LoneCaption>("LoneCaption").Field("Count", &LoneCaption::Count, {CaptionAttribute{"N"}});
  }
};
// Index marks One as its collection; Two is a second collection with no marker of its own, which
// the build refuses and names in the error.
struct TwoLists {
  int32_t Index = 0;
  std::vector<std::string> One{"a"}, Two{"b"};
  static TypeDescription<TwoLists> FormDescription() {
    return TypeDescription<TwoLists>("TwoLists")
        .Field("Index", &TwoLists::Index, {RadioSelectionAttribute{"One"}})
        .Field("One", &TwoLists::One, {CaptionAttribute{"One"}})
        .Field("Two", &TwoLists::Two, {CaptionAttribute{"Two"}});
  }
};
// Plain taps a method that is not in FormMethods: without a callbacks object the error mentions
// callbacks, and with one it names "Missing".
struct Tapping {
  std::string Entry, Plain;
  static TypeDescription<Tapping> FormDescription() {
    return TypeDescription<Tapping>("Tapping")
        .Field("Plain", &Tapping::Plain, {OnTapAttribute{"Missing"}})
        .Field("Entry", &Tapping::Entry, {EntryAttribute{}, OnTapAttribute{"Greet"}});
  }
};
// OnTapAttribute combined with EntryAttribute is refused, with the member's name in the message.
struct EntryTap {
  std::string Entry;
  static TypeDescription<EntryTap> FormDescription() {
    return TypeDescription<EntryTap>("EntryTap")
        .Field("Entry", &EntryTap::Entry, {EntryAttribute{}, OnTapAttribute{"Greet"}});
  }
};
// Items is a null pointer to a collection, which the build refuses for the radio member.
struct NullList {
  int32_t Index = 0;
  std::shared_ptr<std::vector<std::string>> Items;
  static TypeDescription<NullList> FormDescription() {
    return TypeDescription<NullList>("NullList")
        .Field("Index", &NullList::Index, {RadioSelectionAttribute{"Items"}})
        .Field("Items", &NullList::Items, {CaptionAttribute{"Items"}});
  }
};
// A self-referencing description; a chain builds one nested screen per node, but a cycle is
// refused.
struct Node {
  std::string Name;
  std::shared_ptr<Node> Next;
  static TypeDescription<Node> FormDescription() {
    return TypeDescription<Node>("Node")
        .Field("Name", &Node::Name, {EntryAttribute{}})
        .Field("Next", &Node::Next, {CaptionAttribute{"Next"}});
  }
};

TEST_F(BindingContextTest, BuildsSectionsAndRefusesFormsThatCannotBeBuilt) {
  Plain plain;
  EXPECT_EQ(BindingContext(nullptr, &plain, "P").Root()->Count(), 0);  // no form attribute: no sections
  Sections sections;
  EXPECT_EQ(Captions(*BindingContext(nullptr, &sections, "S").Root()),
            (std::vector<std::string>{"[]", "A", "[Later]"}));  // skipped, but its section opens
  LoneCaption lone;
  EXPECT_EQ(Captions(*BindingContext(nullptr, &lone, "L").Root()), (std::vector<std::string>{"[]"}));

  const auto cycle = std::make_shared<Node>();
  cycle->Next = std::make_shared<Node>();
  // Closes a two-node loop, so following Next leads back to the first node.
  cycle->Next->Next = cycle;
  const auto chain = std::make_shared<Node>();
  chain->Next = std::make_shared<Node>();
  EXPECT_EQ(BindingContext(nullptr, chain.get(), "C").Bindings().size(), 3u);  // two names and one nested screen

  struct Failure {
    const char* name;
    std::function<void()> build;
    const char* message;  // a part of FormError's message
  };
  TwoLists lists;
  Tapping tapping;
  EntryTap entryTap;
  NullList nullList;
  const Failure failures[] = {
      {"a second collection after one marker", [&] { BindingContext(nullptr, &lists, "T"); }, "Two"},
      {"a tap without callbacks", [&] { BindingContext(nullptr, &tapping, "T"); }, "callbacks"},
      {"a tap on a missing method", [&] { BindingContext(&screen_, &tapping, "T"); }, "Missing"},
      {"a tap on an entry row", [&] { BindingContext(&screen_, &entryTap, "T"); }, "Entry"},
      {"a member leading back", [&] { BindingContext(nullptr, cycle.get(), "T"); }, "Next"},
      {"a null collection pointer", [&] { BindingContext(nullptr, &nullList, "T"); }, "Items"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    try {
      // Every entry is expected to throw FormError; reaching the next line means the form was
      // built.
      failure.build();
      ADD_FAILURE() << "built";
    } catch (const FormError& error) {
      // Only part of the message is matched, so the rest of the wording may change.
      EXPECT_NE(std::string(error.what()).find(failure.message), std::string::npos) << error.what();
    }
  }
  // Breaks the shared_ptr loop so both nodes can be freed when the test ends.
  cycle->Next->Next.reset();
  Profile* none = nullptr;
  // A null bound object is rejected with std::invalid_argument instead of FormError.
  EXPECT_THROW(BindingContext(&screen_, none, "T"), std::invalid_argument);
}

// FormType is virtual, so a Dog reached through a Pet pointer reports the Dog description, and the
// form shows the members of the object's real type.
struct Pet : Foundation::FormBindable {
  std::string Name = "Rex";
  const Foundation::TypeInfo& FormType() const override { return TypeDescription<Pet>::Get(); }
  static TypeDescription<Pet> FormDescription() {
    return TypeDescription<Pet>("Pet").Field("Name", &Pet::Name, {EntryAttribute{}});
  }
};
// The description is per type, so Dog lists Name again alongside its own Barks.
struct Dog : Pet {
  bool Barks = false;
  const Foundation::TypeInfo& FormType() const override { return TypeDescription<Dog>::Get(); }
  static TypeDescription<Dog> FormDescription() {
    return TypeDescription<Dog>("Dog")
        .Field("Name", &Dog::Name, {EntryAttribute{}})
        .Field("Barks", &Dog::Barks, {CaptionAttribute{"Barks"}});
  }
};
// Has no form description; its rows take their captions from ToFormText.
struct Song {
  std::string Title, Artist;
};
std::string ToFormText(const Song& song) { return song.Title + " by " + song.Artist; }
struct Owner {
  std::shared_ptr<Pet> Companion = std::make_shared<Dog>();
  // Index 1 selects the second song, "Red by Bo".
  int32_t Favourite = 1;
  std::list<Song> Songs{{"Blue", "Ann"}, {"Red", "Bo"}};
  static TypeDescription<Owner> FormDescription() {
    return TypeDescription<Owner>("Owner")
        .Field("Companion", &Owner::Companion, {CaptionAttribute{"Companion"}})
        .Field("Favourite", &Owner::Favourite, {RadioSelectionAttribute{"Songs"}})
        .Field("Songs", &Owner::Songs, {CaptionAttribute{"Songs"}});
  }
};

TEST_F(BindingContextTest, AnObjectHeldThroughABaseShowsItsOwnMembers) {
  Dog dog;
  Pet* pet = &dog;
  BindingContext direct(nullptr, pet, "Pet");
  EXPECT_EQ(Captions(*direct.Root()), (std::vector<std::string>{"[]", "Name", "Barks"}));
  Row<SwitchElement>(*direct.Root(), "Barks")->SetValue(true);
  direct.Fetch();
  EXPECT_TRUE(dog.Barks);

  Owner owner;
  BindingContext nested(nullptr, &owner, "Owner");
  const auto companion = Row<RootElement>(*nested.Root(), "Companion");
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(Captions(*companion), (std::vector<std::string>{"[]", "Name", "Barks"}));
  Row<EntryElement>(*companion, "Name")->SetValue("Fido");
  Row<SwitchElement>(*companion, "Barks")->SetValue(true);
  nested.Fetch();
  // Companion was made as a Dog, so this cast matches the object's real type.
  const auto& shown = static_cast<const Dog&>(*owner.Companion);
  EXPECT_EQ(shown.Name, "Fido");  // into the object itself
  EXPECT_TRUE(shown.Barks);
}

TEST_F(BindingContextTest, CollectionRowsShowTheItemsTextForms) {
  Owner owner;
  BindingContext context(nullptr, &owner, "Owner");
  const auto songs = Row<RootElement>(*context.Root(), "Songs");
  ASSERT_NE(songs, nullptr);
  EXPECT_EQ(Captions(*songs), (std::vector<std::string>{"[]", "Blue by Ann", "Red by Bo"}));
  EXPECT_EQ(songs->RadioSelected(), 1);
}

// Checks what a shown table displays, rather than the element tree alone.
class ShownFormTest : public DialogFixture {
 protected:
  // The detail text of the top-level row captioned `caption` once the table
  // has scrolled it into view.
  std::string DetailOfRow(DialogViewController& dialog, const std::string& caption) {
    for (const auto& section : *dialog.Root())
      for (const auto& element : *section) {
        if (element->Caption() != caption) continue;
        // Scrolling the row into view and letting the interface settle gives the row an active
        // cell to read.
        dialog.TableView()->ScrollToRowAtIndexPath(*element->IndexPath(), UIKit::UITableViewScrollPosition::Middle,
                                                   false);
        ui->Settle();
        const auto cell = element->GetActiveCell();
        // The two bracketed results tell "no cell or no detail label" and "no such row" apart from
        // an empty detail text.
        return cell && cell->DetailTextLabel() ? cell->DetailTextLabel()->Text() : "(no detail)";
      }
    return "(no row)";
  }

  TableDialog::KnownTime time_{"Europe/Berlin", "2026-02-10 12:00:00"};
};

TEST_F(ShownFormTest, ChoiceRowsShowTheirValueBeforeAnyTap) {
  Profile profile;
  Screen screen;  // the callbacks of the tap member
  BindingContext profileForm(&screen, &profile, "Profile");
  auto dialog = std::make_shared<DialogViewController>(profileForm.Root());
  Show(dialog);
  EXPECT_EQ(DetailOfRow(*dialog, "Duplicate"), "Glad");  // an enumeration
  EXPECT_EQ(DetailOfRow(*dialog, "Ratings"), "2");       // a collection with its selection member
  EXPECT_EQ(DetailOfRow(*dialog, "Genres"), "Jazz");     // a selection out of range: the first

  Owner owner;
  BindingContext ownerForm(nullptr, &owner, "Owner");
  dialog = std::make_shared<DialogViewController>(ownerForm.Root());
  Show(dialog);
  EXPECT_EQ(DetailOfRow(*dialog, "Songs"), "Red by Bo");  // items shown by their text forms
}

}  // namespace
}  // namespace FormTest
