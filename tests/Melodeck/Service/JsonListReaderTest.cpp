// JsonListReader: answers by index that never throw.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Melodeck/Service/JsonListReader.h"

namespace Melodeck {
namespace {

using nlohmann::json;

// Every getter answers by index and falls back instead of throwing. GetString gives the element's
// JSON text, so strings keep their quotes, and "" for null or past the end. GetInt accepts whole
// numbers, and strings that are fully digits, within int32: "-17" gives -17, while "12x", 1.5 and
// 3000000000 give 0. GetUri gives string content unquoted and other values as JSON text, but
// std::nullopt for null, the empty string and past the end.
TEST(JsonListReaderTest, ReadsByIndex) {
  const auto reader = JsonListReader::Wrap(
      json::array({"abc", 42, nullptr, "-17", "12x", "x1", 3000000000LL, json::array({1, 2, 3}), 1.5, ""}));
  struct Case {
    std::size_t index;
    bool has;
    std::string text;
    std::int32_t number;
    std::optional<std::string> uri;
  };
  const Case cases[] = {
      {0, true, "\"abc\"", 0, "abc"},
      {1, true, "42", 42, "42"},
      {2, false, "", 0, std::nullopt},
      {3, true, "\"-17\"", -17, "-17"},
      {4, true, "\"12x\"", 0, "12x"},
      {5, true, "\"x1\"", 0, "x1"},
      {6, true, "3000000000", 0, "3000000000"},
      {7, true, "[1,2,3]", 0, "[1,2,3]"},
      {8, true, "1.5", 0, "1.5"},
      {9, true, "\"\"", 0, std::nullopt},
      {10, false, "", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(reader.Has(c.index), c.has);
    EXPECT_EQ(reader.GetString(c.index), c.text);
    EXPECT_EQ(reader.GetInt(c.index), c.number);
    EXPECT_EQ(reader.GetUri(c.index), c.uri);
  }

  // Get<int> wraps an array element in its own reader and passes it to this function, so index 7
  // sums 1 + 2 + 3 = 6. A non-array or missing element returns the fallback without calling it.
  const auto sum = [](const JsonListReader& list) {
    int total = 0;
    for (std::size_t i = 0; i < list.Count(); ++i) total += list.GetInt(i);
    return total;
  };
  EXPECT_EQ(reader.Get<int>(7, sum), 6);
  EXPECT_EQ(reader.Get<int>(1, sum, -1), -1) << "no array there";
  EXPECT_EQ(reader.Get<int>(99, sum, -1), -1) << "past the end";
  // An object is not a list, so wrapping one gives zero elements.
  EXPECT_EQ(JsonListReader::Wrap(json::object()).Count(), 0u);
}

}  // namespace
}  // namespace Melodeck
