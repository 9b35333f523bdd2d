/*
 * Tests HttpClient against a local test server whose routes the fixture sets up. The routes echo
 * what arrived, fail with a status, redirect, set cookies, stall, cut a body short and pace a huge
 * body against the fixture's manual clock. The tests cover headers and bodies, refusal of bad
 * requests and redirects, cookie modes, time-outs of each kind, aborts from another thread,
 * streamed and ranged reads, size limits, decoding, connection reuse, proxy avoidance and
 * certificate checks. Tests inject a clock with Foundation::SetCurrentClock, and TearDown clears
 * it so no later test reads a clock that is gone.
 */
#include "Platform/Net/HttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/ManualClock.h"
#include "Platform/Net/AbortSignal.h"
#include "Platform/Net/CookieStore.h"
#include "Platform/Net/HttpException.h"
#include "tests/support/RefusingLoopbackPort.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SilentLoopbackListener.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/Eventually.h"

namespace Net {
namespace {

using namespace std::chrono_literals;

// A clock that, once set stepping, moves on by `step` each time it is read. A
// transfer waiting for data reads it once a poll slice, so its no-data
// time-out passes after a few looks: the outcome depends on how often the
// client looked, not on real time. Until then it stands still, so no time-out
// can pass while the data that is meant to come is on its way.
class SteppingClock final : public Foundation::Clock {
 public:
  explicit SteppingClock(Foundation::Duration step) : step_(step) {}
  void SetStepping(bool stepping) noexcept { stepping_ = stepping; }
  // While stepping, each call moves the time on by step_ before reading it; with a 100 ms step,
  // three reads see 100, 200 and 300 ms past the start.
  Foundation::MonoTime Now() const noexcept override {
    if (stepping_) clock_.Advance(step_);
    return clock_.Now();
  }
  Foundation::WallTime WallNow() const noexcept override { return clock_.WallNow(); }
  void SleepFor(Foundation::Duration duration) override { clock_.SleepFor(duration); }
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                 Foundation::MonoTime deadline) override {
    return clock_.WaitUntil(cv, lock, deadline);
  }

