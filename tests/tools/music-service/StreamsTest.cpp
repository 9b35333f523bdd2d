// Stream addresses, song bytes with ranges, and album art of music-service.

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <iterator>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/tools/music-service/ServiceTestClient.h"

namespace MelodeckTest {
namespace {

namespace P = Melodeck::Protocol;
using nlohmann::json;

// Reads the whole file in binary mode, so the bytes match what the service sends with no newline
// translation; a file that cannot be opened gives an empty string, which the size check in the
// range test then fails.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// "http://127.0.0.1:PORT/rest" -> "/rest"
std::string PathOf(const std::string& address) {
  const std::size_t hostStart = address.find("//") + 2;
  return address.substr(address.find('/', hostStart));
}

// Takes the id of the first song in the fixture's library description; at() throws if the library
// has no songs.
std::string FirstSongId(const MusicServiceFixture& service) {
  return service.Library().at("songs").at(0).at(P::IdMember).get<std::string>();
}

TEST(MusicServiceStreams, StreamAddressGoesByTheSessionCookieAndRefusesUnknownSongs) {
  MusicServiceFixture service(MusicServiceOptions::Demo(20));
  ServiceTestClient client(service);
  const std::string song = FirstSongId(service);

  const auto reply = client.StreamAddress(song);
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->status, 200);
  // A usable stream reply must carry none of the refusal marks anywhere in its body.
  for (const auto mark : P::StreamRefusalMarks) EXPECT_EQ(reply->body.find(mark), std::string::npos);
  const std::string address = json::parse(reply->body).at(P::StreamUrlMember);
  // The address must name this service, the media prefix and the song's ".mp3" file, with a query
  // after '?' that carries the media token.
  EXPECT_TRUE(address.starts_with(service.BaseUrl() + std::string(P::MediaPathPrefix) + song + ".mp3?")) << address;

  const auto unknown = client.StreamAddress("no-such-song");
  EXPECT_EQ(unknown->status, 200);
  // An unknown song is still answered with 200; the refusal shows only as a mark in the body.
  EXPECT_NE(unknown->body.find(P::StreamUnavailableMark), std::string::npos);

