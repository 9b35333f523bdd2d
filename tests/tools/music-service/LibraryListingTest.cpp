// Library listings of music-service: pages chained by continuation tokens,
// the update point, and what a listing from an update point brings.

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/tools/music-service/ServiceTestClient.h"

namespace MelodeckTest {
namespace {

namespace P = Melodeck::Protocol;
using nlohmann::json;

// Every page of a listing, from `first` (the request value of the first page).
std::vector<json> AllPages(ServiceTestClient& client, const json& first) {
  // The caller's request value is used only for the first page; each later request sends nothing
  // but the previous page's token, so the server must keep the listing's position inside the
  // token.
  std::vector<json> pages{client.LibraryJson(P::LibraryPagePath, first)};
  // A page without a continuation member ends the listing; the 1000-page cap stops the loop if the
  // server kept answering with tokens, so a broken chain fails the assertions instead of hanging
  // the test.
  while (pages.back().contains(P::ContinuationMember) && pages.size() < 1000) {
    pages.push_back(client.LibraryJson(P::LibraryPagePath,
                                       {{P::ContinuationMember, pages.back().at(P::ContinuationMember)}}));
  }
  return pages;
}

// Flattens every page's items into song ids, in page order and then item order; a page without an
// items member throws from at().
std::vector<std::string> SongIds(const std::vector<json>& pages) {
  std::vector<std::string> ids;
  for (const auto& page : pages) {
    for (const auto& song : page.at(P::ItemsMember)) ids.push_back(song.at(P::IdMember).get<std::string>());
  }
  return ids;
}

// Walks one full listing and checks that its pages fit together: sizes, a shared update point,
// tokens, and no song missing or repeated.
TEST(MusicServiceListing, PagesThroughAThousandSongsWithContinuationTokens) {
  auto options = MusicServiceOptions::Demo(1000);
  options.PageSize = 150;
  MusicServiceFixture service(options);
  ServiceTestClient client(service);
  const auto pages = AllPages(client, json::object());
  ASSERT_EQ(pages.size(), 7u);  // 6 x 150 + 100
  const json updatePoint = pages.front().at(P::UpdatePointMember);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].at(P::UpdatePointMember), updatePoint) << "page " << i;
    // With 7 pages, i from 0 to 5 must hold 150 items; only i == 6, where i + 1 equals the page
    // count, holds the remaining 100.
    EXPECT_EQ(pages[i].at(P::ItemsMember).size(), i + 1 < pages.size() ? 150u : 100u);
    // The last page carries no token, and at() would throw on it.
    if (i + 1 < pages.size()) {
      const std::string token = pages[i].at(P::ContinuationMember);
      // isalnum gets an unsigned char so that bytes above 127 never reach it as negative values.
      EXPECT_TRUE(std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isalnum(c); })) << token;
    }
  }
  const auto ids = SongIds(pages);
  // The pages sum to 1000 items, so 1000 distinct ids means no page overlaps another and no song
  // was left out.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1000u);
  EXPECT_EQ(updatePoint, service.LibraryState());

  // A token that was changed or made up is refused, not misread.
  std::string bad = pages.front().at(P::ContinuationMember);
  // Changing only the last character between '0' and '1' gives a token one place away from a valid
  // one; the answer must be 400, not a page from a shifted position.
  bad.back() = bad.back() == '0' ? '1' : '0';
  EXPECT_EQ(client.Library(P::LibraryPagePath, {{P::ContinuationMember, bad}})->status, 400);
  EXPECT_EQ(client.Library(P::LibraryPagePath, {{P::ContinuationMember, "zz"}})->status, 400);
}

// Each account has 300 songs at 100 per page, so the first page of each carries a token.
TEST(MusicServiceListing, AContinuationTokenListsOnlyTheLibraryItCameFrom) {
  auto options = MusicServiceOptions::Demo(300);
  options.PageSize = 100;
  options.MoreAccounts.push_back({.Name = "second@example.test", .DemoSongs = 300});
  MusicServiceFixture service(options);
  ServiceTestClient first(service);
  const MoreAccount& second = service.OtherAccount(0);
  ServiceTestClient other(service, service.SignIn(second.Name, second.Password));
  const json token = first.LibraryJson(P::LibraryPagePath).at(P::ContinuationMember);
  // The other account's session with the first one's token: refused, not a
  // page of its own library from the first one's cursor.
  EXPECT_EQ(other.Library(P::LibraryPagePath, {{P::ContinuationMember, token}})->status, 400);
  // The same token still works for the account it came from and gives its second page of 100, so
  // the refusal above depends on the account, not on the token being used up.
  EXPECT_EQ(first.LibraryJson(P::LibraryPagePath, {{P::ContinuationMember, token}}).at(P::ItemsMember).size(), 100u);
}