 private:
  // Mutable so the const Now can advance it.
  mutable Foundation::ManualClock clock_;
  const Foundation::Duration step_;
  std::atomic<bool> stepping_{false};
};

// Lists what the server received: the method, the headers and the body.
std::string Describe(const httplib::Request& request) {
  std::string text = request.method + " " + request.path + "\n";
  for (const auto& [name, value] : request.headers) {
    // The server library files the connection's addresses among the request headers; leaving them
    // out keeps the echo to what the client sent.
    if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT") {
      text += name + ": " + value + "\n";
    }
  }
  return text + "\n" + request.body;
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // The i / 251 term shifts the letter cycle every 251 bytes, so slices from different offsets
  // differ. For example, i = 1 gives 7, 'h', and i = 251 gives (1757 + 1) % 26 = 16, 'q'.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

// If Send returns normally, a test failure is recorded and a Transfer error is returned so the
// caller's checks still run.
HttpException Failure(const HttpClient& client, const HttpRequest& request) {
  try {
    client.Send(request);
  } catch (const HttpException& error) {
    return error;
  }
  ADD_FAILURE() << "the request to " << request.Url << " did not fail";
  return HttpException(HttpErrorKind::Transfer, "no failure");
}

HttpRequest Get(std::string url) {
  HttpRequest request;
  request.Url = std::move(url);
  return request;
}

HttpRequest Post(std::string url, std::string body) {
  HttpRequest request;
  request.Method = HttpMethod::Post;
  request.Url = std::move(url);
  request.Body = std::move(body);
  request.Headers.Add("Content-Type", "application/x-www-form-urlencoded");
  return request;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.Server();
    auto echo = [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(Describe(request), "text/plain");
    };
    // GET and POST share the echo, so redirects that change or keep the method land on the same
    // output.
    s.Get("/echo", echo);
    s.Post("/echo", echo);
    s.Get("/port", [](const httplib::Request& request, httplib::Response& response) {
      // The client's source port shows which connection carried the request.
      response.set_content(std::to_string(request.remote_port), "text/plain");
    });
    // The status comes from the path; the Content-Range header and body let tests see both carried
    // into the error.
    s.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.status = std::stoi(request.matches[1]);
      response.set_header("Content-Range", "bytes */1234");
      response.set_content("the refusal text", "text/plain");
    });
    // Counts each redirect served. "to" becomes the Location, and an optional "cookie" becomes a
    // Set-Cookie on that hop.
    auto redirect = [this](const httplib::Request& request, httplib::Response& response) {
      ++redirectsServed_;
      response.status = std::stoi(request.matches[1]);
      response.set_header("Location", request.get_param_value("to"));
      if (request.has_param("cookie")) response.set_header("Set-Cookie", request.get_param_value("cookie"));
      response.set_content("moved", "text/plain");
    };
    s.Get(R"(/redirect/(\d+))", redirect);
    s.Post(R"(/redirect/(\d+))", redirect);
    // Points back at itself, so only the redirect limit can end it.
    s.Get("/loop", [this](const httplib::Request&, httplib::Response& response) {
      ++redirectsServed_;
      response.status = 302;
      response.set_header("Location", "/loop");
    });
    s.Get("/set-cookie", [](const httplib::Request& request, httplib::Response& response) {
      // Two Set-Cookie headers in one reply; the body echoes the request's Cookie header, empty if
      // none came.
      response.set_header("Set-Cookie", "sid=abc; Path=/");
      response.set_header("Set-Cookie", "theme=dark; Path=/");
      response.set_content("Cookie: " + request.get_header_value("Cookie"), "text/plain");
    });
    s.Get("/stall-head", [this](const httplib::Request&, httplib::Response& response) {
      // Holds the reply until the stall gate opens, so the head does not come while the test
      // waits.
      server_.StallGate().Wait();
      response.set_content("late", "text/plain");
    });
    s.Get("/stall-head-arrived", [this](const httplib::Request&, httplib::Response& response) {
      // Opens the gate before stalling, so the abort test knows the request has arrived.
      headArrived_.Open();
      server_.StallGate().Wait();
      response.set_content("late", "text/plain");
    });
    s.Get("/stall-head-manual-clock", [this](const httplib::Request&, httplib::Response& response) {
      // Moves the fixture clock 51 s on, past a 50 s no-data time-out, before stalling.
      clock_.Advance(51s);
      server_.StallGate().Wait();
      response.set_content("late", "text/plain");
    });
    s.Get("/stall-body", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [this](std::size_t offset, httplib::DataSink& sink) {
        // The first call sends the five bytes "start"; later calls wait at the stall gate, so the
        // body stops after its first chunk.
        if (offset == 0) return sink.write("start", 5);
        server_.StallGate().Wait();
        sink.done();
        return true;
      });
    });
    s.Get("/cut-short", [](const httplib::Request&, httplib::Response& response) {
      response.set_content_provider(1000, "application/octet-stream",
                                    [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // Announces 1000 bytes but sends 500, and the false returned
                                      // on the next call drops the connection 500 bytes short.
                                      if (offset > 0) return false;  // drops the connection
                                      const std::string half(500, 'x');
                                      return sink.write(half.data(), half.size());
                                    });
    });
    s.Get("/bytes", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(Pattern(100'000), "application/octet-stream");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& response) {
      // 8 << 20 is 8,388,608 bytes, far more than the test reads before dropping the stream.
      response.set_content(Pattern(8 << 20), "application/octet-stream");
    });
    // A body announced as 2 GB that comes `bytes` at a time, the manual
    // clock moving on by `seconds` before each piece. After 200 pieces it
    // stalls (?stall) until the client gives up, or drops the connection.
    s.Get(R"(/paced/(\d+)/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
      const std::size_t bytes = std::stoul(request.matches[1]);
      const auto seconds = std::chrono::seconds(std::stoi(request.matches[2]));
      const bool stall = request.has_param("stall");
      // 2 << 30 announces 2,147,483,648 bytes, yet 200 pieces of 4096 bytes come to only 819,200,
      // so the body never ends by its length.
      response.set_content_provider(std::size_t{2} << 30, "application/octet-stream",
                                    [this, bytes, seconds, stall](std::size_t offset, std::size_t,
                                                                  httplib::DataSink& sink) {
                                      if (offset >= 200 * bytes) {
                                        if (stall) server_.StallGate().Wait();
                                        return false;
                                      }
                                      // Moving the clock before each piece shows the client
                                      // `seconds` passing per `bytes` delivered.
                                      clock_.Advance(seconds);
                                      const std::string piece(bytes, 'p');
                                      return sink.write(piece.data(), piece.size());
                                    });
    });
    s.Get("/huge-cookie", [](const httplib::Request&, httplib::Response& response) {
      // 1 << 20 is 1,048,576 bytes of value in a single header line.
      response.set_header("Set-Cookie", "sid=" + std::string(1 << 20, 'c') + "; Path=/");
      response.set_content("welcome", "text/plain");
    });
    s.Get("/text", [](const httplib::Request&, httplib::Response& response) {
      // 20,000 identical bytes make a reply that compresses well.
      response.set_content(std::string(20'000, 'z'), "text/plain");
    });
    server_.Start();
  }

  void TearDown() override { Foundation::SetCurrentClock(nullptr); }

  // What the handlers touch comes before the server, so it outlives the
  // server's threads: a handler may still run while the test ends.
  Foundation::ManualClock clock_;
  std::atomic<int> redirectsServed_{0};
  MelodeckTest::Gate headArrived_;  // opened once /stall-head-arrived is under way
  MelodeckTest::TestHttpServer server_;
  // Each test's requests share this client, so its connection cache carries from one request to
  // the next.
  HttpClient client_;
};

