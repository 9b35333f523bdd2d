// PageRequestValue: where a page request asks the listing to go on, from the
// last page's token or the update point the settings file holds.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Melodeck/Service/PageRequestValue.h"

namespace Melodeck {
namespace {

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(PageRequestValueTest, Cases) {
  struct Case {
    const char* name;
    std::string token;
    std::optional<std::string> stored;
    std::string value;
  };
  const Case cases[] = {
      {"token", "Ab12", R"({"n":3})", R"({"continuation":"Ab12"})"},
      {"initial token, point", "--", R"({"n":3})", R"({"update_point":{"n":3}})"},
      {"no token, point", "", "17", R"({"update_point":17})"},
      {"no point", "", std::nullopt, "{}"},
      {"empty point", "--", "", "{}"},
      {"null point", "", "null", "{}"},
      {"point not JSON", "", "{\"n\":", "{}"},
      {"point as deep as a reply may be", "", Nested(64), R"({"update_point":)" + Nested(64) + "}"},
      // Copied into the request and written out level by level, such a
      // point would overflow the stack at every refresh.
      {"point deeper than a reply may be", "", Nested(65), "{}"},
      {"point nested without end", "", Nested(200'000), "{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(PageRequestValue(c.token, c.stored), c.value) << c.name;
}

}  // namespace
}  // namespace Melodeck
