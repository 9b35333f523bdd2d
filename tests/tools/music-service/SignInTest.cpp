// The sign-in site of music-service, driven with plain HTTP as the client
// drives it: page, hidden value, form, redirect, token page, session cookie.

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <regex>
#include <set>
#include <stdexcept>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/tools/music-service/ServiceTestClient.h"

namespace MelodeckTest {
namespace {

namespace P = Melodeck::Protocol;

// A hidden field as the pages write it: name="FIELD", blanks, value="VALUE".
std::string FormValue(const std::string& page, std::string_view field) {
  // The field name is put into the pattern unescaped, so regex metacharacters in it would change
  // the match; a missing field and an empty value both give "".
  std::smatch match;
  // \s+ allows any whitespace between the two attributes; the value is taken up to the next double
  // quote.
  const std::regex pattern("name=\"" + std::string(field) + R"re("\s+value="([^"]*)")re");
  return std::regex_search(page, match, pattern) ? match[1].str() : "";
}

std::string HiddenValue(const std::string& page) { return FormValue(page, P::HiddenValueField); }

// Name and value are form-encoded and pairs are joined by '&' in the order given; no pairs give an
// empty body.
std::string Form(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body.push_back('&');
    body.append(FormEncode(name)).append("=").append(FormEncode(value));
  }
  return body;
}

// A browser-like client with its own cookie jar (cpp-httplib keeps none).
class Browser {
 public:
  explicit Browser(const MusicServiceFixture& service) : http_("127.0.0.1", service.Port()) {}

  // Each request sends every stored cookie and stores any that the reply sets.
  httplib::Result Get(std::string_view path) { return Keep(http_.Get(std::string(path), Headers())); }
  httplib::Result Post(std::string_view path, const std::string& body) {
    return Keep(http_.Post(std::string(path), Headers(), body, "application/x-www-form-urlencoded"));
  }
  std::string Cookie(std::string_view name) const {
    const auto found = cookies_.find(std::string(name));
    return found == cookies_.end() ? "" : found->second;
  }
  std::size_t CookieCount() const { return cookies_.size(); }

 private:
  // Cookies are joined with "; " in map order, that is sorted by name; with none, no Cookie header
  // is sent rather than an empty one.
  httplib::Headers Headers() const {
    std::string header;
    for (const auto& [name, value] : cookies_) header += (header.empty() ? "" : "; ") + name + "=" + value;
    if (header.empty()) return {};
    return {{"Cookie", header}};
  }
  // A failed request passes through unchanged; each Set-Cookie that SetCookiePair can read
  // overwrites the cookie of that name, and unreadable ones are skipped; cookies are only added or
  // replaced, never removed.
  httplib::Result Keep(httplib::Result reply) {
    if (!reply) return reply;
    for (const auto& [name, value] : reply->headers) {
      if (name != "Set-Cookie") continue;
      if (auto pair = SetCookiePair(value)) cookies_[pair->first] = std::move(pair->second);
    }
    return reply;
  }

  httplib::Client http_;
  std::map<std::string, std::string> cookies_;
};

// Fixed flow and continue values, the page's hidden value, the credentials and the
// persistent-cookie field, in that order.
std::string SignInForm(const std::string& hidden, const std::string& account, const std::string& password) {
  return Form({{P::FlowField, std::string(P::FlowValue)},
               {P::ContinueField, "http://127.0.0.1/account/token"},
               {P::HiddenValueField, hidden},
               {P::AccountField, account},
               {P::PasswordField, password},
               {P::PersistentCookieField, std::string(P::PersistentCookieValue)}});
}

