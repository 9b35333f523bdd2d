#include "Melodeck/Records/InternedText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "tests/support/TempAppRoot.h"

namespace {

using Melodeck::InternedText;
using Melodeck::LibraryDatabase;
using Melodeck::Song;
using namespace std::string_view_literals;

TEST(InternedText, EqualTextsShareOneCopyThatLeavesWithItsLastHolder) {
  const std::size_t before = InternedText::PoolSize();
  {
    InternedText first("The Harbour Lights");
    const std::string same = "The Harbour Lights";
    InternedText second(same);
    InternedText other("Harbour");
    EXPECT_EQ(first.data(), second.data());
    EXPECT_NE(first.data(), other.data());
    EXPECT_EQ(InternedText::PoolSize(), before + 2);
    {
      InternedText copy = first;
      InternedText moved = std::move(second);
      EXPECT_TRUE(second.empty());
      EXPECT_EQ(moved.data(), first.data());
      first = InternedText();
      EXPECT_EQ(InternedText::PoolSize(), before + 2);  // copy and moved still hold it
    }
    EXPECT_EQ(InternedText::PoolSize(), before + 1);
    // The text comes back as a new copy.
    InternedText again("The Harbour Lights");
    EXPECT_EQ(again, "The Harbour Lights");
    EXPECT_EQ(InternedText::PoolSize(), before + 2);
  }
  EXPECT_EQ(InternedText::PoolSize(), before);
  // The empty text holds nothing.
  InternedText empty(""), none;
  EXPECT_EQ(InternedText::PoolSize(), before);
  EXPECT_EQ(empty, none);
  EXPECT_STREQ(empty.c_str(), "");
}

TEST(InternedText, ReadsAndComparesAsItsBytes) {
  const InternedText text("Zoë & the Quiet Hours");
  EXPECT_EQ(text.View(), "Zoë & the Quiet Hours"sv);
  EXPECT_EQ(text.size(), std::string("Zoë & the Quiet Hours").size());
  EXPECT_STREQ(text.c_str(), "Zoë & the Quiet Hours");
  EXPECT_EQ(text.ToString() + "!", "Zoë & the Quiet Hours!");
  EXPECT_EQ(text + " - x", "Zoë & the Quiet Hours - x");
  EXPECT_EQ("x - " + text, "x - Zoë & the Quiet Hours");

  // Each kind of text compares by bytes, both ways round; a NUL inside is a byte like others.
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(InternedText(withNul).size(), 3u);
  EXPECT_NE(InternedText(withNul), InternedText("a"));
  EXPECT_TRUE(InternedText(withNul) == withNul);
  EXPECT_TRUE(text == "Zoë & the Quiet Hours");
  EXPECT_TRUE("Zoë & the Quiet Hours" == text);
  EXPECT_TRUE(text == std::string("Zoë & the Quiet Hours"));
  EXPECT_TRUE(text != "Zoë"sv);
  EXPECT_TRUE(text < "Zz");
  EXPECT_TRUE(InternedText("B") > InternedText("A"));
  EXPECT_TRUE(InternedText("") < InternedText("A"));
  EXPECT_TRUE(InternedText("Abc") < std::string("Abd"));
}

// Many threads make, copy and drop the same few texts, so copies leave the
// pool while others ask for them again.
TEST(InternedText, ThreadsMakeAndDropTheSameTextsAtOnce) {
  const std::size_t before = InternedText::PoolSize();
  const std::vector<std::string> names = {"Amara Achterberg", "Björn Brennan", "Chiara Castellanos"};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&names, t] {
      for (int round = 0; round < 20'000; ++round) {
        const std::string& name = names[static_cast<std::size_t>(round + t) % names.size()];
        InternedText made(name);
        InternedText copy = made;
        ASSERT_EQ(copy, name);
        ASSERT_EQ(copy.data(), InternedText(name).data());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(InternedText::PoolSize(), before);
}

// The recent texts give the pool's copy (whether they had it or not, and
// when two texts take one slot) and hold it only while they live.
TEST(InternedText, RecentTextsGiveThePoolsCopyAndHoldItWhileTheyLive) {
  const std::size_t before = InternedText::PoolSize();
  const InternedText held("Northern Shore");
  {
    InternedText::Recent recent;
    EXPECT_TRUE(recent.Get("").empty());
    EXPECT_EQ(recent.Get("Northern Shore").data(), held.data());
    std::vector<InternedText> got;
    // Texts of one length, first and last byte share a slot: each still gets its own copy.
    for (const char* text : {"aXb", "aYb", "aXb", "B", "aYb", "B"}) got.push_back(recent.Get(text));
    EXPECT_EQ(got[0], "aXb");
    EXPECT_EQ(got[1], "aYb");
    EXPECT_EQ(got[0].data(), got[2].data());
    EXPECT_EQ(got[1].data(), got[4].data());
    EXPECT_EQ(got[3].data(), got[5].data());
    EXPECT_EQ(got[3].data(), InternedText("B").data());
    got.clear();
    EXPECT_GE(InternedText::PoolSize(), before + 2);  // the slots still hold "aYb" and "B"
  }
  EXPECT_EQ(InternedText::PoolSize(), before + 1);
  EXPECT_EQ(held, "Northern Shore");
}

TEST(InternedText, SongsReadFromTheDatabaseShareTheirNamesAndStoreThemAsText) {
  MelodeckTest::TempAppRoot root;
  LibraryDatabase::Initialize((root.Path() / "library.db").string());
  {
    auto db = LibraryDatabase::Instance();
    for (const char* id : {"s1", "s2"}) {
      Song song;
      song.Id = id;
      song.ArtistName = "Mária Svetlova";
      song.AlbumName = "Живая музыка";
      song.SectionKey = "M";
      db->Insert(song);
    }
    db->Execute("INSERT INTO \"Song\" (\"Id\", \"ArtistName\") VALUES ('s3', NULL)");
    // Stored as plain text, as before.
    EXPECT_EQ(db->ExecuteScalar<std::string>("SELECT typeof(\"ArtistName\") || \":\" || \"ArtistName\" FROM \"Song\" "
                                             "WHERE \"Id\" = 's1'"),
              "text:Mária Svetlova");
  }
  auto songs = LibraryDatabase::Instance()->Table<Song>().OrderBy(&Song::Id).ToList();
  ASSERT_EQ(songs.size(), 3u);
  EXPECT_EQ(songs[0]->ArtistName, "Mária Svetlova");
  EXPECT_EQ(songs[0]->AlbumName, "Живая музыка");
  EXPECT_EQ(songs[0]->ArtistName.data(), songs[1]->ArtistName.data());
  EXPECT_EQ(songs[0]->AlbumName.data(), songs[1]->AlbumName.data());
  EXPECT_EQ(songs[0]->SectionKey.data(), songs[1]->SectionKey.data());
  EXPECT_TRUE(songs[2]->ArtistName.empty());
  const auto found = LibraryDatabase::Instance()
                         ->Table<Song>()
                         .Where(SQLite::Col(&Song::ArtistName) == songs[0]->ArtistName)
                         .ToList();
  EXPECT_EQ(found.size(), 2u);
}

}  // namespace
