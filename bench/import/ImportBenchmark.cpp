// bench/run import: sign-in and the first full import of a 100,000-song demo
// library from tools/music-service (10,000 songs per page), until the
// refresh has ended and the caches are rebuilt.
//
//   import_wall        wall time of ours: sign-in, pages fetched, parsed and
//                      imported in batches, caches rebuilt as the lists fill
//   import_cpu         CPU time of this process meanwhile (every thread)
//   songs_per_second   songs over import_wall (goal > 50,000)
//   baseline_wall      sign-in, then the same pages fetched with libcurl,
//                      parsed with nlohmann-json and the same rows inserted
//                      with prepared sqlite3 statements, one transaction per
//                      page, into a database in the same journal mode as ours
//   baseline_cpu       CPU time of this process meanwhile
//   ratio (wall, cpu)  ours over the baseline (goal < 2)
//
// The service is warmed by one untimed import of each kind; then the kinds
// take turns for several rounds, each starting first in every other round, so
// a shared machine's load falls on both alike, and medians are reported. A
// wall ratio well under the CPU ratio is work that ran on a second core.
// The service runs in a process of its own, so neither CPU time holds its
// share.

#include <curl/curl.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Melodeck/Service/TrimWhiteSpace.h"
#include "Platform/Foundation/DateTime.h"
#include "bench/Timing.h"
#include "tests/support/MusicServiceFixture.h"

