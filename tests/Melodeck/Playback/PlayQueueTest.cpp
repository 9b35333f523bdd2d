// The play queue's commands over scenarios, with fake players, a recording
// download queue and a seeded random source.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/SongFilePath.h"
#include "Melodeck/Core/SongLists.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Platform/Foundation/FileStream.h"
#include "tests/Melodeck/Playback/PlayQueueFixture.h"

using Melodeck::AppSettings;
namespace AppState = Melodeck::AppState;
using MelodeckTest::FakeMainViewController;
using MelodeckTest::PlayQueueFixture;
using MelodeckTest::SongSpec;

namespace {

// Picks which PlayQueue entry Choose calls: one album, all albums of the artist, the genre, a
// stored playlist, or library mode.
enum class ListKind { Album, ArtistSongs, Genre, Playlist, Library };

// One scenario row: the library and settings, the list to start, the commands to run, and what the
// queue must show afterwards. The trace holds one more id than there are steps.
struct Scenario {
  const char* name;
  ListKind list;
  std::vector<SongSpec> songs;  // for a playlist, in the playlist's order
  const char* start;            // the song to start from; "" for the list's first
  // The repeat mode stored before the list starts. The rows use 0, 1 (Next wraps from the last
  // song to the first) and 2 (Next plays the same song again).
  int repeat;
  bool shuffle;
  // Space-separated: next, prev, cycle, shuffle, playnext:ID.
  const char* steps;
  // The current song after the start and after each step.
  const char* trace;
  // For example, "repeat all over two songs" ends on g2 with position 1 and length 2, after
  // wrapping once.
  int position;  // QueuePosition at the end
  int length;    // QueueLength at the end
};

// Lets gtest print a scenario's name in its messages.
std::ostream& operator<<(std::ostream& out, const Scenario& scenario) { return out << scenario.name; }

// One fake player's calls, each as "what" or "what song".
std::vector<std::string> CallsOf(const MelodeckTest::PlayerJournal& journal, int player) {
  // Keeps only the calls of the given player serial, for example "play a" or "pause"; an empty
  // song id leaves just the call name.
  std::vector<std::string> calls;
  for (const auto& call : journal.Calls()) {
    if (call.Player == player) calls.push_back(call.What + (call.SongId.empty() ? "" : " ") + call.SongId);
  }
  return calls;
}

// The titles run against the tracks, so lists sorted by title give d, c, b, a and lists sorted by
// track give a, b, c, d.
const std::vector<SongSpec> kFourByTrack = {{"a", "Delta", 1}, {"b", "Charlie", 2}, {"c", "Bravo", 3}, {"d", "Alpha", 4}};

// Traces read as the current song after each command. In the playlist row the list is p3 p1 p2:
// starting at p1, prev reaches p3, a second prev stays on p3 as the first song, and then next,
// next gives p1 and p2. In the play-next row d and then c are queued; c comes first, then d, then
// b. The length is 6 because both also keep their album places. "t1 t10 t2" shows track numbers
// compared as text.
const Scenario kScenarios[] = {
    {"album by track as text", ListKind::Album, {{"t1", "One", 1}, {"t2", "Two", 2}, {"t10", "Ten", 10}}, "", 0,
     false, "next next", "t1 t10 t2", 3, 3},
    {"album started mid-list goes on after the song", ListKind::Album, kFourByTrack, "b", 0, false, "next next",
     "b c d", 4, 4},
    {"artist's songs by title", ListKind::ArtistSongs, kFourByTrack, "", 0, false, "next next next", "d c b a", 4, 4},
    {"genre started mid-list", ListKind::Genre, kFourByTrack, "c", 0, false, "next next", "c b a", 4, 4},
    {"playlist in its order, mid-list, previous walks back", ListKind::Playlist,
     {{"p3", "C", 0}, {"p1", "A", 0}, {"p2", "B", 0}}, "p1", 0, false, "prev prev next next", "p1 p3 p3 p1 p2", 3, 3},
    {"repeat all over two songs", ListKind::Genre, {{"g1", "A", 0}, {"g2", "B", 0}}, "", 1, false,
     "next next next", "g1 g2 g1 g2", 1, 2},
    {"repeat all over three songs", ListKind::Album, {{"a", "A", 1}, {"b", "B", 2}, {"c", "C", 3}}, "", 1, false,
     "next next next next", "a b c a b", 1, 3},
    {"end of the list stays on the last song", ListKind::Album, {{"a", "A", 1}, {"b", "B", 2}}, "", 0, false,
     "next next next", "a b b b", 2, 2},
    {"previous from the middle, then on again", ListKind::Album, kFourByTrack, "", 0, false, "next next prev next next",
     "a b c b c d", 4, 4},
    {"play next twice: the second first", ListKind::Album, kFourByTrack, "", 0, false,
     "playnext:d playnext:c next next next", "a a a c d b", 4, 6},
    {"library mode wraps from the last song to the first", ListKind::Library, {{"x", "A", 0}, {"y", "B", 0}, {"z", "C", 0}},
     "z", 0, false, "next next", "z x y", 3, 3},
    {"repeat one plays the song again without history", ListKind::Album, {{"a", "A", 1}, {"b", "B", 2}}, "", 2, false,
     "next next", "a a a", 1, 2},
    {"previous under repeat one keeps every song", ListKind::Album, {{"a", "A", 1}, {"b", "B", 2}, {"c", "C", 3}}, "b",
     2, false, "prev cycle next next", "b a a b c", 3, 3},
    {"toggling shuffle mid-list moves the history back", ListKind::Album, kFourByTrack, "", 0, false, "next shuffle",
     "a b b", 1, 4},
    {"cycling repeat puts the prepared song back", ListKind::Album, kFourByTrack, "", 0, false,
     "next cycle cycle cycle next next", "a b b b b c d", 4, 4},
};

class PlayQueueScenarioTest : public PlayQueueFixture, public ::testing::WithParamInterface<Scenario> {
 protected:
  // The songs are stored before the list is chosen, because each entry reads its songs from the
  // rebuilt library.
  void Choose(const Scenario& scenario) {
    AddSongs(scenario.songs);
    // Fresh is only called for a named start; otherwise a null start lets the list begin at its
    // first song.
    const auto start = *scenario.start ? Fresh(scenario.start) : nullptr;
    switch (scenario.list) {
      case ListKind::Album:
        Melodeck::PlayQueue::Shared().PlaySongs(start, kArtist, kAlbum, false);
        break;
      case ListKind::ArtistSongs:
        // kAllAlbums with the artist gives all of the artist's songs, which the scenario table
        // expects in title order.
        Melodeck::PlayQueue::Shared().PlaySongs(start, kArtist, Melodeck::SongLists::kAllAlbums, false);
        break;
      case ListKind::Genre:
        Melodeck::PlayQueue::Shared().PlayGenre(start, kGenre);
        break;
      case ListKind::Playlist: {
        std::vector<std::string> ids;
        for (const auto& song : scenario.songs) ids.push_back(song.Id);
        // The playlist takes the row's order of songs; their track numbers, all 0, play no part.
        Melodeck::PlayQueue::Shared().PlayPlaylist(start, AddPlaylist(ids));
        break;
      }
      case ListKind::Library:
        // Artist and album 0 with the last argument true ask for library mode, which the table
        // shows wrapping from the last song to the first.
        Melodeck::PlayQueue::Shared().PlaySongs(start, 0, 0, true);
        break;
    }
  }

