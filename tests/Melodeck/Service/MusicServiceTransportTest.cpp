// The service client's transport against a scripted local server: the
// stream address, library posts, page requests with cookies, the song
// request, and the cookie file of each account.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Service/AppStateNetwork.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Net/CookieFile.h"
#include "Platform/Net/CookieStore.h"
#include "Platform/Net/HttpException.h"
#include "Platform/UIKit/UIAlertView.h"
#include "tests/support/FileMode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/RefusingLoopbackPort.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/TestHttpServer.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
namespace P = Protocol;

// MusicService with the refresh this suite does not exercise.
class TransportClient final : public MusicService {
 public:
  using MusicService::MusicService;
  // Both overloads return false without sending anything, so no test in this suite can depend on a
  // library refresh succeeding.
  bool RefreshLibrary(Completion) override { return false; }
  bool RefreshLibrary() override { return false; }
};

Net::Cookie HostCookie(std::string name, std::string value) {
  return Net::Cookie{std::move(name), std::move(value), "127.0.0.1", false, "/", false, true, 0};
}

class MusicServiceTransportTest : public ::testing::Test {
 protected:
  // Every route is registered before server_.Start(), and MELODECK_SERVICE_URL is set before
  // AppState::Initialise and before any test builds a client.
  void SetUp() override {
    auto& s = server_.Server();
    // The route is matched on the path alone, so the query part of P::StreamAddressPath, from '?'
    // on, is cut off here.
    s.Get(std::string(P::StreamAddressPath.substr(0, P::StreamAddressPath.find('?'))),
          [this](const httplib::Request& request, httplib::Response& response) {
            // Target and Cookie header are kept so tests can check how the song name was encoded
            // and which cookies went out.
            lastTarget_ = request.target;
            lastCookie_ = request.get_header_value("Cookie");
            // The song parameter picks the reply; any name not listed here, such as "broken",
            // falls through to a 500 with a plain-text body.
            const std::string song = request.get_param_value("song");
            if (song == "good" || song == "a b/c") {
              response.set_content(R"({"url": "http://127.0.0.1:1/media/s.mp3?token=secret"})", "application/json");
            } else if (song == "refused") {
              response.set_content(R"({"error": "stream refused"})", "application/json");
            } else if (song == "gone") {
              response.status = 404;
              response.set_content("song unavailable", "text/plain");
            } else if (song == "empty") {
              response.set_content("", "application/json");
            } else if (song == "nomember") {
              response.set_content(R"({"other": 1})", "application/json");
            } else if (song == "notjson") {
              response.set_content("<html>token=secret</html>", "text/html");
            } else {
              response.status = 500;
              response.set_content("internal error", "text/plain");
            }
          });
    // Echoes Content-Type, User-Agent, Content-Length, Cookie and body joined by '|', and offers a
    // cookie of its own so a test can see the client does not store it.
    s.Post("/form", [](const httplib::Request& request, httplib::Response& response) {
      response.set_header("Set-Cookie", "reply=1; Path=/");
      response.set_content(request.get_header_value("Content-Type") + "|" + request.get_header_value("User-Agent") +
                               "|" + request.get_header_value("Content-Length") + "|" +
                               request.get_header_value("Cookie") + "|" + request.body,
                           "text/plain");
    });
    // The 303 sets a login cookie and puts the request's Referer into the Location query, so the
    // landing page shows whether the Referer and cookie survived the redirect.
    s.Post("/signin", [](const httplib::Request& request, httplib::Response& response) {
      response.status = 303;
      response.set_header("Set-Cookie", "login=yes; Path=/; HttpOnly");
      response.set_header("Location", "/landing?referer=" + request.get_header_value("Referer"));
    });
    s.Get("/landing", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content("landed with " + request.get_header_value("Cookie") + " from " +
                               request.get_param_value("referer"),
                           "text/html");
    });
    // 4 KiB a second on the manual clock, announced as 2 GB; stalls after
    // 200 pieces until the client gives up.
    auto paced = [this](const httplib::Request&, httplib::Response& response) {
      // Announces std::size_t{2} << 30 bytes, so the body can never complete; the 2 GB in the
      // comment above is this count.
      response.set_content_provider(std::size_t{2} << 30, "text/html",
                                    [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // 200 pieces of 4096 bytes is 819200 bytes; from that offset
                                      // on, the provider blocks on the stall gate and then returns
                                      // false, so it sends no more data.
                                      if (offset >= 200 * 4096) {
                                        server_.StallGate().Wait();
                                        return false;
                                      }
                                      // Each 4096-byte piece moves the manual clock one second
                                      // forward, so the client sees 4 KiB a second; 200 pieces
                                      // take 200 s of clock time before the stall.
                                      clock_.Advance(1s);
                                      const std::string piece(4096, 'p');
                                      return sink.write(piece.data(), piece.size());
                                    });
    };
    // GET and POST share the handler, so both the plain post and the sign-in form post can be sent
    // to the same endless reply.
    s.Get("/paced", paced);
    s.Post("/paced", paced);
    // Echoes the request's Cookie header in X-Cookie so a test can see whether any cookie was
    // sent, and serves 5000 bytes for the range checks.
    s.Get("/media/song.mp3", [](const httplib::Request& request, httplib::Response& response) {
      response.set_header("X-Cookie", request.get_header_value("Cookie"));
      response.set_content(std::string(5000, 'm'), "audio/mpeg");
    });
    server_.Start();
    setenv("MELODECK_SERVICE_URL", server_.Url("").c_str(), 1);
    AppState::Initialise();
    UIKit::UIAlertView::ResetShownAlerts();
  }