namespace {

namespace fs = std::filesystem;
namespace P = Melodeck::Protocol;
using nlohmann::json;
using MelodeckBench::Clock;
using MelodeckBench::CpuSeconds;
using MelodeckBench::Median;

constexpr std::size_t kSongs = 100'000;
constexpr int kRounds = 5;

// Wall and process CPU seconds of one import.
struct Spent {
  double Wall = 0;
  double Cpu = 0;
};

Spent Measure(const std::function<void()>& run) {
  const auto wallStart = Clock::now();
  const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  run();
  const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
  return {std::chrono::duration<double>(Clock::now() - wallStart).count(), cpu};
}

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// --- The baseline: libcurl, nlohmann-json and a prepared-statement loop -----

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { Check(sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) == SQLITE_OK, sql); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement& Text(int index, const std::string& text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Int(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
  }
  void Run() {
    Check(sqlite3_step(statement_) == SQLITE_DONE, "a baseline insert failed");
    sqlite3_reset(statement_);
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

std::string Member(const json& object, std::string_view name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string Trimmed(const std::string& text) { return std::string(Melodeck::TrimWhiteSpace(text)); }

void RemoveDatabase(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
}

// Imports into a new database at `file`.
void BaselineImport(const MelodeckTest::MusicServiceFixture& service, const fs::path& file) {
  RemoveDatabase(file);
  const std::string token = service.SignIn().SessionToken;
  sqlite3* db = nullptr;
  Check(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "baseline database");
  // Ours writes ahead (LibraryDatabase): the baseline's commits cost the same.
  Check(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) == SQLITE_OK, "baseline journal");
  Check(sqlite3_exec(db,
                     "CREATE TABLE Song (Id TEXT PRIMARY KEY, Title TEXT, ArtistId INTEGER, AlbumId INTEGER, "
                     "GenreId INTEGER, Track INTEGER, DurationMs INTEGER, ExtraInt1 INTEGER, ExtraInt2 INTEGER, "
                     "ExtraInt3 INTEGER, SectionKey TEXT, AlbumName TEXT, ArtistName TEXT, IsDownloaded INTEGER, "
                     "IsCached INTEGER, AvailableOffline INTEGER);"
                     "CREATE INDEX SongArtist ON Song (ArtistId); CREATE INDEX SongAlbum ON Song (AlbumId);"
                     "CREATE INDEX SongGenre ON Song (GenreId);"
                     "CREATE TABLE Artist (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, NameKey TEXT, "
                     "SectionKey TEXT, AvailableOffline INTEGER); CREATE INDEX ArtistKey ON Artist (NameKey);"
                     "CREATE TABLE Album (Id INTEGER PRIMARY KEY AUTOINCREMENT, ArtistId INTEGER, ArtUrl TEXT, "
                     "ArtistName TEXT, AvailableOffline INTEGER, Title TEXT, SectionKey TEXT);"
                     "CREATE INDEX AlbumTitle ON Album (Title);"
                     "CREATE TABLE Genre (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, SectionKey TEXT, "
                     "AvailableOffline INTEGER); CREATE INDEX GenreName ON Genre (Name);",
                     nullptr, nullptr, nullptr) == SQLITE_OK,
        "baseline schema");
  {
    Statement insertSong(db,
                         "INSERT INTO Song (Id, Title, ArtistId, AlbumId, GenreId, Track, DurationMs, ExtraInt1, "
                         "ExtraInt2, ExtraInt3, SectionKey, AlbumName, ArtistName, IsDownloaded, IsCached, "
                         "AvailableOffline) VALUES (?, ?, ?, ?, ?, 0, ?, ?, 0, ?, ?, ?, ?, 0, 0, 0)");
    Statement insertArtist(db, "INSERT INTO Artist (Name, NameKey, SectionKey, AvailableOffline) VALUES (?, ?, ?, 0)");
    Statement insertAlbum(db,
                          "INSERT INTO Album (ArtistId, ArtUrl, ArtistName, AvailableOffline, Title, SectionKey) "
                          "VALUES (?, ?, ?, 0, ?, ?)");
    Statement insertGenre(db, "INSERT INTO Genre (Name, SectionKey, AvailableOffline) VALUES (?, ?, 0)");
    std::map<std::string, std::int64_t> artists;
    std::map<std::string, std::int64_t> genres;
    std::map<std::pair<std::string, std::int64_t>, std::int64_t> albums;
    const auto artistId = [&](const std::string& key, const std::string& name) {
      auto [known, added] = artists.emplace(key, 0);
      if (added) {
        insertArtist.Text(1, name).Text(2, key).Text(3, Melodeck::AppState::SectionKeyOf(key)).Run();
        known->second = sqlite3_last_insert_rowid(db);
      }
      return known->second;
    };

    CURL* curl = curl_easy_init();
    const std::string address = service.BaseUrl() + std::string(P::LibraryPagePath) + token;
    std::string value = "{}";
    std::size_t songs = 0;
    for (;;) {
      std::string body;
      char* escaped = curl_easy_escape(curl, value.c_str(), static_cast<int>(value.size()));
      const std::string form = std::string(P::FormValueField) + "=" + escaped;
      curl_free(escaped);
      curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
      Check(curl_easy_perform(curl) == CURLE_OK, "a baseline page failed");
      const json page = json::parse(body);
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      for (const json& song : page.at(P::ItemsMember)) {
        const std::string artistName = Trimmed(Member(song, P::ArtistMember));
        const std::string artistKey = Trimmed(Member(song, P::ArtistKeyMember));
        std::string albumArtistName = Member(song, P::AlbumArtistMember);
        std::string albumArtistKey = Member(song, P::AlbumArtistKeyMember);
        std::string albumTitle = Trimmed(Member(song, P::AlbumMember));
        if (albumArtistName.empty()) std::tie(albumArtistName, albumArtistKey) = std::pair(artistName, artistKey);
        if (albumTitle.empty()) std::tie(albumTitle, albumArtistKey) = std::pair(artistName, artistKey);
        const std::int64_t artist = artistId(artistKey, artistName);
        const std::int64_t albumArtist = artistId(albumArtistKey, albumArtistName);
        const std::string genreName = Trimmed(Member(song, P::GenreMember));
        std::int64_t genre = 0;
        if (!genreName.empty()) {
          auto [known, added] = genres.emplace(genreName, 0);
          if (added) {
            insertGenre.Text(1, genreName).Text(2, Melodeck::AppState::SectionKeyOf(genreName)).Run();
            known->second = sqlite3_last_insert_rowid(db);
          }
          genre = known->second;
        }
        auto [album, addedAlbum] = albums.emplace(std::pair(albumTitle, albumArtist), 0);
        if (addedAlbum) {
          insertAlbum.Int(1, albumArtist).Text(2, Member(song, P::ArtUrlMember)).Text(3, albumArtistName);
          insertAlbum.Text(4, albumTitle).Text(5, Melodeck::AppState::SectionKeyOf(albumTitle)).Run();
          album->second = sqlite3_last_insert_rowid(db);
        }
        const std::string title = Trimmed(Member(song, P::TitleMember));
        insertSong.Text(1, Member(song, P::IdMember)).Text(2, title).Int(3, artist).Int(4, album->second).Int(5, genre);
        insertSong.Int(6, song.value(P::DurationMember, 0)).Int(7, song.value(P::PlayCountMember, 0));
        insertSong.Int(8, song.value(P::RatingMember, 0)).Text(9, Melodeck::AppState::SectionKeyOf(title));
        insertSong.Text(10, albumTitle).Text(11, artistName).Run();
        ++songs;
      }
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      const auto next = page.find(P::ContinuationMember);
      if (next == page.end()) break;
      value = json{{P::ContinuationMember, *next}}.dump();
    }
    curl_easy_cleanup(curl);
    Check(songs == kSongs, "the baseline did not get every song");
  }
  sqlite3_close(db);
}

// --- Ours: sign-in, then the refresh thread to its end ------------------------

// Empties the library and forgets the imported state (as a first start
// knows none), so that the next sign-in imports everything again into the
// same database.
void ForgetLibrary() {
  Melodeck::LibraryDatabase::Instance()->EmptyLibrary();
  Melodeck::AppSettings::SetUpdatePoint(std::nullopt);
  Melodeck::AppSettings::SetLibraryVersion(0);
  Melodeck::AppSettings::SetLibraryCheckValue(0);
  Melodeck::AppSettings::SetDownloadFlag(false);
  Melodeck::AppSettings::SetLastUpdate(Foundation::DateTime::MinValue());
  Melodeck::AppState::RebuildCaches(true);
}

void OurImport(const MelodeckTest::MusicServiceFixture& service) {
  auto client = std::make_shared<Melodeck::MusicService>();
  bool signedIn = false;
  client->SignIn(service.Account(), service.Password(), [&](bool result) { signedIn = result; });
  Check(signedIn, "sign-in failed");
  while (client->LibraryRefreshBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Check(Melodeck::AppState::AllSongs()->size() == kSongs, "the caches do not hold every song");
}

// The benchmark's app root; removed at exit, after the settings were
// written there (the handler is registered before anything that writes them
// at exit exists, so it runs after them).
fs::path benchRoot;

void RemoveBenchRoot() {
  std::error_code ignored;
  fs::remove_all(benchRoot, ignored);
}

}  // namespace

int main() {
  try {
    benchRoot = fs::temp_directory_path() / ("melodeck-bench-import-" + std::to_string(getpid()));
    std::atexit(RemoveBenchRoot);
    const fs::path& root = benchRoot;
    fs::create_directories(root);
    setenv("MELODECK_HOME", root.c_str(), 1);
    Melodeck::AppStateConfiguration configuration;
    configuration.AppRoot = root.string();
    Melodeck::AppState::Initialise(configuration);

    auto options = MelodeckTest::MusicServiceOptions::Demo(kSongs);
    options.PageSize = 10'000;
    MelodeckTest::MusicServiceFixture service(options);
    setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);

    const fs::path baselineFile = root / "baseline.db";
    const auto baseline = [&] { BaselineImport(service, baselineFile); };
    const auto ours = [&] { OurImport(service); };
    baseline();  // warm-up: the service has built and sent every page once
    ours();
    std::vector<double> oursWall, oursCpu, baselineWall, baselineCpu;
    const auto record = [](const Spent& spent, std::vector<double>& wall, std::vector<double>& cpu) {
      wall.push_back(spent.Wall);
      cpu.push_back(spent.Cpu);
    };
    for (int round = 0; round < kRounds; ++round) {
      ForgetLibrary();  // untimed, before either kind
      if (round % 2 == 0) {
        record(Measure(baseline), baselineWall, baselineCpu);
        record(Measure(ours), oursWall, oursCpu);
      } else {
        record(Measure(ours), oursWall, oursCpu);
        record(Measure(baseline), baselineWall, baselineCpu);
      }
    }
    const double wall = Median(oursWall), cpu = Median(oursCpu);
    const double theirWall = Median(baselineWall), theirCpu = Median(baselineCpu);

    std::printf("bench import import_wall %.3f s\n", wall);
    std::printf("bench import import_cpu %.3f s\n", cpu);
    std::printf("bench import songs_per_second %.0f songs/s\n", static_cast<double>(kSongs) / wall);
    std::printf("bench import baseline_wall %.3f s\n", theirWall);
    std::printf("bench import baseline_cpu %.3f s\n", theirCpu);
    std::printf("ratio import import_wall %.3f\n", wall / theirWall);
    std::printf("ratio import import_cpu %.3f\n", cpu / theirCpu);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench import: %s\n", error.what());
    return 1;
  }
}