TEST(MusicServiceListing, DemoSongsCarryEveryMemberTheImportReads) {
  MusicServiceFixture service(MusicServiceOptions::Demo(60));
  ServiceTestClient client(service);
  const auto songs = SongIds(AllPages(client, json::object()));
  const json page = client.LibraryJson(P::LibraryPagePath);
  // The checks below read only this first page of the 60 demo songs.
  ASSERT_EQ(page.at(P::ListIdMember), "songs");
  std::set<std::string> albumsTitledHomecoming;
  bool sawSchemeRelativeArt = false;
  bool sawSongWithoutTitle = false;
  bool sawQuote = false;
  for (const auto& song : page.at(P::ItemsMember)) {
    EXPECT_EQ(song.at(P::IdMember).get<std::string>().size(), 20u);
    EXPECT_TRUE(song.at(P::DurationMember).is_number_integer());
    // is_number_integer fails for a fraction or a numeric string; every duration must also be at
    // least 120000.
    EXPECT_GE(song.at(P::DurationMember).get<int>(), 120'000);
    // The set reaches two only when the page holds one album title under two different album
    // artists.
    if (song.value(P::AlbumMember, "") == "Homecoming") albumsTitledHomecoming.insert(song.at(P::AlbumArtistMember));
    // value() with a default gives "" for a missing member, so a song without art skips the suffix
    // check.
    const std::string art = song.value(P::ArtUrlMember, "");
    if (!art.empty()) {
      EXPECT_TRUE(art.ends_with(P::ArtSizeMarker)) << art;
    }
    // With |=, a flag stays set once any song on the page shows that case; each of the three cases
    // must occur at least once.
    sawSchemeRelativeArt |= art.starts_with("//");
    sawSongWithoutTitle |= !song.contains(P::TitleMember);
    // A song without a title reads as "" here, so it never counts as a title with a quote.
    sawQuote |= song.value(P::TitleMember, "").find('"') != std::string::npos;
  }
  EXPECT_EQ(albumsTitledHomecoming.size(), 2u);
  EXPECT_TRUE(sawSchemeRelativeArt);
  EXPECT_TRUE(sawSongWithoutTitle);
  EXPECT_TRUE(sawQuote);
}

TEST(MusicServiceListing, ARefreshFromTheUpdatePointBringsOnlyTheChange) {
  auto options = MusicServiceOptions::Demo(300);
  options.PageSize = 100;
  MusicServiceFixture service(options);
  ServiceTestClient client(service);
  const auto first = AllPages(client, json::object());
  const json updatePoint = first.front().at(P::UpdatePointMember);

  // Nothing changed: an empty listing at the same point.
  const json unchanged = client.LibraryJson(P::LibraryPagePath, {{P::UpdatePointMember, updatePoint}});
  EXPECT_TRUE(unchanged.at(P::ItemsMember).empty());
  EXPECT_FALSE(unchanged.contains(P::ContinuationMember));

  // A song changed elsewhere and a new one: those two, nothing else.
  const std::string changedId = SongIds(first)[42];
  // PutSong with an id already in the library changes that song; the next call, with an unknown
  // id, adds one.
  service.PutSong({{"id", changedId}, {"title", "Renamed on the phone"}, {"artist", "Sigrún Eldjárn"}});
  service.PutSong({{"id", "new-song"}, {"title", "Brand new"}, {"artist", "Nobody"}, {"seconds", 1}});
  const auto later = AllPages(client, {{P::UpdatePointMember, updatePoint}});
  // Two changes fit into one page of 100, so the refresh ends without a token.
  ASSERT_EQ(later.size(), 1u);
  const auto ids = SongIds(later);
  // The changed song comes before the new one, in the order of the PutSong calls.
  EXPECT_EQ(ids, (std::vector<std::string>{changedId, "new-song"}));
  EXPECT_EQ(later.front().at(P::ItemsMember).at(0).at(P::TitleMember), "Renamed on the phone");
  EXPECT_EQ(later.front().at(P::UpdatePointMember), service.LibraryState());
  // The update point sent back as a string of digits works too.
  const json asText = client.LibraryJson(P::LibraryPagePath, {{P::UpdatePointMember, updatePoint.dump()}});
  // Nothing changed since the first refresh, so the same two songs come back.
  EXPECT_EQ(asText.at(P::ItemsMember).size(), 2u);

  // A removal at the service: no song to list, but the state moves on.
  const std::int32_t before = service.LibraryState();
  // ids[1] is "new-song", removed through the remove path rather than at the fixture.
  const json removed = client.LibraryJson(P::RemovePath, {{P::SongIdsMember, {ids[1]}}});
  EXPECT_EQ(removed.at(P::SuccessMember), true);
  EXPECT_EQ(service.LibraryState(), before + 1);
  // From the state before the removal, the removed song has nothing left to list, although the
  // state has moved by one.
  const json afterRemoval = client.LibraryJson(P::LibraryPagePath, {{P::UpdatePointMember, before}});
  EXPECT_TRUE(afterRemoval.at(P::ItemsMember).empty());
}

}  // namespace
}  // namespace MelodeckTest