  // Unsetting the variable keeps the next test from inheriting this server's address.
  void TearDown() override {
    UIKit::UIAlertView::ResetShownAlerts();
    AppState::ResetForTests();
    unsetenv("MELODECK_SERVICE_URL");
  }

  int AlertsTitled(std::string_view title) {
    // Pumps the main queue first, so alerts queued there by earlier client calls are counted.
    MelodeckTest::PumpUntilIdle();
    int count = 0;
    for (const auto& alert : UIKit::UIAlertView::ShownAlerts()) count += alert->Title() == title;
    return count;
  }

  // Declared before server_, this member is built before the server and destroyed after it, so the
  // provider's Advance never reaches a clock that is gone.
  Foundation::ManualClock clock_;  // the paced replies' clock; before the server, which moves it
  MelodeckTest::TempAppRoot root_;
  MelodeckTest::ScopedMainQueue mainQueue_;
  MelodeckTest::LogCapture log_;
  MelodeckTest::TestHttpServer server_;
  std::string lastTarget_;
  std::string lastCookie_;
};

TEST_F(MusicServiceTransportTest, StreamAddressReplies) {
  TransportClient client;
  // Replace installs just the sid cookie in the shared store, and every stream-address request
  // below should carry it.
  MusicServiceBase::SharedCookies()->Replace(std::vector<Net::Cookie>{HostCookie("sid", "s1")});

  EXPECT_EQ(client.GetStreamUrl("good"), "http://127.0.0.1:1/media/s.mp3?token=secret");
  EXPECT_EQ(lastCookie_, "sid=s1");  // the stream-address request goes by the session cookie
  EXPECT_EQ(client.GetStreamUrl("a b/c"), "http://127.0.0.1:1/media/s.mp3?token=secret");
  // The space and the slash come out as %20 and %2F, and the trailing '&' shows another parameter
  // follows the song.
  EXPECT_NE(lastTarget_.find("song=a%20b%2Fc&"), std::string::npos) << lastTarget_;

  // Refusals, whatever their status, give the failure text and one alert each.
  EXPECT_EQ(client.GetStreamUrl("refused"), ServiceTexts::StreamFailure);
  EXPECT_EQ(client.GetStreamUrl("gone"), ServiceTexts::StreamFailure);
  // One alert for the JSON refusal and one for the 404: two in all.
  EXPECT_EQ(AlertsTitled(ServiceTexts::StreamRefusedAlertTitle), 2);

  // Maps the outcome to a label; the "secret" check shows the error text never quotes the reply
  // body.
  auto kindOf = [&](const std::string& song) {
    try {
      client.GetStreamUrl(song);
    } catch (const MusicServiceError& error) {
      EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
      return std::string(error.ErrorKind() == MusicServiceError::Kind::NoReply ? "no reply" : "bad reply");
    } catch (const Net::HttpException& error) {
      return "status " + std::to_string(error.Status());
    }
    return std::string("no error");
  };
  EXPECT_EQ(kindOf("empty"), "no reply");
  EXPECT_EQ(kindOf("nomember"), "bad reply");
  EXPECT_EQ(kindOf("notjson"), "bad reply");
  EXPECT_EQ(kindOf("broken"), "status 500");
  // Still two: the empty, member-less, non-JSON and 500 replies add no refusal alert.
  EXPECT_EQ(AlertsTitled(ServiceTexts::StreamRefusedAlertTitle), 2);
  // Only the reply that said nothing tells the user so, and while that
  // alert is up, further silent replies (the download worker's next
  // attempts) add none on top of it.
  EXPECT_EQ(AlertsTitled(ServiceTexts::NoReplyAlertTitle), 1);
  EXPECT_EQ(kindOf("empty"), "no reply");
  EXPECT_EQ(kindOf("empty"), "no reply");
  EXPECT_EQ(AlertsTitled(ServiceTexts::NoReplyAlertTitle), 1);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
  // Tapping cancel dismisses the open no-reply alert, which is why the failed connection below
  // raises a second one.
  for (const auto& alert : UIKit::UIAlertView::VisibleAlerts()) alert->TapButton(alert->CancelButtonIndex());

  const MelodeckTest::RefusingLoopbackPort down;
  setenv("MELODECK_SERVICE_URL", down.Url().c_str(), 1);
  // Built after the variable points at the refusing port, so this client's requests go there, not
  // to server_.
  TransportClient offline;
  try {
    offline.GetStreamUrl("good");
    FAIL() << "a service that is down answered";
  } catch (const MusicServiceError& error) {
    EXPECT_EQ(error.ErrorKind(), MusicServiceError::Kind::NoReply);
  }
  // Two, not one, because the first no-reply alert was dismissed before this failure.
  EXPECT_EQ(AlertsTitled(ServiceTexts::NoReplyAlertTitle), 2);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
  // The stream URL's token never reaches the log, neither from good replies nor from bad ones.
  EXPECT_FALSE(log_.Contains("secret"));
}