TEST(MusicServiceSignIn, RoundTripGivesASessionTokenThatOpensTheLibrary) {
  MusicServiceFixture service(MusicServiceOptions::Demo(20));
  Browser browser(service);
  const auto page = browser.Get(P::SignInPagePath);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  // The hidden value written into the sign-in page must come back with the form post.
  const std::string hidden = HiddenValue(page->body);
  ASSERT_FALSE(hidden.empty());

  const auto posted = browser.Post(P::SignInFormPath, SignInForm(hidden, service.Account(), service.Password()));
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 303);
  EXPECT_EQ(posted->get_header_value("Location"), P::TokenPagePath);
  EXPECT_EQ(posted->body.find(P::SignInRefusedMark), std::string::npos);
  EXPECT_FALSE(browser.Cookie(P::SignInCookieName).empty());

  const auto token = browser.Get(P::TokenPagePath);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->status, 200);
  // The session cookie comes after another one: a reader picks it by name.
  ASSERT_EQ(token->get_header_value_count("Set-Cookie"), 2u);
  EXPECT_TRUE(token->get_header_value("Set-Cookie", 1).starts_with(P::SessionCookieMark));
  // The session token is the cookie mark followed by the cookie's value, the same text the second
  // Set-Cookie starts with; it is appended to the status path.
  const std::string sessionToken = std::string(P::SessionCookieMark) + browser.Cookie(P::SessionCookieName);

  httplib::Client http("127.0.0.1", service.Port());
  const auto status = http.Post(std::string(P::StatusPath) + sessionToken, "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->status, 200);
  EXPECT_EQ(nlohmann::json::parse(status->body).at(P::LibraryStateMember), service.LibraryState());

  // The log keeps the exchange, with the password and the token masked.
  const auto log = service.RequestLog();
  // The first logged post of the sign-in form.
  const auto form = std::find_if(log.begin(), log.end(), [](const LoggedRequest& r) { return r.Path == P::SignInFormPath; });
  ASSERT_NE(form, log.end());
  EXPECT_EQ(form->FormValue(P::AccountField), service.Account());
  // The password is masked, while the account and hidden value are logged as sent.
  EXPECT_EQ(form->FormValue(P::PasswordField), "***");
  EXPECT_EQ(form->FormValue(P::HiddenValueField), hidden);
  EXPECT_EQ(form->Status, 303);
  EXPECT_EQ(log.back().Path, "/library/status");
  EXPECT_EQ(log.back().QueryValue(P::SessionCookieName), "***");
  // Neither the session value nor the password appears in any logged header, the Cookie headers
  // included.
  for (const auto& request : log) {
    for (const auto& [name, value] : request.Headers) {
      EXPECT_EQ(value.find(browser.Cookie(P::SessionCookieName)), std::string::npos) << name;
      EXPECT_EQ(value.find(service.Password()), std::string::npos) << name;
    }
  }
}