TEST_F(HttpClientTest, GetAndPostCarryHeadersAndBody) {
  HttpRequest get = Get(server_.Url("/echo"));
  get.Headers.Add("X-Custom", "value one");
  const auto reply = client_.Send(get);
  EXPECT_EQ(reply.Status, 200);
  EXPECT_EQ(reply.Url, server_.Url("/echo"));
  EXPECT_EQ(reply.Headers.Get("content-type"), "text/plain");
  EXPECT_NE(reply.Body.find("GET /echo\n"), std::string::npos) << reply.Body;
  // With no User-Agent given, the client sends its own; Host names the loopback address and the
  // server's port.
  EXPECT_NE(reply.Body.find("User-Agent: Melodeck/0.1 (Linux)\n"), std::string::npos) << reply.Body;
  EXPECT_NE(reply.Body.find("Host: 127.0.0.1:" + std::to_string(server_.Port()) + "\n"), std::string::npos);
  EXPECT_NE(reply.Body.find("X-Custom: value one\n"), std::string::npos);
  // The default cookie mode sends no Cookie header.
  EXPECT_EQ(reply.Body.find("Cookie"), std::string::npos);

  HttpRequest post = Post(server_.Url("/echo"), "a=1&b=%20");
  // A caller's User-Agent takes the place of the default one.
  post.Headers.Add("User-Agent", "Our own agent");
  const auto posted = client_.Send(post);
  EXPECT_NE(posted.Body.find("POST /echo\n"), std::string::npos) << posted.Body;
  EXPECT_NE(posted.Body.find("User-Agent: Our own agent\n"), std::string::npos);
  // "a=1&b=%20" is nine bytes, so Content-Length is 9; the body arrives unchanged and no Expect
  // header is sent.
  EXPECT_NE(posted.Body.find("Content-Length: 9\n"), std::string::npos);
  EXPECT_EQ(posted.Body.find("Expect"), std::string::npos);
  EXPECT_TRUE(posted.Body.ends_with("\n\na=1&b=%20")) << posted.Body;

  const auto empty = client_.Send(Post(server_.Url("/echo"), ""));
  // An empty body still sends Content-Length 0.
  EXPECT_NE(empty.Body.find("Content-Length: 0\n"), std::string::npos) << empty.Body;
}

TEST_F(HttpClientTest, ErrorStatusIsAnExceptionWithTheBodyAndHeaders) {
  for (const int status : {400, 404, 500, 503}) {
    // The query carries a token that the error text must not show.
    const auto error = Failure(client_, Get(server_.Url("/status/" + std::to_string(status) + "?token=secret")));
    EXPECT_EQ(error.Kind(), HttpErrorKind::Status);
    EXPECT_EQ(error.Status(), status);
    EXPECT_EQ(error.Body(), "the refusal text");
    EXPECT_EQ(error.Headers().Get("Content-Range"), "bytes */1234");
    EXPECT_NE(std::string(error.what()).find(std::to_string(status)), std::string::npos);
    EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
  }
  // 204 is a success status, so Send returns it instead of throwing.
  EXPECT_EQ(client_.Send(Get(server_.Url("/status/204"))).Status, 204);
}

TEST_F(HttpClientTest, RefusesBadRequestsBeforeSendingAnything) {
  struct Case {
    std::string what;
    HttpRequest request;
  };
  std::vector<Case> cases;
  cases.push_back({"not an address", Get("not an address")});
  cases.push_back({"relative", Get("/echo")});
  cases.push_back({"other scheme", Get("ftp://127.0.0.1/file")});
  cases.push_back({"plain http to a remote host", Get("http://example.com/")});
  cases.push_back({"file", Get("file:///etc/passwd")});
  // Headers the client sets itself cannot come from the caller, whatever their letter case.
  for (const char* reserved : {"Host", "content-length", "Cookie", "Transfer-Encoding"}) {
    HttpRequest request = Get(server_.Url("/echo"));
    request.Headers.Add(reserved, "x");
    cases.push_back({reserved, request});
  }
  HttpRequest injected = Get(server_.Url("/echo"));
  injected.Headers.Add("X-Test", "a\r\nInjected: yes");
  cases.push_back({"line break in a value", injected});
  HttpRequest badName = Get(server_.Url("/echo"));
  badName.Headers.Add("Bad Name", "x");
  cases.push_back({"space in a name", badName});
  HttpRequest noJar = Get(server_.Url("/echo"));
  noJar.Cookies = CookieMode::SendOnly;
  cases.push_back({"cookies without a store", noJar});
  HttpRequest noTimeout = Get(server_.Url("/echo"));
  // A zero no-data time-out is refused rather than read as no limit.
  noTimeout.NoDataTimeout = 0ms;
  cases.push_back({"zero time-out", noTimeout});

  for (const auto& c : cases) EXPECT_EQ(Failure(client_, c.request).Kind(), HttpErrorKind::InvalidRequest) << c.what;
}