TEST_F(MusicServiceTransportTest, SongsAskTheCurrentAccountForTheirStreamAddress) {
  auto client = std::make_shared<TransportClient>();
  MusicServiceBase::SharedCookies()->Replace(std::vector<Net::Cookie>{HostCookie("sid", "s1")});
  Song song;
  song.Id = "good";

  // With no current account, Song::GetStreamUrl returns an empty string, logs the fact and sends
  // nothing, so lastTarget_ stays empty.
  EXPECT_EQ(song.GetStreamUrl(), "");  // nobody signed in: logged, no request
  EXPECT_TRUE(log_.Contains("no signed-in client"));
  EXPECT_TRUE(lastTarget_.empty());

  AppState::SetCurrentAccount(client);
  EXPECT_EQ(song.GetStreamUrl(), "http://127.0.0.1:1/media/s.mp3?token=secret");
  song.Id = "empty";
  // "empty" makes the client throw NoReply; Song catches it, logs it and returns "".
  EXPECT_EQ(song.GetStreamUrl(), "");  // the client's error is caught and logged
  AppState::SetCurrentAccount(nullptr);
}

TEST_F(MusicServiceTransportTest, LibraryPostsSendTheStoresCookiesAndTakeNone) {
  TransportClient client;
  MusicServiceBase::SharedCookies()->Replace(std::vector<Net::Cookie>{HostCookie("sid", "s1")});
  // The value holds JSON with a non-ASCII letter and an '&', so it must be form-encoded before
  // sending.
  const Net::FormFields fields = {{P::FormValueField.data(), R"({"title": "Zoë & co"})"}};
  const std::string reply = client.PostForm(server_.Url("/form"), fields);
  // Content-Length must equal the length of the encoded form, and the store's sid cookie must be
  // the only cookie sent.
  EXPECT_EQ(reply, std::string(ServiceTexts::FormContentType) + "|" + std::string(ServiceTexts::UserAgent) + "|" +
                       std::to_string(Net::EncodeForm(fields).size()) + "|sid=s1|" + Net::EncodeForm(fields));
  // Still one cookie: the echo route's Set-Cookie is ignored on library posts.
  EXPECT_EQ(MusicServiceBase::SharedCookies()->Count(), 1u);  // "reply=1" was not taken

  // A body that is not ASCII goes out with one '?' per character.
  const std::string lossy = client.Post(server_.Url("/form"), "a=Zoë€");
  EXPECT_TRUE(lossy.ends_with("|6|sid=s1|a=Zo??")) << lossy;
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
  EXPECT_TRUE(log_.Contains(std::string(ServiceTexts::LogLibraryRequest) + server_.Url("/form")));
}