TEST(MusicServiceSignIn, EachAccountHasItsOwnPasswordLibraryAndSessionsNamedInTheLog) {
  MusicServiceOptions options = MusicServiceOptions::Demo(5);
  options.MoreAccounts.push_back(
      {.Name = "second@example.test",
       .LibraryJson = R"({"library_state": 7, "songs": [{"id": "b1", "title": "Only B"}, {"id": "b2"}]})"});
  MusicServiceFixture service(options);
  const MoreAccount& second = service.OtherAccount(0);
  // Each password opens only its own account, so a mixed pair makes SignIn throw.
  EXPECT_THROW(service.SignIn(service.Account(), second.Password), std::runtime_error);
  EXPECT_THROW(service.SignIn(second.Name, service.Password()), std::runtime_error);

  ServiceTestClient first(service);
  ServiceTestClient other(service, service.SignIn(second.Name, second.Password));
  EXPECT_EQ(first.LibraryJson(P::StatusPath).at(P::LibraryStateMember), service.LibraryState());
  // The second account reports the state 7 from its own library description.
  EXPECT_EQ(other.LibraryJson(P::StatusPath).at(P::LibraryStateMember), 7);
  const auto page = other.LibraryJson(P::LibraryPagePath, {{P::ListIdMember, "songs"}});
  ASSERT_EQ(page.at(P::ItemsMember).size(), 2u);
  EXPECT_EQ(page.at(P::ItemsMember).at(0).at(P::IdMember), "b1");
  EXPECT_EQ(first.LibraryJson(P::LibraryPagePath, {{P::ListIdMember, "songs"}}).at(P::ItemsMember).size(), 5u);
  // The fixture reads an account's library by name as well.
  EXPECT_EQ(service.Library(second.Name).at("songs").size(), 2u);
  // A song of one account's library is not streamed to the other.
  const auto stream = other.StreamAddress(page.at(P::ItemsMember).at(0).at(P::IdMember));
  ASSERT_TRUE(stream);
  // A song from the session's own library gets an answer with a stream address member.
  EXPECT_NE(stream->body.find(P::StreamUrlMember), std::string::npos);
  const std::string firstSong = service.Library().at("songs").at(0).at(P::IdMember);
  // A song of the first account, asked for by the second session, gets the unavailable mark
  // instead.
  EXPECT_NE(other.StreamAddress(firstSong)->body.find(P::StreamUnavailableMark), std::string::npos);

  // Logged requests are grouped by path, each with the account it was credited to.
  std::map<std::string, std::set<std::string>> accountsByPath;
  for (const auto& request : service.RequestLog()) accountsByPath[request.Path].insert(request.Account);
  const std::set<std::string> both{service.Account(), second.Name};
  // The sign-in page is fetched before any account is known, so it is logged with an empty
  // account.
  EXPECT_EQ(accountsByPath[std::string(P::SignInPagePath)], std::set<std::string>{""});
  EXPECT_EQ(accountsByPath[std::string(P::SignInFormPath)], both);
  EXPECT_EQ(accountsByPath[std::string(P::TokenPagePath)], both);
  EXPECT_EQ(accountsByPath["/library/status"], both);
  EXPECT_EQ(accountsByPath["/library/songs"], both);
}

TEST(MusicServiceSignIn, RefusalsAre200PagesWithTheRefusalText) {
  MusicServiceFixture service(MusicServiceOptions::Demo(20));
  struct Case {
    const char* What;
    bool GoodHiddenValue;
    std::string Account;
    std::string Password;
  };
  // The cases fail one check each; the last posts neither account nor password.
  const std::vector<Case> cases{
      {"wrong password", true, service.Account(), "not-the-password"},
      {"wrong account", true, "someone@example.test", service.Password()},
      {"empty hidden value", false, service.Account(), service.Password()},
      {"no credentials, no sign-in cookie", true, "", ""},
  };
  for (const auto& c : cases) {
    // A fresh Browser for each case, so no cookie from an earlier case carries over.
    Browser browser(service);
    const std::string hidden = c.GoodHiddenValue ? HiddenValue(browser.Get(P::SignInPagePath)->body) : "";
    const auto reply = browser.Post(P::SignInFormPath, SignInForm(hidden, c.Account, c.Password));
    ASSERT_TRUE(reply) << c.What;
    // A refusal is a 200 page with the refusal mark and without the challenge mark, not an error
    // status.
    EXPECT_EQ(reply->status, 200) << c.What;
    EXPECT_NE(reply->body.find(P::SignInRefusedMark), std::string::npos) << c.What;
    EXPECT_EQ(reply->body.find(P::ChallengeMark), std::string::npos) << c.What;
    EXPECT_TRUE(browser.Cookie(P::SignInCookieName).empty()) << c.What;
    // The token page sends a browser that is not signed in back to the sign-in page.
    const auto token = httplib::Client("127.0.0.1", service.Port()).Get(std::string(P::TokenPagePath));
    EXPECT_EQ(token->status, 303) << c.What;
    EXPECT_EQ(token->get_header_value("Location"), P::SignInPagePath) << c.What;
  }
}