TEST_F(HttpClientTest, ServiceDownIsAConnectError) {
  // The port refuses connections, so the failure is Connect and its text leaves out the query.
  const MelodeckTest::RefusingLoopbackPort down;
  const auto error = Failure(client_, Get(down.Url() + "/x?q=1"));
  EXPECT_EQ(error.Kind(), HttpErrorKind::Connect);
  EXPECT_EQ(std::string(error.what()).find("q=1"), std::string::npos) << error.what();
}

TEST_F(HttpClientTest, RedirectsChangeTheMethodAsBrowsersDo) {
  struct Case {
    int status;
    HttpMethod method;
    std::string expectedStart;
    bool bodyKept;
  };
  // 301, 302 and 303 turn a POST into a GET and drop its body; 307 and 308 keep both; a GET stays
  // a GET.
  const Case cases[] = {
      {301, HttpMethod::Post, "GET /echo\n", false}, {302, HttpMethod::Post, "GET /echo\n", false},
      {303, HttpMethod::Post, "GET /echo\n", false}, {307, HttpMethod::Post, "POST /echo\n", true},
      {308, HttpMethod::Post, "POST /echo\n", true}, {302, HttpMethod::Get, "GET /echo\n", false},
  };
  for (const auto& c : cases) {
    const std::string address = server_.Url("/redirect/" + std::to_string(c.status) + "?to=/echo");
    const auto reply = client_.Send(c.method == HttpMethod::Post ? Post(address, "form=1") : Get(address));
    EXPECT_EQ(reply.Status, 200);
    EXPECT_EQ(reply.Url, server_.Url("/echo"));
    EXPECT_TRUE(reply.Body.starts_with(c.expectedStart)) << c.status << ": " << reply.Body;
    EXPECT_EQ(reply.Body.ends_with("\n\nform=1"), c.bodyKept) << c.status;
  }
}

TEST_F(HttpClientTest, FormIsNeverRepostedToAnotherOrigin) {
  // localhost and 127.0.0.1 are the same server but different hosts; another
  // port or scheme on the same host may be another program.
  const std::string port = std::to_string(server_.Port());
  const std::string otherHost = "http://localhost:" + port + "/echo";
  const MelodeckTest::RefusingLoopbackPort otherProgram;
  // Each other origin differs only in host, port or scheme; a 307 or 308 to any of them would
  // resend the body, so each must be refused.
  for (const std::string& otherOrigin : {otherHost, otherProgram.Url() + "/echo", "https://127.0.0.1:" + port + "/echo"}) {
    for (const char* status : {"307", "308"}) {
      const auto error =
          Failure(client_, Post(server_.Url("/redirect/" + std::string(status) + "?to=" + otherOrigin), "password=x"));
      EXPECT_EQ(error.Kind(), HttpErrorKind::RedirectRefused) << status << " to " << otherOrigin;
    }
  }

  // A redirect that drops the body may change host.
  const auto reply = client_.Send(Post(server_.Url("/redirect/302?to=" + otherHost), "password=x"));
  EXPECT_TRUE(reply.Body.starts_with("GET /echo\n"));
  EXPECT_EQ(reply.Url, otherHost);

  // A policy of the caller's sees each hop and may refuse any.
  std::vector<RedirectHop> seen;
  HttpRequest request = Post(server_.Url("/redirect/307?to=/echo"), "a=1");
  request.OnRedirect = [&](const RedirectHop& hop) {
    seen.push_back(hop);
    // Returning false refuses this hop. The hop gives its status, the absolute target, the method
    // and whether the body is resent.
    return false;
  };
  EXPECT_EQ(Failure(client_, request).Kind(), HttpErrorKind::RedirectRefused);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Status, 307);
  EXPECT_EQ(seen[0].To, server_.Url("/echo"));
  EXPECT_EQ(seen[0].Method, HttpMethod::Post);
  EXPECT_TRUE(seen[0].ResendsBody);
}

