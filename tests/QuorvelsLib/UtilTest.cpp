// Util: the network-activity counter with the indicator it drives, and the
// property lookups over described objects.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIApplication.h"
#include "QuorvelsLib/Util.h"

namespace QuorvelsLib {
namespace {

using Foundation::AnyValue;

// Checks two helpers. The first is the network-activity counter: each turn-on raises the count,
// each turn-off lowers it but never below zero, and the application's indicator is visible exactly
// while the count is positive. The second is the property lookups over an Album that Describe
// registers with Foundation::TypeDescription. They cover a missing name, a name that differs only
// in case, an empty optional, a list, a scalar, a text, a shared record and a list holding empty
// strings. The registered text form, the album's Name, is how the Sequel record renders as text.
struct Album {
  std::string Name;
  int Tracks = 0;
  std::optional<std::string> Label;
  std::vector<int> Years;
  std::shared_ptr<Album> Sequel;
  std::vector<std::string> Aliases;

  static void Describe(Foundation::TypeDescription<Album>& type) {
    type.Name("Album")
        .TextForm([](const Album& album) { return album.Name; })
        .Property("Name", &Album::Name)
        .Property("Tracks", &Album::Tracks)
        .Property("Label", &Album::Label)
        .Property("Years", &Album::Years)
        .Property("Sequel", &Album::Sequel)
        .Property("Aliases", &Album::Aliases);
  }
};

TEST(UtilTest, ActivityIndicatorFollowsTheCountAndTheCountStopsAtZero) {
  auto& app = UIKit::UIApplication::SharedApplication();
  struct Step {
    bool on;
    bool visible;
    int count;
  };
  // on, on, off, off, then an unmatched off that must not go below zero.
  for (const Step& step : {Step{true, true, 1}, Step{true, true, 2}, Step{false, true, 1}, Step{false, false, 0},
                           Step{false, false, 0}}) {
    // Each step makes one call and then checks both the indicator and the count, so the fifth,
    // unmatched off shows the count clamped at zero rather than going to minus one.
    step.on ? Util::TurnOnNetworkActivity() : Util::TurnOffNetworkActivity();
    EXPECT_EQ(app.NetworkActivityIndicatorVisible(), step.visible);
    EXPECT_EQ(Util::ActivityCount(), step.count);
  }
  // Because the count was clamped, a single turn-on brings it back to one and shows the indicator
  // again; without the clamp it would only return to zero.
  Util::TurnOnNetworkActivity();
  EXPECT_TRUE(app.NetworkActivityIndicatorVisible()) << "a later turn-on still shows it";
  Util::TurnOffNetworkActivity();
  EXPECT_FALSE(app.NetworkActivityIndicatorVisible());
}

TEST(UtilTest, PropertyLookups) {
  // Sequel points to a second Album whose text form is its Name, "Day"; Label is left empty and
  // Aliases starts and ends with empty strings.
  Album album{"Night", 9, std::nullopt, {1999, 2004},
              std::make_shared<Album>(Album{"Day", 0, std::nullopt, {}, nullptr, {}}), {"", "Nocturne", ""}};
  AnyValue object = AnyValue::Of(album);
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> values;
  };
  // Text joins the values with ", ", so two years give "1999, 2004" and the aliases give ",
  // Nocturne, ", with the empty first and last elements still separated.
  const Case cases[] = {
      {"Missing", "", {""}},        // no such property
      {"name", "", {""}},           // ordinal comparison
      {"Label", "", {""}},          // none
      {"Years", "1999, 2004", {"1999", "2004"}},  // list
      {"Tracks", "9", {"9"}},       // scalar
      {"Name", "Night", {"Night"}}, // text is one value, not its characters
      {"Sequel", "Day", {"Day"}},   // a shared record
      {"Aliases", ", Nocturne, ", {"", "Nocturne", ""}},  // empty elements keep their places
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Util::GetPropertyText(object, c.name), c.text);
    std::vector<std::string> texts;
    // Each returned value is turned to its own text so the list can be compared element by
    // element.
    for (const AnyValue& value : Util::GetPropertyValues(object, c.name)) texts.push_back(value.Text());
    EXPECT_EQ(texts, c.values);
  }
  // An unset optional still yields one value in the list, and that value reports itself empty
  // rather than holding an empty string.
  EXPECT_TRUE(Util::GetPropertyValues(object, "Label")[0].Empty());
  // A default AnyValue holds no object, so every lookup on it gives empty text.
  EXPECT_EQ(Util::GetPropertyText(AnyValue(), "Name"), "");
  EXPECT_EQ(Util::GetPropertyText(AnyValue::Of(std::string("x")), "Length"), "") << "texts have no properties";
}

}  // namespace
}  // namespace QuorvelsLib
