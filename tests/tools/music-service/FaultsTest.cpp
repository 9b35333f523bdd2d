// The fault switches of music-service, switched on at start and while it
// runs, each doing what it says; and the control endpoint's guard.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/tools/music-service/ServiceTestClient.h"

namespace MelodeckTest {
namespace {

namespace P = Melodeck::Protocol;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string PathOf(const std::string& address) { return address.substr(address.find('/', address.find("//") + 2)); }

// When no reply arrives, Status stays 0 and Error holds the transport failure.
struct Download {
  httplib::Error Error = httplib::Error::Success;
  int Status = 0;
  std::string Body;
};

Download Fetch(const MusicServiceFixture& service, const std::string& path, const std::string& range = {}) {
  httplib::Client http("127.0.0.1", service.Port());
  http.set_read_timeout(30);
  httplib::Headers headers;
  if (!range.empty()) headers.emplace("Range", range);
  Download download;
  // The receiver appends each chunk as it arrives, so a body cut off mid-transfer still keeps the
  // bytes that came before the error.
  const auto reply = http.Get(path, headers, [&](const char* data, std::size_t length) {
    download.Body.append(data, length);
    return true;
  });
  download.Error = reply.error();
  if (reply) download.Status = reply->status;
  return download;
}

// Each test gets a fresh service with 40 demo songs and a signed-in client. It keeps the ids of
// the first two songs and the full bytes of the first one to compare downloads against.
class MusicServiceFaults : public ::testing::Test {
 protected:
  MusicServiceFaults() : service_(MusicServiceOptions::Demo(40)), client_(service_) {
    const json songs = service_.Library().at("songs");
    songA_ = songs.at(0).at(P::IdMember);
    songB_ = songs.at(1).at(P::IdMember);
    file_ = ReadFile(service_.SongFile(songA_));
  }
  std::string MediaPath(const std::string& song) {
    return PathOf(json::parse(client_.StreamAddress(song)->body).at(P::StreamUrlMember));
  }