TEST_F(HttpClientTest, RedirectsOnlyToAllowedAddresses) {
  // Redirects to another scheme, to plain http on a remote host or to a file are refused, just as
  // those requests are when sent directly.
  for (const std::string target : {"ftp://127.0.0.1/file", "http://example.com/", "file:///etc/passwd"}) {
    const auto error = Failure(client_, Get(server_.Url("/redirect/302?to=" + target)));
    EXPECT_EQ(error.Kind(), HttpErrorKind::RedirectRefused) << target;
  }

  HttpRequest loop = Get(server_.Url("/loop"));
  loop.MaxRedirects = 3;
  redirectsServed_ = 0;
  EXPECT_EQ(Failure(client_, loop).Kind(), HttpErrorKind::TooManyRedirects);
  // With MaxRedirects 3, three redirects are followed and the fourth one served is one too many:
  // four served in all.
  EXPECT_EQ(redirectsServed_.load(), 4);

  HttpRequest unfollowed = Get(server_.Url("/redirect/302?to=/echo"));
  unfollowed.FollowRedirects = false;
  const auto reply = client_.Send(unfollowed);
  EXPECT_EQ(reply.Status, 302);
  EXPECT_EQ(reply.Headers.Get("Location"), "/echo");
  // With FollowRedirects off, the 302 is an ordinary reply with its Location and body, not an
  // error.
  EXPECT_EQ(reply.Body, "moved");
}

TEST_F(HttpClientTest, CookieModes) {
  auto store = std::make_shared<CookieStore>();
  store->Replace(std::vector<Cookie>{Cookie{"pre", "1", "127.0.0.1", false, "/", false, false, 0}});
  // Sends one request to the path in the given mode, always with the shared store.
  auto with = [&](CookieMode mode, const std::string& path) {
    HttpRequest request = Get(server_.Url(path));
    request.Cookies = mode;
    request.CookieJar = store;
    return client_.Send(request);
  };

  // Song bytes: nothing sent, nothing taken.
  EXPECT_EQ(with(CookieMode::None, "/set-cookie").Body, "Cookie: ");
  // With CookieMode::None the request carries no Cookie, and the store keeps only "pre".
  EXPECT_EQ(store->Count(), 1u);

  // Library requests: the store's cookies go out, the reply's stay out.
  const auto library = with(CookieMode::SendOnly, "/set-cookie");
  EXPECT_EQ(library.Body, "Cookie: pre=1");
  EXPECT_EQ(store->Count(), 1u);
  // ... but the reply's own cookies are there to read, in order.
  const auto replyCookies = library.ReplyCookies();
  ASSERT_EQ(replyCookies.size(), 2u);
  // ReplyCookies reads the reply's Set-Cookie headers in order; ToString gives name=value without
  // the Path attribute.
  EXPECT_EQ(replyCookies[0].ToString(), "sid=abc");
  EXPECT_EQ(replyCookies[1].ToString(), "theme=dark");

  // Sign-in pages: libcurl's engine sends and keeps.
  EXPECT_EQ(with(CookieMode::SendAndStore, "/set-cookie").Body, "Cookie: pre=1");
  // The two reply cookies join "pre", three in all.
  EXPECT_EQ(store->Count(), 3u);
  // The engine picks the order of the pairs; the pairs themselves are fixed.
  std::vector<std::string> pairs;
  std::istringstream header(store->CookieHeaderFor(server_.Url("/")));
  // Splitting on ';' leaves a leading space on every pair after the first; substr from the first
  // non-space drops it.
  for (std::string pair; std::getline(header, pair, ';');) pairs.push_back(pair.substr(pair.find_first_not_of(' ')));
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, (std::vector<std::string>{"pre=1", "sid=abc", "theme=dark"}));
  const auto again = with(CookieMode::SendOnly, "/echo");
  for (const char* cookie : {"pre=1", "sid=abc", "theme=dark"}) {
    // A later SendOnly request carries the cookies that SendAndStore kept.
    EXPECT_NE(again.Body.find(cookie), std::string::npos) << again.Body;
  }
}

TEST_F(HttpClientTest, CookiesFollowEachRedirectHop) {
  auto store = std::make_shared<CookieStore>();
  // A cookie set by the redirect itself reaches the next hop and the store.
  HttpRequest signIn = Post(server_.Url("/redirect/302?to=/echo&cookie=session%3Dtoken1%3B%20Path%3D%2F"), "u=1");
  signIn.Cookies = CookieMode::SendAndStore;
  signIn.CookieJar = store;
  const auto landed = client_.Send(signIn);
  EXPECT_NE(landed.Body.find("Cookie: session=token1\n"), std::string::npos) << landed.Body;
  // The cookie set by the redirect hop was stored and sent on to /echo, the next hop.
  EXPECT_EQ(store->CookieHeaderFor(server_.Url("/")), "session=token1");

  // Send-only requests work out each hop's cookies afresh: this one only
  // matches the second hop's path.
  store->Replace(std::vector<Cookie>{Cookie{"deep", "1", "127.0.0.1", false, "/echo", false, false, 0}});
  HttpRequest library = Get(server_.Url("/redirect/302?to=/echo&cookie=x%3D1"));
  library.Cookies = CookieMode::SendOnly;
  library.CookieJar = store;
  const auto reply = client_.Send(library);
  // The header is exactly "deep=1": the redirect's x=1 was neither kept nor sent, and deep goes
  // only to the hop under /echo.
  EXPECT_NE(reply.Body.find("Cookie: deep=1\n"), std::string::npos) << reply.Body;
  EXPECT_EQ(store->Count(), 1u);
}

