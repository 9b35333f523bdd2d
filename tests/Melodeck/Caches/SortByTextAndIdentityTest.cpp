// The text sort against std::sort comparing (text, identity) on the same
// elements: texts that tie often, share prefixes longer than the coded
// bytes, are empty, hold bytes above 0x7F and NUL bytes, or are prefixes of
// one another; text and number identities; sizes around the points where
// the sort changes its way.

#include "Melodeck/Caches/SortByTextAndIdentity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using Melodeck::kParallelSortMinimum;
using Melodeck::SortByTextAndIdentity;
using Melodeck::TextSortCode;

namespace {

template <typename Identity>
struct Row {
  std::uint64_t Code = 0;
  std::string Text;
  Identity Id{};
};

template <typename Identity>
bool ByTextThenId(const Row<Identity>& left, const Row<Identity>& right) {
  if (const int order = left.Text.compare(right.Text); order != 0) return order < 0;
  return left.Id < right.Id;
}

enum class Texts { Titles, FewTitles, LongSharedPrefix, PrefixChain, Bytes, AllEqual, AllEmpty };

// Titles the way a library repeats them: a few words from a small set, so
// most texts share their first 8 and often 16 bytes with many others.
std::string TextFor(Texts texts, std::size_t i, std::mt19937& random) {
  static const char* const words[] = {"Don't", "Chase", "Me", "Now", "the", "Meadow", "in", "S\xC3\xA3o", "Paulo",
                                      "\xE2\x80\x9CQuoted\xE2\x80\x9D", "Night", "\xFF\xFE", "a"};
  const auto word = [&] { return std::string(words[random() % std::size(words)]); };
  switch (texts) {
    case Texts::Titles: {
      std::string text;
      for (std::size_t n = random() % 5; n > 0; --n) text += word() + " ";
      return text;
    }
    case Texts::FewTitles: return "Don't " + word() + " Me Now" + (random() % 3 == 0 ? " (Extended Version)" : "");
    case Texts::LongSharedPrefix:
      // 40 shared bytes, then a short tail that ties often; some end at the
      // shared part.
      return std::string(40, 'x') + (random() % 4 == 0 ? "" : std::to_string(random() % 50));
    case Texts::PrefixChain: return std::string(1 + i % 400, 'a');
    case Texts::Bytes: {
      std::string text(random() % 20, '\0');
      for (char& byte : text) byte = static_cast<char>(random() % 4 == 0 ? 0 : 0x7E + random() % 4);
      return text;
    }
    case Texts::AllEqual: return "I Walked All Night Through the Empty Streets of the Old Town";
    case Texts::AllEmpty: return "";
  }
  return "";
}

template <typename Identity>
std::vector<Row<Identity>> RowsOf(std::size_t size, Texts texts) {
  std::mt19937 random(static_cast<std::mt19937::result_type>(size * 31 + static_cast<std::size_t>(texts)));
  std::vector<Row<Identity>> rows(size);
  for (std::size_t i = 0; i < size; ++i) {
    rows[i].Text = TextFor(texts, i, random);
    rows[i].Code = TextSortCode(rows[i].Text, 0);
    // Identities shuffled against the texts, so ties are not in order.
    const std::size_t serial = (i * 7919) % (size + 1);
    if constexpr (std::is_same_v<Identity, std::string>) {
      // A song identifier's shape: a shared 10-byte start, then the serial;
      // every fifth longer, so some are prefixes of others.
      rows[i].Id = "T000000000" + std::to_string(serial) + (i % 5 == 0 ? "abcdefghijklmnopq" : "");
    } else {
      rows[i].Id = static_cast<Identity>(serial);
    }
  }
  return rows;
}

template <typename Identity>
void ExpectTheComparisonOrder(std::size_t size, Texts texts) {
  SCOPED_TRACE("size " + std::to_string(size) + ", texts " + std::to_string(static_cast<int>(texts)));
  std::vector<Row<Identity>> expected = RowsOf<Identity>(size, texts);
  std::vector<Row<Identity>> sorted = expected;
  std::sort(expected.begin(), expected.end(), ByTextThenId<Identity>);
  SortByTextAndIdentity(
      sorted.begin(), sorted.end(), [](auto& row) -> auto& { return row.Code; },
      [](const Row<Identity>& row) { return std::string_view(row.Text); },
      [](const Row<Identity>& row) -> const Identity& { return row.Id; });
  ASSERT_EQ(sorted.size(), expected.size());
  for (std::size_t i = 0; i < size; ++i) {
    ASSERT_EQ(sorted[i].Text, expected[i].Text) << "at " << i;
    ASSERT_EQ(sorted[i].Id, expected[i].Id) << "at " << i;
    ASSERT_EQ(sorted[i].Code, TextSortCode(sorted[i].Text, 0)) << "at " << i;
  }
}

const Texts kTexts[] = {Texts::Titles,      Texts::FewTitles, Texts::LongSharedPrefix, Texts::PrefixChain,
                        Texts::Bytes,       Texts::AllEqual,  Texts::AllEmpty};

// Every kind of text at sizes up to where threads start, then the kinds a
// library has at sizes around that point (the long texts of a prefix chain
// once: comparing them whole is slow under the sanitizers).
template <typename Identity>
void ExpectTheComparisonOrderForEveryCase() {
  for (const std::size_t size : {0, 1, 2, 3, 8, 9, 17, 1000}) {
    for (const Texts texts : kTexts) ExpectTheComparisonOrder<Identity>(size, texts);
  }
  for (const Texts texts : kTexts) ExpectTheComparisonOrder<Identity>(kParallelSortMinimum - 1, texts);
  ExpectTheComparisonOrder<Identity>(kParallelSortMinimum, Texts::PrefixChain);
  for (const std::size_t size : {kParallelSortMinimum, kParallelSortMinimum + 1}) {
    for (const Texts texts : {Texts::Titles, Texts::FewTitles, Texts::LongSharedPrefix, Texts::Bytes, Texts::AllEqual}) {
      ExpectTheComparisonOrder<Identity>(size, texts);
    }
  }
  ExpectTheComparisonOrder<Identity>(4 * kParallelSortMinimum + 7, Texts::FewTitles);
}

TEST(SortByTextAndIdentity, GivesTheComparisonOrderWithTextIdentities) {
  ExpectTheComparisonOrderForEveryCase<std::string>();
}

TEST(SortByTextAndIdentity, GivesTheComparisonOrderWithNumberIdentities) {
  ExpectTheComparisonOrderForEveryCase<std::int32_t>();
}

TEST(SortByTextAndIdentity, CodesOrderAsTheTextsFromTheirOffset) {
  const std::string_view texts[] = {"",          std::string_view("\0", 1), "a",       "ab",       "abcdefg",
                                    "abcdefg\0", "abcdefgh",                "abcdefh", "\x7F",     "\x80",
                                    "\xFF",      "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"};
  for (const std::size_t offset : {0u, 1u, 7u}) {
    for (const std::string_view left : texts) {
      for (const std::string_view right : texts) {
        const std::string_view a = left.substr(std::min(offset, left.size()));
        const std::string_view b = right.substr(std::min(offset, right.size()));
        const std::uint64_t codeA = TextSortCode(left, offset);
        const std::uint64_t codeB = TextSortCode(right, offset);
        SCOPED_TRACE(std::to_string(offset) + ": '" + std::string(left) + "' '" + std::string(right) + "'");
        if (codeA != codeB) {
          EXPECT_EQ(codeA < codeB, a < b);
        } else if ((codeA & 0xFF) < 8) {
          EXPECT_EQ(a, b);
        } else {
          EXPECT_EQ(a.substr(0, 7), b.substr(0, 7));
          EXPECT_GT(a.size(), 7u);
          EXPECT_GT(b.size(), 7u);
        }
      }
    }
  }
}

}  // namespace