TEST(MusicServiceSignIn, ChallengeWantsTheRightCodeBeforeTheSessionCookie) {
  auto options = MusicServiceOptions::Demo(20);
  options.Challenge = "424242";
  MusicServiceFixture service(options);
  Browser browser(service);
  const std::string hidden = HiddenValue(browser.Get(P::SignInPagePath)->body);
  // The right credentials lead to the challenge page (200 with the challenge mark) instead of the
  // 303 redirect.
  const auto challenge = browser.Post(P::SignInFormPath, SignInForm(hidden, service.Account(), service.Password()));
  ASSERT_TRUE(challenge);
  EXPECT_EQ(challenge->status, 200);
  EXPECT_NE(challenge->body.find(P::ChallengeMark), std::string::npos);
  EXPECT_EQ(challenge->body.find(P::SignInRefusedMark), std::string::npos);
  // The challenge id comes from a hidden field of the challenge page and must go back with the
  // answer.
  const std::string challengeId = FormValue(challenge->body, P::ChallengeIdField);
  ASSERT_FALSE(challengeId.empty());

  // Posts the challenge form with empty referrer and origin fields.
  const auto answer = [&](const std::string& code) {
    return browser.Post(P::ChallengeFormPath, Form({{P::ReferrerField, ""},
                                                    {P::OriginField, ""},
                                                    {P::ChallengeIdField, challengeId},
                                                    {P::ChallengeAccountField, service.Account()},
                                                    {P::ChallengeAnswerField, code},
                                                    {P::ChallengeKindField, std::string(P::ChallengeKindValue)}}));
  };
  // A wrong code shows the challenge page again and sets no sign-in cookie.
  const auto wrong = answer("111111");
  EXPECT_EQ(wrong->status, 200);
  EXPECT_NE(wrong->body.find(P::ChallengeMark), std::string::npos);
  EXPECT_TRUE(browser.Cookie(P::SignInCookieName).empty());

  const auto right = answer("424242");
  EXPECT_EQ(right->status, 303);
  EXPECT_FALSE(browser.Cookie(P::SignInCookieName).empty());
  // The form posted again without credentials continues the sign-in.
  const auto again = browser.Post(P::SignInFormPath, Form({{P::HiddenValueField, hidden}}));
  EXPECT_EQ(again->status, 303);
  // The token page then answers 200 and sets the session cookie.
  EXPECT_EQ(browser.Get(P::TokenPagePath)->status, 200);
  EXPECT_FALSE(browser.Cookie(P::SessionCookieName).empty());
  // The answer never reaches the log.
  for (const auto& request : service.RequestLog()) {
    if (request.Path == P::ChallengeFormPath) {
      EXPECT_EQ(request.FormValue(P::ChallengeAnswerField), "***");
    }
  }
}

TEST(MusicServiceSignIn, RequestsWithoutAValidSessionGetAnHtmlErrorPage) {
  MusicServiceFixture service(MusicServiceOptions::Demo(20));
  httplib::Client http("127.0.0.1", service.Port());
  // A made-up session value, no query at all, an empty sid, and an unrelated parameter: each must
  // get 401.
  const std::vector<std::string> paths{std::string(P::StatusPath) + "sid=0123", std::string(P::LibraryPagePath),
                                       std::string(P::PlaylistsPath) + "sid=", std::string(P::RemovePath) + "other=1"};
  for (const auto& path : paths) {
    // The body is the form field json={}, percent-encoded.
    const auto reply = http.Post(path, "json=%7B%7D", "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 401) << path;
    EXPECT_TRUE(reply->get_header_value("Content-Type").starts_with("text/html")) << path;
    // With allow_exceptions false, parse returns a discarded value instead of throwing, so this
    // checks the body is not JSON.
    EXPECT_TRUE(nlohmann::json::parse(reply->body, nullptr, false).is_discarded()) << path;
  }
  // The stream-address request goes by the cookie, not by a token in the query.
  ServiceTestClient client(service);
  // A valid session token in the query but no cookie still gets 401.
  const auto byToken = http.Get(std::string(P::StreamAddressPath) + "x&" + client.Session().SessionToken);
  EXPECT_EQ(byToken->status, 401);
  // An ended session is refused the same way.
  EXPECT_EQ(client.Library(P::StatusPath)->status, 200);
  // The request that just got 200 gets 401 after the sessions are ended.
  service.ExpireSessions();
  EXPECT_EQ(client.Library(P::StatusPath)->status, 401);
}

}  // namespace
}  // namespace MelodeckTest