TEST_F(HttpClientTest, StalledReplyEndsAtTheNoDataTimeOut) {
  // With a 100 ms step and a 150 ms time-out, the wait runs out after a couple of reads without
  // data, whatever the real time.
  SteppingClock clock(100ms);
  Foundation::SetCurrentClock(&clock);
  clock.SetStepping(true);  // the head never comes
  HttpRequest request = Get(server_.Url("/stall-head"));
  request.NoDataTimeout = 150ms;
  const auto error = Failure(client_, request);
  EXPECT_EQ(error.Kind(), HttpErrorKind::Timeout);
  // The message gives the time-out in milliseconds.
  EXPECT_NE(std::string(error.what()).find("150 ms"), std::string::npos) << error.what();

  // The head and the first bytes of the body come; then the body stalls.
  clock.SetStepping(false);
  HttpRequest streamed = Get(server_.Url("/stall-body"));
  streamed.NoDataTimeout = 150ms;
  auto stream = client_.Open(streamed);
  std::array<std::byte, 1000> buffer{};
  EXPECT_EQ(stream.Read(buffer), 5u);
  clock.SetStepping(true);
  try {
    stream.Read(buffer);
    FAIL() << "no time-out";
  } catch (const HttpException& timeout) {
    EXPECT_EQ(timeout.Kind(), HttpErrorKind::Timeout);
  }
  Foundation::SetCurrentClock(nullptr);  // before `clock` goes
}

TEST_F(HttpClientTest, NoDataTimeOutRunsOnTheInjectedClock) {
  Foundation::SetCurrentClock(&clock_);
  HttpRequest request = Get(server_.Url("/stall-head-manual-clock"));
  request.NoDataTimeout = 50s;  // the download worker's; the server moves the clock past it
  // The wait is measured on clock_, which the handler moved past 50 s, so real time plays no part.
  EXPECT_EQ(Failure(client_, request).Kind(), HttpErrorKind::Timeout);
}

