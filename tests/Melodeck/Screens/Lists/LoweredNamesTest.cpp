// LoweredNames: the records whose names contain a lowered text, in list
// order, each once; names never joined to one another; a search that goes on
// from shown results finds what a whole search would.

#include "Melodeck/Screens/Lists/LoweredNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Screens/Lists/SearchText.h"

namespace {

using Melodeck::LoweredNames;
using Melodeck::SearchResults;
using namespace std::string_literals;

// A record with any number of names; NamesOf hands them out as views into these strings.
struct Named {
  std::vector<std::string> Names;
};
using Names = LoweredNames<Named>;
using Places = std::vector<std::uint32_t>;

std::vector<std::string_view> NamesOf(const Named& record) { return {record.Names.begin(), record.Names.end()}; }

std::vector<std::shared_ptr<Named>> Records(const std::vector<std::vector<std::string>>& names) {
  std::vector<std::shared_ptr<Named>> records;
  for (const auto& each : names) records.push_back(std::make_shared<Named>(Named{each}));
  return records;
}

// The searched index over the records in list order, with a null first argument and NamesOf as the
// name reader.
Names Over(const std::vector<std::shared_ptr<Named>>& records) { return Names(nullptr, records, &NamesOf); }

// Where in `records` the results' records stand, checked against their
// iteration.
Places PlacesOf(const SearchResults<Named>& results, const std::vector<std::shared_ptr<Named>>& records) {
  // For each result, every index in records holding the same pointer. With each record once in
  // records this gives one place per result, and the list must equal what results.Places()
  // reports.
  Places places;
  for (const auto& record : results) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (records[i] == record) places.push_back(static_cast<std::uint32_t>(i));
    }
  }
  EXPECT_EQ(places, results.Places());
  return places;
}

struct Case {
  const char* Name;
  std::vector<std::vector<std::string>> RecordNames;
  std::string LoweredQuery;
  Places Found;
};

TEST(LoweredNames, FindsTheRecordsWithANameThatContainsTheText) {
  // Sixteen bytes of 'a', used by the last two cases to put the text across and past a
  // sixteen-byte block.
  const std::string block(16, 'a');
  // In the first case "abc" is found in records 0, 1, 2 and 5 but not in "ab" (too short) or
  // "zzz". With the empty text, record 1 has no names and is left out, while record 2's empty name
  // counts.
  const Case cases[] = {
      {"at the start, inside, at the end, the whole name",
       {{"abc"}, {"xabcx"}, {"xxabc"}, {"ab"}, {"zzz"}, {"abc"}}, "abc", {0, 1, 2, 5}},
      {"not across two records' names", {{"ab"}, {"cd"}}, "bc", {}},
      {"not across one record's names", {{"ab", "cd"}}, "bc", {}},
      {"a record found once, by any of its names", {{"foo", "bar"}, {"bar", "bart"}, {"baz"}}, "ba", {0, 1, 2}},
      {"by its second name", {{"foo", "bar"}, {"baz"}}, "ar", {0}},
      {"the empty text: every record with a name", {{"a"}, {}, {""}, {"b", "c"}}, "", {0, 2, 3}},
      {"longer than every name", {{"ab"}, {"b"}}, "abc", {}},
      {"names lowered once made", {{"CAF\u00c9 Noir"}, {"Cafe"}}, Melodeck::SearchText::Lowered("cafe\u0301"), {0}},
      {"a NUL inside a name", {{"a\0b"s}, {"a"}, {"b"}}, "a\0b"s, {0}},
      {"a NUL never joins two names", {{"a"}, {"b"}, {"a", "b"}}, "a\0b"s, {}},
      {"the last bytes of the text", {{block + "z"}, {block + block + "yz"}}, "yz", {1}},
      {"past a block of sixteen", {{block + "q" + block}, {block}}, "aqa", {0}},
  };
  // Each case gets fresh records and a fresh index, and the case name labels any failure.
  for (const Case& c : cases) {
    const auto records = Records(c.RecordNames);
    EXPECT_EQ(PlacesOf(Over(records).Matching(c.LoweredQuery), records), c.Found) << c.Name;
  }
}

// Typing on looks only at the shown results; a shorter text (a deleted
// character) or results of another snapshot start a whole search again. All
// give what a whole search gives, over names from a small alphabet with
// NULs, of every length across a block.
TEST(LoweredNames, GoingOnFromShownResultsFindsWhatAWholeSearchFinds) {
  // A fixed seed makes every run draw the same names and texts.
  std::mt19937 random(5);
  // Built with the s suffix so the NUL stays in: the alphabet is a, b and NUL.
  const std::string alphabet("ab\0"s);
  const auto text = [&](std::size_t longest) {
    // The length is drawn from 0 to longest, then each byte is drawn from the alphabet.
    std::string made(std::uniform_int_distribution<std::size_t>(0, longest)(random), 'a');
    for (char& c : made) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return made;
  };
  // 300 records, each with one name of up to 40 bytes; about a third get a second name of up to
  // 20.
  std::vector<std::vector<std::string>> names(300);
  for (auto& each : names) {
    each.push_back(text(40));
    if (random() % 3 == 0) each.push_back(text(20));
  }
  const auto records = Records(names);
  const Names searched = Over(records);
  // The same records in reverse order, so its results come from another snapshot and must not be
  // taken as a start for searched.
  const Names other = Over({records.rbegin(), records.rend()});
  for (int round = 0; round < 200; ++round) {
    const std::string shorter = text(4);
    // longer begins with shorter, so every record matching longer is among those matching shorter;
    // this is what lets a search go on from shorter's results.
    const std::string longer = shorter + text(2);
    Places expected;
    // Expected places by brute force: a record counts once, at the first of its names that
    // contains longer.
    for (std::uint32_t i = 0; i < names.size(); ++i) {
      for (const auto& name : names[i]) {
        if (name.find(longer) != std::string::npos) {
          expected.push_back(i);
          break;
        }
      }
    }
    const auto whole = searched.Matching(longer);
    ASSERT_EQ(PlacesOf(whole, records), expected) << round;
    // Going on from shorter's results to longer must equal the whole search.
    EXPECT_EQ(searched.Matching(longer, searched.Matching(shorter)).Places(), expected) << round;
    // A shorter text after longer's results must give what a whole search for shorter gives, not
    // just the subset already shown.
    EXPECT_EQ(searched.Matching(shorter, whole).Places(), searched.Matching(shorter).Places()) << round;
    // Results from the reversed index are another snapshot, yet the answer must still be the
    // whole-search one.
    EXPECT_EQ(searched.Matching(longer, other.Matching(shorter)).Places(), expected) << round;
  }
}

TEST(LoweredNames, NoResultsShowNothingByNoText) {
  // Default-made results: empty, with nothing to iterate and an empty query. Passed as a start
  // they still lead to a whole search, so "x" finds record 0.
  const SearchResults<Named> none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.begin(), none.end());
  EXPECT_EQ(none.Query(), "");
  const auto records = Records({{"x"}});
  EXPECT_EQ(Over(records).Matching("x", none).Places(), Places{0});
}

}  // namespace
