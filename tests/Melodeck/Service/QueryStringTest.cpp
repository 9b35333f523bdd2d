// ParseQueryString and QueryStringCollection.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Melodeck/Service/WebEncodingUtility.h"

namespace Melodeck {
namespace {

using Web = WebEncodingUtility;
using Name = QueryStringCollection::Name;

struct Pairs {
  Name name;
  std::vector<std::string> values;
};

TEST(QueryStringTest, ParseTable) {
  struct Case {
    std::string query;
    std::vector<Pairs> pairs;  // in the order of the names
    std::string text;          // ToString
  };
  const Case cases[] = {
      {"", {}, ""},
      {"?", {}, ""},
      {"?a=1&b=2", {{"a", {"1"}}, {"b", {"2"}}}, "a=1&b=2"},
      {"a=1&b=&c", {{"a", {"1"}}, {"b", {""}}, {std::nullopt, {"c"}}}, "a=1&b=&c"},
      {"&&", {{std::nullopt, {"", ""}}}, ","},
      {"a=1&", {{"a", {"1"}}}, "a=1"},
      {"a=1&a=2&A=3", {{"a", {"1", "2"}}, {"A", {"3"}}}, "a=1,2&A=3"},
      {"a+b=c%20d&x=%26", {{"a b", {"c d"}}, {"x", {"&"}}}, "a b=c d&x=&"},  // not escaped again
      {"a=1&amp;b=%C3%A9", {{"a", {"1"}}, {"b", {"é"}}}, "a=1&b=é"},        // HTML-decoded first
      {"=v&a=b=c", {{"", {"v"}}, {"a", {"b=c"}}}, "=v&a=b=c"},
      {"??a", {{std::nullopt, {"?a"}}}, "?a"},
  };
  for (const Case& c : cases) {
    const QueryStringCollection parsed = Web::ParseQueryString(c.query);
    std::vector<Name> names;
    for (const Pairs& pairs : c.pairs) {
      names.push_back(pairs.name);
      EXPECT_EQ(parsed.Values(pairs.name), pairs.values) << c.query;
    }
    EXPECT_EQ(parsed.Names(), names) << c.query;
    EXPECT_EQ(parsed.Count(), names.size()) << c.query;
    EXPECT_EQ(parsed.ToString(), c.text) << c.query;
  }
}

TEST(QueryStringTest, EncodingAndArguments) {
  EXPECT_EQ(Web::ParseQueryString("n=%E9", TextEncoding::Latin1).Get("n"), "é");
  EXPECT_THROW(Web::ParseQueryString(Web::Text{}), std::invalid_argument);
  EXPECT_THROW(Web::ParseQueryString("a=1", std::nullopt), std::invalid_argument);
}

TEST(QueryStringTest, CollectionLookups) {
  QueryStringCollection collection;
  collection.Add("k", "1");
  collection.Add(std::nullopt, "free");
  collection.Add("k", "2");
  EXPECT_EQ(collection.Get("k"), "1,2");
  EXPECT_EQ(collection.Get(std::nullopt), "free");
  EXPECT_EQ(collection.Get("K"), std::nullopt);  // names compare exactly
  EXPECT_TRUE(collection.Values("missing").empty());
  EXPECT_EQ(collection.ToString(), "k=1,2&free");
}

}  // namespace
}  // namespace Melodeck