TEST_F(HttpClientTest, SlowRepliesEndAtTheLowSpeedRuleOrTheDeadline) {
  Foundation::SetCurrentClock(&clock_);
  struct Case {
    const char* Name;
    const char* Path;
    std::chrono::milliseconds TotalTimeout;
    const char* Expected;  // in the time-out's text; null: the body runs to its end
  } cases[] = {
      // A byte every 5 s: each one restarts the no-data wait.
      {"trickle", "/paced/1/5?stall", 0ms, "bytes a second"},
      // 4 KiB a second is fast enough, but a page has only so long.
      {"page past its deadline", "/paced/4096/1?stall", 120s, "not done within 120000 ms"},
      // A song's body has no overall limit: it runs until the service drops it.
      {"song at a steady pace", "/paced/4096/1", 0ms, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HttpRequest request = Get(server_.Url(c.Path));
    request.TotalTimeout = c.TotalTimeout;
    // 4 GiB is above the 2 GiB announced, so the size limit cannot end any case first.
    request.MaxBodyBytes = std::size_t{4} << 30;
    try {
      client_.Send(request);
      // No case's body reaches its announced 2 GB, so a normal return is itself a failure.
      ADD_FAILURE() << "a body announced as 2 GB ended";
    } catch (const HttpException& error) {
      if (c.Expected) {
        EXPECT_EQ(error.Kind(), HttpErrorKind::Timeout) << error.what();
        EXPECT_NE(std::string(error.what()).find(c.Expected), std::string::npos) << error.what();
      } else {
        // The song case ends when the server drops the connection after 200 pieces, which is a
        // Transfer error and not a time-out.
        EXPECT_EQ(error.Kind(), HttpErrorKind::Transfer) << error.what();
      }
    }
  }
}

TEST_F(HttpClientTest, AbortEndsAWaitingTransferFromAnotherThread) {
  // On the manual clock no time-out can end these waits: only the abort can.
  Foundation::SetCurrentClock(&clock_);
  struct Phase {
    const char* Name;
    const char* Path;
    bool Streamed;
    // A reference, so copying a Phase in the loop keeps the same gate.
    MelodeckTest::Gate& UnderWay;  // opened once the transfer waits
  };
  MelodeckTest::Gate bodyStarted;
  // The first phase's gate is opened by the server handler, the second's by the test after reading
  // the first chunk.
  for (const Phase phase : {Phase{"waiting for the header", "/stall-head-arrived", false, headArrived_},
                            Phase{"between body chunks", "/stall-body", true, bodyStarted}}) {
    SCOPED_TRACE(phase.Name);
    auto signal = std::make_shared<AbortSignal>();
    HttpRequest request = Get(server_.Url(phase.Path));
    request.Abort = signal;
    // Aborts only once the transfer is known to be waiting, so the abort lands on the wait and not
    // on the start.
    std::thread aborter([&] {
      phase.UnderWay.Wait();
      signal->Abort();
    });
    try {
      if (phase.Streamed) {
        auto stream = client_.Open(request);
        std::array<std::byte, 100> buffer{};
        EXPECT_EQ(stream.Read(buffer), 5u);
        phase.UnderWay.Open();
        // Only an exception ends this loop, because the body stalls after "start".
        for (;;) stream.Read(buffer);
      } else {
        client_.Send(request);
      }
      ADD_FAILURE() << "the transfer was not aborted";
    } catch (const HttpException& error) {
      EXPECT_EQ(error.Kind(), HttpErrorKind::Aborted) << error.what();
    }
    // Joined after the catch, so the thread never outlives the signal and gate it refers to.
    aborter.join();
  }
}

TEST_F(HttpClientTest, FiredAbortStopsARequestBeforeItIsSent) {
  auto signal = std::make_shared<AbortSignal>();
  signal->Abort();
  HttpRequest request = Get(server_.Url("/loop"));
  request.Abort = signal;
  EXPECT_EQ(Failure(client_, request).Kind(), HttpErrorKind::Aborted);
  // The abort fired before Send, so /loop was never reached and the counter stayed at 0.
  EXPECT_EQ(redirectsServed_, 0);
}

TEST_F(HttpClientTest, RangedStreamReadsInChunks) {
  HttpRequest request = Get(server_.Url("/bytes"));
  request.Headers.Add("Range", "bytes=1000-");
  request.NoDataTimeout = 50s;
  auto stream = client_.Open(request);
  EXPECT_EQ(stream.Status(), 206);
  // 100,000 − 1000 leaves 99,000 bytes, whose range runs from 1000 to 99,999 of 100,000.
  EXPECT_EQ(stream.Head().ContentLength(), 99'000);
  const auto range = stream.Head().ContentRange();
  ASSERT_TRUE(range);
  EXPECT_EQ(range->First, 1000);
  EXPECT_EQ(range->Last, 99'999);
  EXPECT_EQ(range->CompleteLength, 100'000);

  std::string body;
  std::array<std::byte, 1000> chunk{};
  // Read returns 0 at the end of the body, which ends the loop; each call fills at most one chunk.
  while (const std::size_t got = stream.Read(chunk)) {
    ASSERT_LE(got, chunk.size());
    body.append(reinterpret_cast<const char*>(chunk.data()), got);
  }
  EXPECT_EQ(body, Pattern(100'000).substr(1000));
  // A Read after the end still returns 0.
  EXPECT_EQ(stream.Read(chunk), 0u);
}

TEST_F(HttpClientTest, StreamCanBeAbandonedBetweenChunks) {
  {
    auto stream = client_.Open(Get(server_.Url("/big")));
    std::array<std::byte, 1000> chunk{};
    // The stream is dropped here with most of its 8 MiB unread.
    EXPECT_EQ(stream.Read(chunk), 1000u);
  }
  // The same client must still complete a full request after the abandoned one.
  EXPECT_EQ(client_.Send(Get(server_.Url("/bytes"))).Body.size(), 100'000u);
}

TEST_F(HttpClientTest, BodyCutShortIsAnErrorAfterItsBytes) {
  auto stream = client_.Open(Get(server_.Url("/cut-short")));
  EXPECT_EQ(stream.Head().ContentLength(), 1000);
  std::string body;
  std::array<std::byte, 100> chunk{};
  try {
    while (const std::size_t got = stream.Read(chunk)) body.append(reinterpret_cast<const char*>(chunk.data()), got);
    FAIL() << "a short body read as complete";
  } catch (const HttpException& error) {
    EXPECT_EQ(error.Kind(), HttpErrorKind::Transfer);
  }
  // The 500 bytes that did arrive were handed out before the error.
  EXPECT_EQ(body, std::string(500, 'x'));
}

TEST_F(HttpClientTest, AnOversizeReplyHeaderIsNamedAsSuch) {
  // A 1 MB cookie is a header line the network library will not hold: the
  // failure says so, not that the machine ran out of memory.
  auto store = std::make_shared<CookieStore>();
  HttpRequest request = Get(server_.Url("/huge-cookie"));
  request.Cookies = CookieMode::SendAndStore;
  request.CookieJar = store;
  const auto error = Failure(client_, request);
  EXPECT_EQ(error.Kind(), HttpErrorKind::Transfer);
  const std::string text = error.what();
  EXPECT_EQ(text.find("memory"), std::string::npos) << text;
  EXPECT_NE(text.find("header"), std::string::npos) << text;
  // The failed reply left no cookie in the store.
  EXPECT_EQ(store->Count(), 0u);
}

TEST_F(HttpClientTest, BufferedBodyHasALimit) {
  HttpRequest request = Get(server_.Url("/bytes"));
  request.MaxBodyBytes = 10'000;
  // The 100,000-byte body is over the 10,000-byte limit.
  EXPECT_EQ(Failure(client_, request).Kind(), HttpErrorKind::BodyTooLarge);
}

TEST_F(HttpClientTest, CompressedRepliesAreDecoded) {
  HttpRequest request = Get(server_.Url("/text"));
  request.AcceptCompressed = true;
  const auto reply = client_.Send(request);
  const auto encoding = reply.Headers.Get("Content-Encoding");
  ASSERT_TRUE(encoding);
  // The reply keeps its Content-Encoding header while Body holds the decoded text.
  EXPECT_TRUE(*encoding == "gzip" || *encoding == "br" || *encoding == "deflate") << *encoding;
  EXPECT_EQ(reply.Body, std::string(20'000, 'z'));
}

TEST_F(HttpClientTest, ConnectionsAreReused) {
  const auto first = client_.Send(Get(server_.Url("/port"))).Body;
  // The same source port means the second request went over the first one's connection.
  EXPECT_EQ(client_.Send(Get(server_.Url("/port"))).Body, first);
  HttpClient other;  // its own cache
  // Another client opens its own connection, so its source port differs.
  EXPECT_NE(other.Send(Get(server_.Url("/port"))).Body, first);
}

TEST_F(HttpClientTest, PlainHttpNeverGoesThroughAProxy) {
  // A form with a password and a session token in the address: over plain
  // http they go to the loopback service and nowhere else, whatever proxy the
  // environment names. The proxy never answers, so a request sent to it ends
  // as a time-out.
  MelodeckTest::SilentLoopbackListener proxy;
  // Both spellings of no_proxy are unset, so nothing in the environment exempts loopback; only the
  // client keeps these requests direct.
  MelodeckTest::ScopedEnv noProxy("no_proxy", std::nullopt);
  MelodeckTest::ScopedEnv noProxyUpper("NO_PROXY", std::nullopt);
  auto store = std::make_shared<CookieStore>();
  for (const char* variable : {"http_proxy", "ALL_PROXY", "all_proxy"}) {
    SCOPED_TRACE(variable);
    MelodeckTest::ScopedEnv setting(variable, proxy.Url());
    HttpRequest form = Post(server_.Url("/echo?sid=secret"), "user=a&password=hunter2");
    // A request that went to the silent proxy would end as a time-out after 3 s and fail the test.
    form.NoDataTimeout = 3s;
    form.Cookies = CookieMode::SendAndStore;
    form.CookieJar = store;
    HttpRequest library = Get(server_.Url("/echo?sid=secret"));
    library.NoDataTimeout = 3s;
    for (const HttpRequest* request : {&form, &library}) {
      try {
        EXPECT_NE(client_.Send(*request).Body.find("/echo"), std::string::npos);
      } catch (const HttpException& error) {
        ADD_FAILURE() << error.what();
      }
    }
    // The proxy took no connection for either request under this variable.
    EXPECT_EQ(proxy.Connections(), 0);
  }
}

TEST(HttpClientTls, CertificatesAreVerified) {
  MelodeckTest::TempAppRoot root;
  const auto key = root.Path() / "key.pem";
  const auto certificate = root.Path() / "cert.pem";
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                              key.string() + " -out " + certificate.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "openssl is needed to make a test certificate";
  httplib::SSLServer server(certificate.c_str(), key.c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_content("hi", "text/plain"); });
  // Binds a free loopback port and listens on its own thread; Eventually waits until the server
  // runs before the client connects.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return server.is_running(); }));

  HttpClient client;
  const auto error = Failure(client, Get("https://127.0.0.1:" + std::to_string(port) + "/"));
  // The self-signed certificate is refused as a Tls error.
  EXPECT_EQ(error.Kind(), HttpErrorKind::Tls) << error.what();
  // stop ends listen_after_bind so the thread can be joined.
  server.stop();
  thread.join();
}

}  // namespace
}  // namespace Net