TEST_F(MusicServiceTransportTest, RequestsThatTakeTooLongEndAsTimeOuts) {
  // Fast enough for the low-speed rule, never done: a library request ends
  // at its deadline, a sign-in step at its shorter one.
  TransportClient client;
  // The paced route advances clock_, so the client's deadlines must be measured on that clock for
  // the simulated seconds to count.
  Foundation::SetCurrentClock(&clock_);
  struct Case {
    const char* Name;
    std::function<void()> Request;
    std::chrono::seconds Deadline;
  } cases[] = {
      {"library request", [&] { client.Post(server_.Url("/paced"), "a=1"); }, MusicServiceBase::LibraryRequestDeadline},
      {"sign-in step", [&] { client.PostFormWithClient(server_.Url("/paced"), Net::FormFields{{"a", "1"}}); },
       MusicServiceBase::SignInStepDeadline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Request();
      ADD_FAILURE() << "a reply announced as 2 GB ended";
    } catch (const Net::HttpException& error) {
      EXPECT_EQ(error.Kind(), Net::HttpErrorKind::Timeout) << error.what();
      // The message gives the deadline in milliseconds, so a deadline of N seconds must appear as
      // "within N*1000 ms".
      const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(c.Deadline).count();
      EXPECT_NE(std::string(error.what()).find("within " + std::to_string(milliseconds) + " ms"), std::string::npos)
          << error.what();
    }
  }
  // Restores the default clock so later tests do not run on this manual one.
  Foundation::SetCurrentClock(nullptr);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

TEST_F(MusicServiceTransportTest, PagesKeepTheirCookiesAcrossRedirects) {
  TransportClient client;
  // The overload with a referer follows the 303, carries login=yes to /landing and sends the
  // Referer that the redirect passed on.
  const std::string page =
      client.PostFormWithClient(server_.Url("/signin"), "http://127.0.0.1/ref", Net::FormFields{{"a", "1"}});
  EXPECT_EQ(page, "landed with login=yes from http://127.0.0.1/ref");
  // The redirect's cookie is also kept in the shared store.
  EXPECT_EQ(MusicServiceBase::SharedCookies()->CookieHeaderFor(server_.Url("/")), "login=yes");

  // An empty referer adds no Referer header; web requests send and store cookies, follow redirects
  // and accept compressed replies.
  const auto request = client.CreateWebRequest(server_.Url("/landing"), "");
  EXPECT_EQ(request.Cookies, Net::CookieMode::SendAndStore);
  EXPECT_FALSE(request.Headers.Contains("Referer"));
  EXPECT_TRUE(request.FollowRedirects);
  EXPECT_TRUE(request.AcceptCompressed);
}

TEST_F(MusicServiceTransportTest, SongRequestIsRangedWithoutCookies) {
  TransportClient client;
  MusicServiceBase::SharedCookies()->Replace(std::vector<Net::Cookie>{HostCookie("sid", "s1")});
  // Offset 0 still sends an open range, "bytes=0-", with a 50 s no-data time-out and no cookies at
  // all.
  const auto fresh = client.CreateSongRequest(server_.Url("/media/song.mp3?token=t"), 0);
  EXPECT_EQ(fresh.Headers.Get("Range"), "bytes=0-");
  EXPECT_EQ(fresh.NoDataTimeout, 50s);
  EXPECT_EQ(fresh.Cookies, Net::CookieMode::None);

  // From offset 1234 the server answers 206 with 5000 - 1234 = 3766 bytes, and X-Cookie shows no
  // cookie was sent even though the store holds sid.
  auto stream = MusicServiceBase::Http().Open(client.CreateSongRequest(server_.Url("/media/song.mp3?token=t"), 1234));
  EXPECT_EQ(stream.Status(), 206);
  EXPECT_EQ(stream.Head().ContentLength(), 5000 - 1234);
  EXPECT_EQ(stream.Head().ContentRange()->First, 1234);
  EXPECT_EQ(stream.Head().Headers.Get("X-Cookie"), "");
}

TEST_F(MusicServiceTransportTest, ReadsHiddenFormValues) {
  // The double space before value and the unquoted order of attributes exercise how loosely the
  // name/value pair may be spaced.
  const std::string page = R"(<form><input type="hidden" name="challenge_id"  value="c-42">)"
                           R"(<input name="a.b" value="dotted"><input name="aXb" value="wrong"></form>)";
  EXPECT_EQ(MusicServiceBase::ExtractFormValue(P::ChallengeIdField, page), "c-42");
  EXPECT_EQ(MusicServiceBase::ExtractFormValue("a.b", page), "dotted");
  EXPECT_EQ(MusicServiceBase::ExtractFormValue("missing", page), "");
  // The first name="k" has value glued to it with no space, so only the second, spaced pair
  // counts.
  EXPECT_EQ(MusicServiceBase::ExtractFormValue("k", R"(name="k"value="glued" name="k" value="spaced")"), "spaced");
  // A value with no closing quote yields an empty string, not the rest of the page.
  EXPECT_EQ(MusicServiceBase::ExtractFormValue("k", R"(name="k" value="unclosed)"), "");
}

TEST_F(MusicServiceTransportTest, HiddenValueBeyondItsCapIsRefused) {
  // A regular expression recursed once per character of such a value and
  // overflowed the stack.
  const auto page = [](std::size_t length) {
    return R"(<input type="hidden" name="form_key" value=")" + std::string(length, 'v') + "\">";
  };
  // A value of exactly MaxFormValueBytes is read in full; the limit itself is accepted.
  EXPECT_EQ(MusicServiceBase::ExtractFormValue(P::HiddenValueField, page(MusicServiceBase::MaxFormValueBytes)).size(),
            MusicServiceBase::MaxFormValueBytes);
  try {
    // At 100000 bytes the extraction throws BadReply, naming the 8192-byte limit, instead of
    // reading the value.
    MusicServiceBase::ExtractFormValue(P::HiddenValueField, page(100'000));
    FAIL() << "a 100 KB hidden value was read";
  } catch (const MusicServiceError& error) {
    EXPECT_EQ(error.ErrorKind(), MusicServiceError::Kind::BadReply);
    EXPECT_NE(std::string(error.what()).find("longer than 8192 bytes"), std::string::npos) << error.what();
  }
}

TEST_F(MusicServiceTransportTest, UnsupportedOperationsRaise) {
  TransportClient client;
  // Each of the four entry points throws NotImplementedError.
  EXPECT_THROW(client.NotSupported1(), NotImplementedError);
  EXPECT_THROW(client.NotSupported2(), NotImplementedError);
  EXPECT_THROW(client.NotSupported3(), NotImplementedError);
  EXPECT_THROW(client.NotSupported4(), NotImplementedError);
}

TEST_F(MusicServiceTransportTest, EachAccountHasItsOwnCookieFile) {
  auto store = MusicServiceBase::SharedCookies();
  const std::vector<Net::Cookie> alice = {HostCookie("sid", "alice-session"), HostCookie("login", "alice")};

  // No path: nothing read, nothing written.
  store->Replace(alice);
  // A client with no cookie path leaves the store alone, still 2 cookies, and SaveCookies writes
  // no file.
  TransportClient anonymous;
  EXPECT_EQ(store->Count(), 2u);
  anonymous.SaveCookies();
  EXPECT_TRUE(std::filesystem::is_empty(AppState::DocumentsFolder()));

  // An account without a file starts from an empty store.
  const auto alicePath = MusicServiceBase::CookieFileFor("alice@example.test");
  // The file is "cookies_" plus the account name with '@' written as %40, in the documents folder.
  EXPECT_EQ(alicePath.string(), AppState::DocumentsFolder() + "cookies_alice%40example.test");
  TransportClient aliceClient(alicePath.string());
  // Building a client for an account with no file empties the shared store.
  EXPECT_EQ(store->Count(), 0u);
  store->Replace(alice);
  aliceClient.SaveCookies();
  EXPECT_EQ(MelodeckTest::FileModeOf(alicePath), 0600u);

  TransportClient bobClient(MusicServiceBase::CookieFileFor("bob").string());
  // Bob has no file either, so Alice's cookies are cleared, not carried over.
  EXPECT_EQ(store->Count(), 0u) << "another account's session carried over";

  TransportClient aliceAgain(alicePath.string());
  // Alice's file brings back both saved cookies.
  EXPECT_EQ(store->CookieHeaderFor(server_.Url("/")), "login=alice; sid=alice-session");

  // A damaged file leaves the store as it was.
  const auto damaged = MusicServiceBase::CookieFileFor("carol");
  std::ofstream(damaged) << "not a cookie file\n";
  TransportClient carolClient(damaged.string());
  // The damaged file is not loaded, so the store keeps Alice's two cookies, and the log line names
  // no cookie value.
  EXPECT_EQ(store->Count(), 2u);
  EXPECT_TRUE(log_.Contains(ServiceTexts::LogCookiesNotLoaded));
  EXPECT_FALSE(log_.Contains("alice-session"));
}

TEST_F(MusicServiceTransportTest, CookieFilesThatCannotBeNamedWrittenOrRead) {
  auto store = MusicServiceBase::SharedCookies();
  const std::vector<Net::Cookie> erin = {HostCookie("sid", "erin-session")};

  // An account name too long for a file name has no cookie file.
  EXPECT_THROW(MusicServiceBase::CookieFileFor(std::string(300, 'a')), std::invalid_argument);

  // A file in a folder that is not there cannot be written: the caller hears it.
  const auto nowhere = std::filesystem::path(AppState::DocumentsFolder()) / "gone" / "cookies_dave";
  TransportClient dave(nowhere.string());
  store->Replace(erin);
  // Construction succeeds, but saving into the missing folder throws std::system_error and creates
  // no file.
  EXPECT_THROW(dave.SaveCookies(), std::system_error);
  EXPECT_FALSE(std::filesystem::exists(nowhere));

  // A cookie file that is there but cannot be read leaves the store as it was.
  const auto unreadable = MusicServiceBase::CookieFileFor("erin");
  // A directory at the cookie path exists but cannot be read as a cookie file.
  std::filesystem::create_directory(unreadable);
  TransportClient erinClient(unreadable.string());
  EXPECT_EQ(store->Count(), 1u);
  EXPECT_TRUE(log_.Contains(ServiceTexts::LogCookiesNotLoaded));
  EXPECT_FALSE(log_.Contains("erin-session"));
}

}  // namespace
}  // namespace Melodeck