  // Each word of a scenario's steps becomes one command. An unknown word fails the test, but FAIL
  // only returns from Run, so the caller keeps stepping.
  void Run(const std::string& step) {
    if (step == "next") {
      Melodeck::PlayQueue::Shared().Next();
    } else if (step == "prev") {
      Melodeck::PlayQueue::Shared().Previous();
    } else if (step == "cycle") {
      Melodeck::PlayQueue::Shared().CycleRepeat();
    } else if (step == "shuffle") {
      Melodeck::PlayQueue::Shared().ToggleShuffle();
    } else if (step.starts_with("playnext:")) {
      // "playnext:" has nine characters, so the rest is the song id.
      Melodeck::PlayQueue::Shared().PlayNext(Fresh(step.substr(9)));
    } else {
      FAIL() << "unknown step " << step;
    }
  }
};

TEST_P(PlayQueueScenarioTest, PlaysTheExpectedSongs) {
  const Scenario& scenario = GetParam();
  // The settings are written before Choose, so the first list is built under them.
  AppSettings::SetRepeatMode(scenario.repeat);
  AppSettings::SetShuffle(scenario.shuffle);
  Choose(scenario);
  // Each command is settled before CurrentId is read, so the trace shows the state after the
  // worker's notice has run.
  SettleQueue();
  std::string trace = CurrentId();
  std::istringstream steps(scenario.steps);
  for (std::string step; steps >> step;) {
    Run(step);
    SettleQueue();
    trace += " " + CurrentId();
  }
  EXPECT_EQ(trace, scenario.trace);
  EXPECT_EQ(Melodeck::PlayQueue::Shared().QueuePosition(), scenario.position);
  EXPECT_EQ(Melodeck::PlayQueue::Shared().QueueLength(), scenario.length);

  // Every song change made a new player and disposed the one before.
  const auto plays = journal_->Calls("play");
  // Fatal, because plays.back() below needs at least one play.
  ASSERT_FALSE(plays.empty());
  EXPECT_EQ(plays.back().SongId, CurrentId());
  EXPECT_EQ(CurrentPlayer()->Serial(), plays.back().Player);
  // The same number of players were disposed as played.
  EXPECT_EQ(static_cast<int>(journal_->Calls("dispose").size()), static_cast<int>(plays.size()));
  // Nothing null or doubled is in the queue's lists.
  std::set<std::string> seen;
  for (const auto& list : {Melodeck::PlayQueue::Shared().UpNext(), Melodeck::PlayQueue::Shared().Pending(), Melodeck::PlayQueue::Shared().History()}) {
    for (const auto& song : list) {
      ASSERT_NE(song, nullptr);
    }
  }
  // A song asked to play next also keeps its place in its list; any other
  // song is in the lists once at most.
  std::set<std::string> playedNext;
  std::istringstream named(scenario.steps);
  for (std::string step; named >> step;) {
    // The id follows the colon, which is at index 8.
    if (step.starts_with("playnext:")) playedNext.insert(step.substr(step.find(':') + 1));
  }
  // Songs queued by play next are skipped here, because they legitimately appear twice: once
  // queued and once in their list place.
  for (const auto& list : {Melodeck::PlayQueue::Shared().UpNext(), Melodeck::PlayQueue::Shared().Pending(), Melodeck::PlayQueue::Shared().History()}) {
    for (const auto& song : list) {
      if (playedNext.contains(song->Id)) continue;
      EXPECT_TRUE(seen.insert(song->Id).second) << song->Id << " twice";
    }
  }
}

// Runs the test once for each row of kScenarios.
INSTANTIATE_TEST_SUITE_P(Scenarios, PlayQueueScenarioTest, ::testing::ValuesIn(kScenarios));

class PlayQueueTest : public PlayQueueFixture {};

// With two songs, one Next reaches b with nothing prepared. Two more Next calls with nothing to
// play must together give the player a single state call and the controller a single false play
// state.
TEST_F(PlayQueueTest, EndOfTheListStopsThePlayerAndPostsOnce) {
  AddSongs({{"a", "A", 1}, {"b", "B", 2}});
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  Melodeck::PlayQueue::Shared().Next();
  SettleQueue();
  EXPECT_EQ(Melodeck::PlayQueue::Shared().NextSong(), nullptr);
  Melodeck::PlayQueue::Shared().Next();
  Melodeck::PlayQueue::Shared().Next();
  // Only the main queue is pumped here, because the checks below concern what those Next calls
  // posted.
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(CurrentPlayer()->State(), Melodeck::StreamingPlayer::Stopped);
  EXPECT_EQ(journal_->Calls("state").size(), 1u);
  const auto states = controller_->PlayStates();
  EXPECT_EQ(std::count(states.begin(), states.end(), false), 1) << "the play state false is posted once";
}

// Songs that leave the library leave the queue (the prepared next one too);
// the one playing plays on.
TEST_F(PlayQueueTest, RemovedSongsLeaveTheQueueAndThePlayingOnePlaysOn) {
  // The handler forwards library removals to the queue; it is cleared again at the end of the
  // test.
  AppState::SetRemovedSongsHandler(
      [](const Melodeck::SongList& songs) { Melodeck::PlayQueue::Shared().ForgetSongs(songs); });
  AddSongs({{"a", "A", 1}, {"b", "B", 2}, {"c", "C", 3}, {"d", "D", 4}});
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  ASSERT_EQ(Melodeck::PlayQueue::Shared().NextSong()->Id, "b");
  // A play count unchanged after the removal shows that a was never restarted.
  const std::size_t plays = journal_->Calls("play").size();
  // The removed songs are fresh objects, not the ones the queue holds, so the queue has to match
  // them by id.
  AppState::ForgetRemovedSongs({Fresh("a"), Fresh("b")});
  SettleQueue();
  EXPECT_EQ(CurrentId(), "a");
  EXPECT_EQ(journal_->Calls("play").size(), plays);
  ASSERT_NE(Melodeck::PlayQueue::Shared().NextSong(), nullptr);
  // With a and b gone, the prepared song moves on to c.
  EXPECT_EQ(Melodeck::PlayQueue::Shared().NextSong()->Id, "c");
  Melodeck::PlayQueue::Shared().Next();
  SettleQueue();
  EXPECT_EQ(CurrentId(), "c");
  EXPECT_EQ(Melodeck::PlayQueue::Shared().NextSong()->Id, "d");
  AppState::SetRemovedSongsHandler({});
}

TEST_F(PlayQueueTest, ShuffleReachesEverySongAndNeverRepeatsTheCurrentOne) {
  // Two songs is the smallest case where never repeating the current song forces strict
  // alternation.
  for (int count : {2, 4}) {
    SCOPED_TRACE(count);
    // SetUp runs once for both sizes, so the queue, the current song and the library are emptied
    // by hand between them.
    Melodeck::PlayQueue::Shared().Reset();
    AppState::SetCurrentSong(nullptr);
    ClearLibrary();
    std::vector<SongSpec> songs;
    // Ids carry the count, for example s20 and s21, then s40 to s43, so the second round's ids
    // never match songs of the first.
    for (int i = 0; i < count; ++i) songs.push_back({"s" + std::to_string(count) + std::to_string(i), "T" + std::to_string(i), i + 1});
    AddSongs(songs);
    AppSettings::SetShuffle(true);
    // Repeat mode 1 keeps the list from running out during the 40 rounds.
    AppSettings::SetRepeatMode(1);
    Melodeck::PlayQueue::Shared().PlayGenre(nullptr, kGenre);
    SettleQueue();
    std::set<std::string> played{CurrentId()};
    std::set<std::string> prepared{Melodeck::PlayQueue::Shared().NextSong()->Id};
    for (int round = 0; round < 40; ++round) {
      const std::string before = CurrentId();
      Melodeck::PlayQueue::Shared().Next();
      SettleQueue();
      EXPECT_NE(CurrentId(), before);
      played.insert(CurrentId());
      prepared.insert(Melodeck::PlayQueue::Shared().NextSong()->Id);
      // A shuffled draw must neither add a song to the queue nor drop one.
      EXPECT_EQ(Melodeck::PlayQueue::Shared().QueueLength(), count);
    }
    EXPECT_EQ(static_cast<int>(played.size()), count);
    EXPECT_EQ(static_cast<int>(prepared.size()), count) << "the last song of the list can be drawn too";
  }
}

// Library mode with shuffle on, starting at x. Thirty Next calls must change the song each time
// and reach all three songs.
TEST_F(PlayQueueTest, LibraryShuffleDrawsFromTheWholeLibrary) {
  AddSongs({{"x", "A", 0}, {"y", "B", 0}, {"z", "C", 0}});
  AppSettings::SetShuffle(true);
  Melodeck::PlayQueue::Shared().PlaySongs(Fresh("x"), 0, 0, true);
  SettleQueue();
  std::set<std::string> played{CurrentId()};
  for (int round = 0; round < 30; ++round) {
    const std::string before = CurrentId();
    Melodeck::PlayQueue::Shared().Next();
    SettleQueue();
    EXPECT_NE(CurrentId(), before);
    played.insert(CurrentId());
  }
  EXPECT_EQ(played, (std::set<std::string>{"x", "y", "z"}));
}

TEST_F(PlayQueueTest, CycleRepeatGoesRoundAndCountsStrayValuesAsOff) {
  AddSongs({{"a", "A", 1}, {"b", "B", 2}, {"c", "C", 3}});
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  const struct {
    int stored;
    int after;
  } cases[] = {{0, 1}, {1, 2}, {2, 0}, {7, 1}, {-1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    AppSettings::SetRepeatMode(c.stored);
    Melodeck::PlayQueue::Shared().CycleRepeat();
    SettleQueue();
    EXPECT_EQ(AppSettings::RepeatMode(), c.after);
    EXPECT_EQ(Melodeck::PlayQueue::Shared().QueueLength(), 3) << "the prepared song went back, nothing was lost";
    ASSERT_NE(Melodeck::PlayQueue::Shared().NextSong(), nullptr);
  }
}

// Asking for the song already playing, even in library mode, must not start a new player. It must
// only show the player once more, and it leaves the album queue and its mode as they were.
TEST_F(PlayQueueTest, PlayingTheCurrentSongOnlyShowsThePlayer) {
  AddSongs({{"a", "A", 1}, {"b", "B", 2}});
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  const auto players = journal_->Calls("play").size();
  const auto shown = controller_->Calls(FakeMainViewController::Member::ShowPlayer);
  Melodeck::PlayQueue::Shared().PlaySongs(Fresh("a"), 0, 0, true);
  SettleQueue();
  EXPECT_EQ(journal_->Calls("play").size(), players);
  EXPECT_EQ(controller_->Calls(FakeMainViewController::Member::ShowPlayer), shown + 1);
  EXPECT_FALSE(Melodeck::PlayQueue::Shared().LibraryMode());
  EXPECT_EQ(Melodeck::PlayQueue::Shared().NextSong()->Id, "b");
}

TEST_F(PlayQueueTest, ANewListDiscardsThePreparedSongOfTheOldOne) {
  // The album plays a, b, c, d, so b is the prepared song when the genre list starts.
  AddSongs(kFourByTrack);
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  ASSERT_EQ(Melodeck::PlayQueue::Shared().NextSong()->Id, "b");
  // The genre list is by title: d, c, b, a; it goes on after b.
  Melodeck::PlayQueue::Shared().PlayGenre(Fresh("b"), kGenre);
  SettleQueue();
  EXPECT_EQ(CurrentId(), "b");
  EXPECT_EQ(Melodeck::PlayQueue::Shared().NextSong()->Id, "a");
  // Two, as many as the songs ahead of b in the genre list.
  EXPECT_EQ(Melodeck::PlayQueue::Shared().History().size(), 2u);
  Melodeck::PlayQueue::Shared().Next();
  SettleQueue();
  EXPECT_EQ(CurrentId(), "a");
  EXPECT_EQ(Melodeck::PlayQueue::Shared().NextSong(), nullptr);
  // The worker queued each prepared song's download at the head.
  const auto calls = downloads_->CallTexts();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "enqueue a 0"), calls.end());
  EXPECT_EQ(controller_->Calls(FakeMainViewController::Member::UpdateQueuePosition), 2);
}

