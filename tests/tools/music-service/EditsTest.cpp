// The edits of music-service: removals, additions, a new playlist. A
// confirmed edit raises the state number by one; a refused one changes nothing.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/tools/music-service/ServiceTestClient.h"

namespace MelodeckTest {
namespace {

namespace P = Melodeck::Protocol;
using nlohmann::json;

constexpr std::string_view Library = R"({"songs": [
    {"id": "s1", "title": "One", "artist": "A", "album": "X", "seconds": 0.2},
    {"id": "s2", "title": "Two", "artist": "A", "album": "X", "seconds": 0.2},
    {"id": "s3", "title": "Three", "artist": "B", "album": "Y", "seconds": 0.2}],
  "playlists": [{"id": "p1", "title": "Mix", "songs": ["s1", "s3"]}, {"id": "p2", "title": "Gone soon"}]})";

json UserPlaylist(ServiceTestClient& client, std::string_view id) {
  const json reply = client.LibraryJson(P::PlaylistsPath);
  for (const auto& playlist : reply.at(P::UserPlaylistsMember)) {
    if (playlist.at(P::ListIdMember) == id) return playlist;
  }
  return nullptr;
}

TEST(MusicServiceEdits, ConfirmedEditsChangeTheLibraryAndItsState) {
  MusicServiceFixture service(MusicServiceOptions::Described(std::string(Library)));
  ServiceTestClient client(service);
  const json mix = UserPlaylist(client, "p1");
  ASSERT_EQ(mix.at(P::ItemsMember).size(), 2u);
  const std::string firstEntry = mix.at(P::ItemsMember).at(0).at(P::EntryIdMember);
  EXPECT_EQ(mix.at(P::ItemsMember).at(0).at(P::IdMember), "s1");

  struct Step {
    const char* What;
    std::string_view Path;
    json Value;
    json Expected;  // members of the reply that must match
  };
  const std::vector<Step> steps{
      {"remove entry", P::RemovePath,
       {{P::SongIdsMember, {"s1"}}, {P::EntryIdsMember, {firstEntry}}, {P::ListIdMember, "p1"}},
       {{P::SuccessMember, true}, {P::RemovedMember, std::string(P::RemovedEntryPrefix) + firstEntry}}},
      {"add songs", P::AddToPlaylistPath, {{P::ListIdMember, "p1"}, {P::SongIdsMember, {"s2", "s2"}}},
       {{P::SuccessMember, true}}},
      {"remove playlist", P::RemovePlaylistPath, {{P::ListIdMember, "p2"}},
       {{P::SuccessMember, true}, {P::RemovedListMember, "p2"}}},
      {"new playlist", P::NewPlaylistPath, {{P::TitleMember, "  Night \"drive\" "}, {P::SongIdsMember, {"s3"}}},
       {{P::SuccessMember, true}, {P::TitleMember, "Night \"drive\""}}},
      {"remove songs", P::RemovePath, {{P::SongIdsMember, {"s1", "s3"}}},
       {{P::SuccessMember, true}, {P::RemovedMember, {"s1", "s3"}}}},
  };
  std::vector<json> replies;
  for (const auto& step : steps) {
    const std::int32_t before = service.LibraryState();
    const json reply = client.LibraryJson(step.Path, step.Value);
    for (const auto& [member, value] : step.Expected.items()) EXPECT_EQ(reply.value(member, json()), value) << step.What;
    EXPECT_EQ(service.LibraryState(), before + 1) << step.What;
    replies.push_back(reply);
  }

  // The additions name their new entries by song.
  const json& added = replies[1].at(P::EntriesMember);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added.at(0).at(P::SongIdMember), "s2");
  EXPECT_NE(added.at(0).at(P::EntryIdMember), added.at(1).at(P::EntryIdMember));
  // The new playlist comes with its identifier and entries.
  const json& created = replies[3];
  const std::string newId = created.at(P::IdMember);
  ASSERT_EQ(created.at(P::EntriesMember).size(), 1u);
  EXPECT_EQ(created.at(P::EntriesMember).at(0).at(P::IdMember), "s3");

  // What the playlists and the listing show now.
  EXPECT_TRUE(UserPlaylist(client, "p2").is_null());
  const json mixNow = UserPlaylist(client, "p1");
  ASSERT_EQ(mixNow.at(P::ItemsMember).size(), 2u);  // s3 went with its song; two s2 entries stay
  for (const auto& entry : mixNow.at(P::ItemsMember)) EXPECT_EQ(entry.at(P::IdMember), "s2");
  EXPECT_FALSE(UserPlaylist(client, newId).contains(P::ItemsMember));  // its one song was removed
  const json page = client.LibraryJson(P::LibraryPagePath);
  ASSERT_EQ(page.at(P::ItemsMember).size(), 1u);
  EXPECT_EQ(page.at(P::ItemsMember).at(0).at(P::IdMember), "s2");
}