  // Its query token never reaches the log.
  httplib::Client plain("127.0.0.1", service.Port());
  // This client sends no session cookie, so the query token alone must be enough to fetch the
  // bytes.
  ASSERT_EQ(plain.Get(PathOf(address))->status, 200);
  const auto log = service.RequestLog();
  // The logged request shows the token value masked as "***", and no Cookie header is recorded.
  EXPECT_EQ(log.back().QueryValue(P::MediaTokenParameter), "***");
  EXPECT_FALSE(log.back().HasHeader("Cookie"));
  // A token that the service never issued is refused with 401.
  EXPECT_EQ(plain.Get(std::string(P::MediaPathPrefix) + song + ".mp3?token=0000")->status, 401);
}

TEST(MusicServiceStreams, RangesReturnTheExactBytesOfTheFile) {
  MusicServiceFixture service(MusicServiceOptions::Demo(20));
  ServiceTestClient client(service);
  const std::string song = FirstSongId(service);
  const std::string file = ReadFile(service.SongFile(song));
  // The file must be larger than the offset n below, so that the "n-" case starts inside it.
  ASSERT_GT(file.size(), 20'000u);
  const std::string size = std::to_string(file.size());
  // One stream address serves every case; only the Range header changes.
  const std::string path = PathOf(json::parse(client.StreamAddress(song)->body).at(P::StreamUrlMember));

  struct Case {
    std::string Range;
    int Status;
    std::size_t First;  // of the expected body
    std::size_t Length;
    std::string ContentRange;
  };
  // For a 30,000-byte file, "bytes=12345-" expects bytes 12345 to 29999: 17,655 bytes and "bytes
  // 12345-29999/30000".
  const std::size_t n = 12'345;
  const std::vector<Case> cases{
      {"", 200, 0, file.size(), ""},
      {"bytes=0-", 206, 0, file.size(), "bytes 0-" + std::to_string(file.size() - 1) + "/" + size},
      {"bytes=" + std::to_string(n) + "-", 206, n, file.size() - n,
       "bytes " + std::to_string(n) + "-" + std::to_string(file.size() - 1) + "/" + size},
      {"bytes=100-199", 206, 100, 100, "bytes 100-199/" + size},
      {"bytes=-50", 206, file.size() - 50, 50,
       "bytes " + std::to_string(file.size() - 50) + "-" + std::to_string(file.size() - 1) + "/" + size},
      {"bytes=" + size + "-", 416, 0, 0, "bytes */" + size},
  };
  httplib::Client http("127.0.0.1", service.Port());
  for (const auto& c : cases) {
    httplib::Headers headers;
    if (!c.Range.empty()) headers.emplace("Range", c.Range);
    const auto reply = http.Get(path, headers);
    ASSERT_TRUE(reply) << c.Range;
    EXPECT_EQ(reply->status, c.Status) << c.Range;
    EXPECT_EQ(reply->get_header_value("Content-Range"), c.ContentRange) << c.Range;
    // A 416 reply has no body to check, so only its status and Content-Range count.
    if (c.Status == 416) continue;
    EXPECT_EQ(reply->get_header_value("Content-Length"), std::to_string(c.Length)) << c.Range;
    EXPECT_EQ(reply->get_header_value("Content-Type"), "audio/mpeg");
    // The body must be exactly the file's bytes from First for Length bytes.
    EXPECT_TRUE(reply->body == file.substr(c.First, c.Length)) << c.Range;
  }
}

TEST(MusicServiceStreams, ArtAddressesEndWithTheSizeMarkerAndServeAnySize) {
  // Three songs cover an absolute art address, a scheme-relative one and none at all.
  const std::string library = R"({"songs": [
      {"id": "a", "artist": "One", "album": "First", "art": "absolute", "seconds": 0.2},
      {"id": "b", "artist": "Two", "album": "Second", "art": "scheme-relative", "seconds": 0.2},
      {"id": "c", "artist": "Three", "album": "Third", "art": "none", "seconds": 0.2}]})";
  MusicServiceFixture service(MusicServiceOptions::Described(library));
  ServiceTestClient client(service);
  const json page = client.LibraryJson(P::LibraryPagePath);
  const auto& songs = page.at(P::ItemsMember);
  ASSERT_EQ(songs.size(), 3u);
  const std::string absolute = songs.at(0).at(P::ArtUrlMember);
  const std::string relative = songs.at(1).at(P::ArtUrlMember);
  // A song described with art "none" has no art member at all in the listing.
  EXPECT_FALSE(songs.at(2).contains(P::ArtUrlMember));
  EXPECT_TRUE(absolute.starts_with(std::string(P::ArtSchemePrefix) + "//127.0.0.1:")) << absolute;
  EXPECT_TRUE(relative.starts_with("//127.0.0.1:")) << relative;

  httplib::Client http("127.0.0.1", service.Port());
  // Both address forms reduce to the same kind of path once PathOf drops the scheme and host.
  for (const std::string& address : {absolute, relative}) {
    // The address ends just before the size, so a request appends the pixel count and the size
    // suffix.
    ASSERT_TRUE(address.ends_with(P::ArtSizeMarker));
    for (const int pixels : {1, 100, 640}) {
      const auto reply = http.Get(PathOf(address) + std::to_string(pixels) + std::string(P::ArtSizeSuffix));
      ASSERT_TRUE(reply);
      ASSERT_EQ(reply->status, 200) << address << pixels;
      EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
      const std::string& png = reply->body;
      // At least 24 bytes are needed so that the width at bytes 16 to 19 and the height at bytes
      // 20 to 23 can be read.
      ASSERT_GT(png.size(), 24u);
      EXPECT_EQ(png.substr(1, 3), "PNG");
      // Reads four bytes big-endian, as PNG stores its numbers: 8 signature bytes, a 4-byte length
      // and the 4-byte "IHDR" type put the width at offset 16.
      const auto word = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
      };
      EXPECT_EQ(word(16), pixels);  // IHDR width
      EXPECT_EQ(word(20), pixels);  // IHDR height
    }
  }
  // A size one above the largest allowed is refused with 400 rather than drawn.
  EXPECT_EQ(http.Get(PathOf(absolute) + std::to_string(P::ArtMaxPixels + 1) + "-c")->status, 400);
  // An art key that names no album gives 404.
  EXPECT_EQ(http.Get(std::string(P::ArtPathPrefix) + "unknown=s100-c")->status, 404);
}

}  // namespace
}  // namespace MelodeckTest