  // service_ must be declared before client_: members are built in declaration order, and client_
  // is constructed from service_.
  MusicServiceFixture service_;
  ServiceTestClient client_;
  std::string songA_;
  std::string songB_;
  std::string file_;
};

TEST_F(MusicServiceFaults, RefuseStreamRefusesTheNamedSongOnly) {
  service_.AddFault("refuse-stream:song=" + songA_);
  const auto refused = client_.StreamAddress(songA_);
  // A refused stream still answers 200. The refusal is carried as a mark in the body.
  EXPECT_EQ(refused->status, 200);
  EXPECT_NE(refused->body.find(P::StreamRefusedMark), std::string::npos);
  EXPECT_TRUE(json::parse(client_.StreamAddress(songB_)->body).contains(P::StreamUrlMember));
}

TEST_F(MusicServiceFaults, CutBodyEndsAtTheOffsetAndTheResumeCompletesTheFile) {
  service_.AddFault("cut-body:after=10000");
  const std::string path = MediaPath(songA_);
  const Download cut = Fetch(service_, path);
  // The transfer must end in an error, not a clean short body, while still delivering exactly the
  // first 10000 bytes.
  EXPECT_NE(cut.Error, httplib::Error::Success);
  EXPECT_EQ(cut.Body, file_.substr(0, 10000));
  const Download rest = Fetch(service_, path, "bytes=10000-");
  EXPECT_EQ(rest.Error, httplib::Error::Success);
  EXPECT_EQ(rest.Status, 206);
  // The resume from 10000 must pick up exactly where the cut stopped, with no gap or overlap.
  EXPECT_TRUE(cut.Body + rest.Body == file_);
}

TEST_F(MusicServiceFaults, IgnoreRangeSendsTheWholeFileWith200) {
  service_.AddFault("ignore-range");
  // Asks for the range from 5000 on, but ignore-range must answer 200 with the whole file instead
  // of 206.
  const Download whole = Fetch(service_, MediaPath(songA_), "bytes=5000-");
  EXPECT_EQ(whole.Status, 200);
  EXPECT_TRUE(whole.Body == file_);
}

TEST_F(MusicServiceFaults, StallHoldsTheReplyUntilTheFaultIsRemoved) {
  const int id = service_.AddFault("stall:on=status");
  // Runs the request on another thread so the test thread can watch it stay held. WaitUntilHeld
  // confirms the service is actually holding the status path before the future is checked.
  auto reply = std::async(std::launch::async, [&] { return client_.Library(P::StatusPath)->status; });
  ASSERT_TRUE(service_.WaitUntilHeld("/library/status"));
  // A zero wait only reports whether the reply is already in, so this asserts it is still held
  // without blocking.
  EXPECT_EQ(reply.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  service_.RemoveFault(id);
  EXPECT_EQ(reply.get(), 200);
}

TEST_F(MusicServiceFaults, StallInTheBodyHoldsAtTheOffset) {
  service_.AddFault("stall:on=media,after=4000");
  const std::string path = MediaPath(songA_);
  auto download = std::async(std::launch::async, [&] { return Fetch(service_, path); });
  // Waits until the song's media path is held, meaning 4000 bytes of the body have been sent.
  // ClearFaults then releases the download, which must complete with the whole file.
  ASSERT_TRUE(service_.WaitUntilHeld(std::string(P::MediaPathPrefix) + songA_ + ".mp3"));
  EXPECT_EQ(download.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  service_.ClearFaults();
  const Download done = download.get();
  EXPECT_EQ(done.Status, 200);
  EXPECT_TRUE(done.Body == file_);
}

TEST_F(MusicServiceFaults, SlowSendsTheBodyNoFasterThanTheRate) {
  constexpr std::uint64_t Rate = 100'000;
  service_.AddFault("slow:rate=" + std::to_string(Rate));
  const std::string path = MediaPath(songA_);
  const auto start = Clock::now();
  const Download slow = Fetch(service_, path);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_TRUE(slow.Body == file_);
  // The lower bound is 90% of size/rate, leaving 10% slack for timing. For example, a 200000-byte
  // file at 100000 bytes/s must take at least 1.8 s.
  EXPECT_GE(seconds, 0.9 * static_cast<double>(file_.size()) / Rate);
}

TEST(MusicServiceJsonFaults, SwitchesFromTheStartBendTheNamedPages) {
  auto options = MusicServiceOptions::Demo(40);
  // 40 songs in pages of 10 gives four pages. The three faults are set at start and bend pages 2,
  // 3 and 4 in turn.
  options.PageSize = 10;
  options.Faults = {"malformed-json:page=2,count=1", "wrong-type:page=3", "null-members:page=4"};
  MusicServiceFixture service(options);
  ServiceTestClient client(service);
  const auto page = [&](const json& value) {
    const auto reply = client.Library(P::LibraryPagePath, value);
    EXPECT_EQ(reply->status, 200);
    return reply->body;
  };
  const json first = json::parse(page(json::object()));
  const json second = {{P::ContinuationMember, first.at(P::ContinuationMember)}};
  // Parsing without exceptions marks malformed JSON as discarded instead of throwing.
  EXPECT_TRUE(json::parse(page(second), nullptr, false).is_discarded());

  // Retrying the same continuation gets a good page 2, because count=1 spends the fault after one
  // reply.
  const json retried = json::parse(page(second));  // the malformed reply was sent once
  const json wrong = json::parse(page({{P::ContinuationMember, retried.at(P::ContinuationMember)}}));
  EXPECT_TRUE(wrong.at(P::ItemsMember).at(0).at(P::TitleMember).is_number());
  EXPECT_TRUE(wrong.at(P::ItemsMember).at(0).at(P::DurationMember).is_string());

  const json nulls = json::parse(page({{P::ContinuationMember, wrong.at(P::ContinuationMember)}}));
  EXPECT_TRUE(nulls.at(P::ListIdMember).is_null());
  for (const auto member : {P::TitleMember, P::GenreMember, P::ArtUrlMember, P::DurationMember}) {
    EXPECT_TRUE(nulls.at(P::ItemsMember).at(0).at(member).is_null()) << member;
  }
  EXPECT_TRUE(nulls.at(P::ItemsMember).at(0).at(P::IdMember).is_string());
}

TEST(MusicServiceJsonFaults, OtherRepliesAreBentToo) {
  MusicServiceFixture service(MusicServiceOptions::Demo(20));
  ServiceTestClient client(service);
  // Faults are added while the service runs and cleared before the next one, so each check sees
  // only its own switch. "playlists+edit" applies one switch to two kinds of request.
  service.AddFault("wrong-type:on=status");
  EXPECT_TRUE(client.LibraryJson(P::StatusPath).at(P::LibraryStateMember).is_string());
  service.ClearFaults();
  service.AddFault("null-members:on=stream");
  const std::string song = service.Library().at("songs").at(0).at(P::IdMember);
  EXPECT_TRUE(json::parse(client.StreamAddress(song)->body).at(P::StreamUrlMember).is_null());
  service.ClearFaults();
  service.AddFault("malformed-json:on=playlists+edit");
  EXPECT_TRUE(json::parse(client.Library(P::PlaylistsPath)->body, nullptr, false).is_discarded());
  EXPECT_TRUE(json::parse(client.Library(P::RemovePath, {{P::SongIdsMember, {song}}})->body, nullptr, false)
                  .is_discarded());
}

TEST_F(MusicServiceFaults, HttpErrorAndExpiredSessionsAnswerWithErrorPages) {
  // skip=1,count=1 lets the first page request through, fails the second with 500, and leaves the
  // third alone.
  const int id = service_.AddFault("http-error:on=page,skip=1,count=1");
  EXPECT_EQ(client_.Library(P::LibraryPagePath)->status, 200);
  const auto failed = client_.Library(P::LibraryPagePath);
  EXPECT_EQ(failed->status, 500);
  EXPECT_TRUE(json::parse(failed->body, nullptr, false).is_discarded());
  EXPECT_EQ(client_.Library(P::LibraryPagePath)->status, 200);  // spent
  const json listed = json::parse(httplib::Client("127.0.0.1", service_.Port())
                                      .Get("/control/faults", {{"X-Control-Token", service_.ControlToken()}})
                                      ->body);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.at(0).at("id"), id);
  // The control listing counts three matching requests seen and one fired, which confirms the skip
  // and the count.
  EXPECT_EQ(listed.at(0).at("seen"), 3);
  EXPECT_EQ(listed.at(0).at("fired"), 1);

  service_.AddFault("expire-session");
  // After expire-session the old client's session is refused with 401. A client that signs in
  // again is served, because the fault fired once.
  EXPECT_EQ(client_.Library(P::StatusPath)->status, 401);
  ServiceTestClient signedInAgain(service_);
  EXPECT_EQ(signedInAgain.Library(P::StatusPath)->status, 200);  // fired once only
}

TEST_F(MusicServiceFaults, ControlEndpointWantsItsTokenAndGoodSwitches) {
  httplib::Client http("127.0.0.1", service_.Port());
  // A request with no control token is refused with 403.
  EXPECT_EQ(http.Get("/control/state")->status, 403);
  std::string wrongToken = service_.ControlToken();
  wrongToken[0] = wrongToken[0] == '0' ? '1' : '0';  // one character off, never the token itself
  EXPECT_EQ(http.Get("/control/state", {{"X-Control-Token", wrongToken}})->status, 403);
  // An unknown fault name is a 400 whose body says no fault by that name exists.
  const auto bad = http.Post("/control/faults", {{"X-Control-Token", service_.ControlToken()}}, "melt:now", "text/plain");
  EXPECT_EQ(bad->status, 400);
  EXPECT_NE(bad->body.find("no fault named"), std::string::npos);
  // An id that does not fit is the request's fault, not the service's.
  EXPECT_EQ(http.Delete("/control/faults/99999999999999999999", {{"X-Control-Token", service_.ControlToken()}})->status,
            400);
  // A well-formed id that matches no fault is a 404.
  EXPECT_EQ(http.Delete("/control/faults/12345", {{"X-Control-Token", service_.ControlToken()}})->status, 404);
  // A switch taken as it was posted is listed whatever its bytes, those that
  // are not UTF-8 replaced.
  service_.AddFault("refuse-stream:song=T\xff");
  const auto listed = http.Get("/control/faults", {{"X-Control-Token", service_.ControlToken()}});
  ASSERT_EQ(listed->status, 200);
  const json faults = json::parse(listed->body, nullptr, false);
  ASSERT_EQ(faults.size(), 1u);
  // The listing must still parse as JSON, with the invalid byte replaced and the rest of the
  // switch unchanged.
  EXPECT_EQ(faults.at(0).at("spec"), "refuse-stream:song=T\xEF\xBF\xBD");
  service_.ClearFaults();
  // Control requests stay out of the request log.
  service_.ClearRequestLog();
  // Queries the state right after clearing the log. Since control requests are kept out of the
  // log, it must still be empty afterwards.
  service_.LibraryState();
  EXPECT_TRUE(service_.RequestLog().empty());
}

}  // namespace
}  // namespace MelodeckTest