// An edit of many songs is one large form: read up to the service's 1 MiB
// body limit. A longer body, or one whose length is not announced, is refused
// before it is read.
TEST(MusicServiceEdits, BodiesUpToTheLimitAreReadAndNoneBeyond) {
  MusicServiceFixture service(MusicServiceOptions::Described(std::string(Library)));
  ServiceTestClient client(service);
  json many = json::array();
  for (int i = 0; i < 2000; ++i) many.push_back("unknown-song-" + std::to_string(i));
  const json reply = client.LibraryJson(P::RemovePath, {{P::SongIdsMember, many}});
  EXPECT_EQ(reply.at(P::SuccessMember), false);  // read and refused: the songs are not there

  // The service answers before reading the body and closes: the client may
  // still be writing it then, or the close of a connection with unread bytes
  // resets it before the reply is read, so a connection closed under the
  // write or the read (an error, not a SIGPIPE) is the same refusal as the
  // status it did not get to read.
  std::signal(SIGPIPE, SIG_IGN);
  const auto refused = [](const httplib::Result& result, int status) {
    if (result) {
      EXPECT_EQ(result->status, status);
    } else {
      EXPECT_TRUE(result.error() == httplib::Error::Write || result.error() == httplib::Error::Read)
          << httplib::to_string(result.error());
    }
  };
  const std::string path = std::string(P::RemovePath) + client.Session().SessionToken;
  refused(client.Http().Post(path, std::string((std::size_t{1} << 20) + 1, 'a'), "application/x-www-form-urlencoded"),
          413);
  httplib::Client chunked("127.0.0.1", service.Port());
  const auto unannounced = chunked.Post(
      path,
      [](std::size_t, httplib::DataSink& sink) {
        sink.write("a=1", 3);
        sink.done();
        return true;
      },
      "application/x-www-form-urlencoded");
  refused(unannounced, 411);
}

// Sends `head` (a request without its body) on a connection of its own and
// returns the reply's status line; empty when none came within 5 s.
std::string StatusLineWithoutBody(int port, const std::string& head) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const timeval wait{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) {
    char buffer[512];
    for (ssize_t got; reply.find("\r\n") == std::string::npos && (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
      reply.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  return reply.substr(0, reply.find("\r\n"));
}

// A length the service will not read, or cannot read as a decimal number, is
// refused as soon as the head is in, without waiting for a body that may
// never come.
TEST(MusicServiceEdits, UnreadableOrOversizeLengthsAreRefusedAtOnce) {
  MusicServiceFixture service(MusicServiceOptions::Described(std::string(Library)));
  ServiceTestClient client(service);
  const std::string path = std::string(P::RemovePath) + client.Session().SessionToken;
  const struct {
    const char* Length;
    int Status;
  } cases[] = {
      {"1048577", 413}, {"100000000000000000000", 413}, {"-1", 400}, {"1e3", 400}, {"0x10", 400}, {"12 34", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Length);
    const std::string head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                             "application/x-www-form-urlencoded\r\nContent-Length: " + c.Length + "\r\n\r\n";
    EXPECT_EQ(StatusLineWithoutBody(service.Port(), head).substr(0, 12), "HTTP/1.1 " + std::to_string(c.Status));
  }
}

TEST(MusicServiceEdits, RefusedEditsChangeNothing) {
  MusicServiceFixture service(MusicServiceOptions::Described(std::string(Library)));
  ServiceTestClient client(service);
  const std::int32_t state = service.LibraryState();
  const std::vector<std::pair<std::string_view, json>> refused{
      {P::RemovePath, {{P::SongIdsMember, {"s1", "unknown"}}}},
      {P::RemovePath, {{P::SongIdsMember, json::array()}}},
      {P::RemovePath, {{P::SongIdsMember, {"s3"}}, {P::EntryIdsMember, {"e999"}}, {P::ListIdMember, "p1"}}},
      {P::RemovePlaylistPath, {{P::ListIdMember, "auto-recent"}}},
      {P::AddToPlaylistPath, {{P::ListIdMember, "p1"}, {P::SongIdsMember, {"unknown"}}}},
      {P::AddToPlaylistPath, {{P::ListIdMember, "auto-top"}, {P::SongIdsMember, {"s1"}}}},
      {P::NewPlaylistPath, {{P::TitleMember, "   "}, {P::SongIdsMember, {"s1"}}}},
  };
  for (const auto& [path, value] : refused) {
    const json reply = client.LibraryJson(path, value);
    EXPECT_EQ(reply.at(P::SuccessMember), false) << path << " " << value;
    EXPECT_FALSE(reply.contains(P::RemovedMember)) << path;
    EXPECT_FALSE(reply.contains(P::RemovedListMember)) << path;
    EXPECT_FALSE(reply.contains(P::EntriesMember)) << path;
  }
  EXPECT_EQ(service.LibraryState(), state);
  EXPECT_EQ(client.LibraryJson(P::LibraryPagePath).at(P::ItemsMember).size(), 3u);
  // A request value of the wrong shape is a bad request, not a refusal.
  EXPECT_EQ(client.Library(P::RemovePath, {{P::SongIdsMember, "s1"}})->status, 400);
  EXPECT_EQ(client.Library(P::LibraryPagePath, {{P::UpdatePointMember, "soon"}})->status, 400);
}

}  // namespace
}  // namespace MelodeckTest