// Each case must leave a playing with b prepared and the queue length at 2, start no player, and
// write at least one log line.
TEST_F(PlayQueueTest, EmptyListsAndMissingSongsLeaveTheQueueAsItWas) {
  AddSongs({{"a", "A", 1}, {"b", "B", 2}});
  // The playlist holds only a, so starting it from b finds no match.
  const auto playlist = AddPlaylist({"a"});
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  const auto plays = journal_->Calls("play").size();
  // This song exists only in memory, never in the database, so library mode cannot find it.
  auto stranger = std::make_shared<Melodeck::Song>();
  stranger->Id = "stranger";
  const struct {
    const char* name;
    std::function<void()> choose;
  } cases[] = {
      {"album of nobody", [] { Melodeck::PlayQueue::Shared().PlaySongs(nullptr, 99, 99, false); }},
      {"genre of nothing", [] { Melodeck::PlayQueue::Shared().PlayGenre(nullptr, 99); }},
      {"playlist without the song", [&] { Melodeck::PlayQueue::Shared().PlayPlaylist(Fresh("b"), playlist); }},
      {"library without the song", [&] { Melodeck::PlayQueue::Shared().PlaySongs(stranger, 0, 0, true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = log_.Lines().size();
    c.choose();
    SettleQueue();
    EXPECT_EQ(journal_->Calls("play").size(), plays);
    EXPECT_EQ(CurrentId(), "a");
    EXPECT_EQ(Melodeck::PlayQueue::Shared().NextSong()->Id, "b");
    EXPECT_EQ(Melodeck::PlayQueue::Shared().QueueLength(), 2);
    EXPECT_GT(log_.Lines().size(), lines);
  }
}

// The first PlayPause pauses and the second resumes. Once the player is stopped, the third plays a
// again on the same player instead of resuming.
TEST_F(PlayQueueTest, PlayPauseFollowsThePlayersState) {
  AddSongs({{"a", "A", 1}});
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  Melodeck::PlayQueue::Shared().PlayPause();
  Melodeck::PlayQueue::Shared().PlayPause();
  CurrentPlayer()->SetState(Melodeck::StreamingPlayer::Stopped);
  Melodeck::PlayQueue::Shared().PlayPause();
  EXPECT_EQ(CallsOf(*journal_, CurrentPlayer()->Serial()),
            (std::vector<std::string>{"play a", "pause", "resume", "state a", "play a"}));
}

// An output that will not start again must not leave the play button dead:
// the song starts afresh.
TEST_F(PlayQueueTest, PlayPausePlaysTheSongAgainWhenResumeFails) {
  AddSongs({{"a", "A", 1}});
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  Melodeck::PlayQueue::Shared().PlayPause();
  CurrentPlayer()->SetResumeFails(true);
  Melodeck::PlayQueue::Shared().PlayPause();
  EXPECT_EQ(CallsOf(*journal_, CurrentPlayer()->Serial()),
            (std::vector<std::string>{"play a", "pause", "resume", "play a"}));
  EXPECT_EQ(CurrentPlayer()->State(), Melodeck::StreamingPlayer::Playing);
  EXPECT_TRUE(log_.Contains("resume failed"));
}

// ---- Seeking ----

enum class Input { None, OwnFile, OwnFileGone, PartlyCached, UnknownLength };

struct SeekCase {
  const char* name;
  Input input;
  // The share of the song to seek to, from 0 to 1.
  float fraction;
  bool previous;         // restart by Previous on the first song instead
  std::int64_t offset;   // the new player's start; -1: no new player
};

std::ostream& operator<<(std::ostream& out, const SeekCase& seek) { return out << seek.name; }

// With 4000 bytes in all, 0.5 gives offset 2000. 0.9 would give 3600, beyond the 3000 cached
// bytes, so the start is held at 3000.
constexpr std::int64_t kSongBytes = 4000;
constexpr std::int64_t kCachedBytes = 3000;

const SeekCase kSeeks[] = {
    {"half of the player's own file", Input::OwnFile, 0.5f, false, 2000},
    {"half of a partly cached stream", Input::PartlyCached, 0.5f, false, 2000},
    {"past the cached bytes stays within them", Input::PartlyCached, 0.9f, false, kCachedBytes},
    {"previous on the first song restarts it", Input::PartlyCached, 0.5f, true, 0},
    {"no stream", Input::None, 0.5f, false, -1},
    {"unknown length", Input::UnknownLength, 0.5f, false, -1},
    // Its offline copy was deleted while it plays: it plays on.
    {"the player's own file is gone", Input::OwnFileGone, 0.5f, false, -1},
};

// Each SeekCase runs once, against a player whose input is set up as that case asks.
class PlayQueueSeekTest : public PlayQueueFixture, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(PlayQueueSeekTest, RestartsTheStreamAfterTheOldPlayerIsGone) {
  const SeekCase& seek = GetParam();
  AddSongs({{"a", "A", 1}, {"b", "B", 2}});
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  const auto song = AppState::CurrentSong();
  const auto player = CurrentPlayer();
  // The song's full content: 4000 bytes of 'x'.
  const std::string bytes(static_cast<std::size_t>(kSongBytes), 'x');
  switch (seek.input) {
    case Input::None:
      break;
    case Input::OwnFile:
    case Input::OwnFileGone: {
      // The song is marked downloaded and its bytes are written at its path in the offline folder,
      // which the player then reads.
      song->IsDownloaded = true;
      const auto file = Melodeck::SongFilePath(AppState::OfflineFolder(), *song);
      std::ofstream(file, std::ios::binary) << bytes;
      player->SetInput(std::make_shared<Foundation::FileStream>(Foundation::FileStream::OpenRead(file)), true);
      // The file is removed after the player has opened it, so the player holds a stream whose
      // file is gone.
      if (seek.input == Input::OwnFileGone) std::filesystem::remove(file);
      break;
    }
    case Input::PartlyCached:
    case Input::UnknownLength: {
      const auto file = Melodeck::SongFilePath(AppState::CacheFolder(), *song);
      // The cache folder is shared with earlier tests, so any file left at this path is removed
      // first.
      std::filesystem::remove(file);
      auto stream = std::make_shared<Melodeck::CachedAudioStream>(file, song->ToString());
      // Only the first 3000 bytes reach the cache.
      stream->Push(std::as_bytes(std::span(bytes).first(static_cast<std::size_t>(kCachedBytes))));
      // UnknownLength skips this call, so the stream has no total length to scale the fraction
      // against.
      if (seek.input == Input::PartlyCached) stream->SetTotalLength(kSongBytes);
      player->SetInput(stream, false);
      break;
    }
  }
  const auto linesBefore = log_.Lines().size();
  if (seek.previous) {
    Melodeck::PlayQueue::Shared().Previous();
  } else {
    Melodeck::PlayQueue::Shared().SeekCurrentSong(seek.fraction);
  }
  SettleQueue();

  const auto streams = journal_->Calls("stream");
  // These cases must start no stream, keep the same player and log why.
  if (seek.offset < 0) {
    EXPECT_TRUE(streams.empty());
    EXPECT_EQ(AppState::Player(), player) << "the player stays";
    EXPECT_GT(log_.Lines().size(), linesBefore);
    return;
  }
  ASSERT_EQ(streams.size(), 1u);
  // The stream must go to a new player, not to the old serial.
  EXPECT_NE(streams[0].Player, player->Serial());
  EXPECT_EQ(streams[0].SongId, song->Id);
  // Both the recorded value and the stream position must equal the expected offset, for example
  // 2000 for half of the song.
  EXPECT_EQ(streams[0].Value, seek.offset);
  EXPECT_EQ(streams[0].StreamPosition, seek.offset);
  // The old player was disposed before the stream moved.
  const auto calls = journal_->Calls();
  const auto disposed = std::find_if(calls.begin(), calls.end(), [&](const auto& call) {
    return call.What == "dispose" && call.Player == player->Serial();
  });
  ASSERT_NE(disposed, calls.end());
  // At disposal the old player's stream was still at 0, so the move came after.
  EXPECT_EQ(disposed->StreamPosition, 0);
  // The old player's dispose call must come earlier in the journal than the first stream call.
  EXPECT_LT(disposed - calls.begin(),
            std::find_if(calls.begin(), calls.end(), [](const auto& call) { return call.What == "stream"; }) - calls.begin());
  EXPECT_EQ(CurrentId(), song->Id);
}

INSTANTIATE_TEST_SUITE_P(Seeks, PlayQueueSeekTest, ::testing::ValuesIn(kSeeks));

// ---- The download worker's calls ----

TEST_F(PlayQueueTest, StreamsReachThePlayerOnlyForTheCurrentSong) {
  // Both calls are posted to the main queue. For b, which is not playing, they must do nothing.
  // For a they hand the stream to the current player at offset 0, stop it, and post a false play
  // state, while the queue is kept.
  AddSongs({{"a", "A", 1}, {"b", "B", 2}});
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  const auto file = Melodeck::SongFilePath(AppState::CacheFolder(), *Fresh("a"));
  auto stream = std::make_shared<Melodeck::CachedAudioStream>(file, "a");
  Melodeck::PlayQueue::Shared().ResumeCurrentStream(Fresh("b"), stream);
  Melodeck::PlayQueue::Shared().StopIfCurrent(Fresh("b"));
  EXPECT_TRUE(journal_->Calls("stream").empty()) << "nothing happens before the main thread runs it";
  MelodeckTest::PumpUntilIdle();
  EXPECT_TRUE(journal_->Calls("stream").empty());
  EXPECT_TRUE(journal_->Calls("state").empty());

  Melodeck::PlayQueue::Shared().ResumeCurrentStream(Fresh("a"), stream);
  Melodeck::PlayQueue::Shared().StopIfCurrent(Fresh("a"));
  MelodeckTest::PumpUntilIdle();
  const auto streams = journal_->Calls("stream");
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].Player, CurrentPlayer()->Serial());
  EXPECT_EQ(streams[0].Value, 0);
  EXPECT_EQ(CurrentPlayer()->InputStream(), stream);
  EXPECT_EQ(CurrentPlayer()->State(), Melodeck::StreamingPlayer::Stopped);
  EXPECT_EQ(controller_->PlayStates().back(), false);
  EXPECT_EQ(CurrentId(), "a") << "the queue is kept";
  EXPECT_EQ(Melodeck::PlayQueue::Shared().NextSong()->Id, "b");
}

// After the stream is handed to a's player, a Next to b must dispose of it, and a disposed stream
// throws when asked for its downloaded length.
TEST_F(PlayQueueTest, ASongChangeDisposesTheHandedStream) {
  AddSongs({{"a", "A", 1}, {"b", "B", 2}});
  Melodeck::PlayQueue::Shared().PlaySongs(nullptr, kArtist, kAlbum, false);
  SettleQueue();
  auto stream = std::make_shared<Melodeck::CachedAudioStream>(
      Melodeck::SongFilePath(AppState::CacheFolder(), *Fresh("a")), "a");
  Melodeck::PlayQueue::Shared().ResumeCurrentStream(Fresh("a"), stream);
  MelodeckTest::PumpUntilIdle();
  Melodeck::PlayQueue::Shared().Next();
  SettleQueue();
  EXPECT_THROW(stream->DownloadedLength(), std::exception) << "the old player's stream was disposed";
}

}  // namespace
