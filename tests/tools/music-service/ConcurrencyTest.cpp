// music-service under load from several clients at once: listings, streams
// and edits side by side. Under ThreadSanitizer the service itself is built
// with it, and the fixture fails the test when the service does not exit
// cleanly.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/tools/music-service/ServiceTestClient.h"

namespace MelodeckTest {
namespace {

namespace P = Melodeck::Protocol;
using nlohmann::json;

// Four readers page through the library and stream one song per page, while a fifth thread makes
// 20 playlist edits at the same time. Failures are counted atomically and checked only after all
// threads are joined.
TEST(MusicServiceConcurrency, ListingsStreamsAndEditsRunSideBySide) {
  auto options = MusicServiceOptions::Demo(300);
  // 300 songs in pages of 40 makes 8 pages, seven full and one of 20. The 100-page bound in the
  // readers ends a listing that never stops handing out continuations.
  options.PageSize = 40;
  MusicServiceFixture service(options);
  const json library = service.Library();
  const std::string playlist = library.at("user_playlists").at(0).at(P::ListIdMember);
  const std::int32_t startState = library.at("library_state");

  constexpr int Readers = 4;
  constexpr int Edits = 20;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int reader = 0; reader < Readers; ++reader) {
    // `reader` is captured by value so each thread keeps its own index. The index also sets its
    // Range start: 0, 100, 200 or 300.
    threads.emplace_back([&, reader] {
      ServiceTestClient client(service);
      json value = json::object();
      int songs = 0;
      for (int page = 0; page < 100; ++page) {
        const auto reply = client.Library(P::LibraryPagePath, value);
        if (!reply || reply->status != 200) {
          ++failures;
          return;
        }
        const json body = json::parse(reply->body);
        songs += static_cast<int>(body.at(P::ItemsMember).size());
        const std::string song = body.at(P::ItemsMember).at(0).at(P::IdMember);
        const auto address = client.StreamAddress(song);
        const std::string url = json::parse(address->body).at(P::StreamUrlMember);
        // Keeps only the part of the stream URL from "/media/" on, so the request goes to the
        // client's own host. A Range request must be answered with 206 partial content.
        const auto bytes = client.Http().Get(url.substr(url.find("/media/")), {{"Range", "bytes=" + std::to_string(reader * 100) + "-"}});
        if (!bytes || bytes->status != 206) ++failures;
        if (!body.contains(P::ContinuationMember)) break;
        value = {{P::ContinuationMember, body.at(P::ContinuationMember)}};
      }
      // Every song must still be listed once in total, despite playlists changing between pages.
      if (songs != 300) ++failures;  // the edits below touch playlists only
    });
  }
  threads.emplace_back([&] {
    ServiceTestClient client(service);
    for (int i = 0; i < Edits; ++i) {
      const std::string song = library.at("songs").at(i).at(P::IdMember);
      // Even steps create a playlist titled "List i" and odd steps add a song to the first user
      // playlist. With 20 edits that is 10 of each.
      const json reply = client.LibraryJson(i % 2 ? P::AddToPlaylistPath : P::NewPlaylistPath,
                                            i % 2 ? json{{P::ListIdMember, playlist}, {P::SongIdsMember, {song}}}
                                                  : json{{P::TitleMember, "List " + std::to_string(i)},
                                                         {P::SongIdsMember, {song}}});
      if (reply.value(P::SuccessMember, false) != true) ++failures;
    }
  });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // Each confirmed edit raises the state by exactly one, so the 20 concurrent edits must add up to
  // startState + 20 with none lost.
  EXPECT_EQ(service.LibraryState(), startState + Edits);
}

}  // namespace
}  // namespace MelodeckTest
