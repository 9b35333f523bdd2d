// The sign-in site: the sign-in page, the sign-in form, the challenge form and
// the token page that sets the session cookie.

#include <optional>
#include <string>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tools/music-service/HtmlPages.h"
#include "tools/music-service/Replies.h"
#include "tools/music-service/Routes.h"
#include "tools/music-service/Secrets.h"

namespace LocalService {
namespace {

namespace P = Melodeck::Protocol;

// Added to the cookie only when the user asks to stay signed in. Without it, the cookie lasts for
// the browser session.
constexpr std::string_view KeepFor30Days = "; Max-Age=2592000";

std::string CookieHeader(std::string_view name, std::string_view value, bool persistent) {
  std::string header(name);
  header.append("=").append(value).append("; Path=/; HttpOnly");
  if (persistent) header.append(KeepFor30Days);
  return header;
}

// A 303 makes the browser follow with a GET, so the posted form is not sent again to the target.
void RedirectTo(httplib::Response& response, std::string_view path) {
  response.status = 303;
  response.set_header("Location", std::string(path));
}

// Signs the browser in as `account` and sends it on to the token page.
void CompleteSignIn(ServiceContext& context, const std::string& account, httplib::Response& response,
                    bool persistent) {
  // The account name is stored in the sign-in table. The cookie carries only the random key.
  const std::string cookie = context.Sessions.OpenSignIn(account);
  response.set_header("Set-Cookie", CookieHeader(P::SignInCookieName, cookie, persistent));
  RedirectTo(response, P::TokenPagePath);
}

// True when an injected fault has already answered. No song id or offset is passed, so only the
// request kind selects the fault.
bool Faulted(ServiceContext& context, RequestKind kind, httplib::Response& response) {
  return !ApplyFaultsBeforeReply(context, context.Faults.Take(kind, {}, 0), response);
}

}  // namespace

void AddSignInRoutes(httplib::Server& server, ServiceContext& context) {
  server.Get(std::string(P::SignInPagePath), [&context](const httplib::Request&, httplib::Response& response) {
    if (Faulted(context, RequestKind::SignInPage, response)) return;
    SendHtml(response, SignInPage(context.Sessions.IssueFormKey(), false));
  });

  server.Post(std::string(P::SignInFormPath), [&context](const httplib::Request& request, httplib::Response& response) {
    const FormFields form = DecodeForm(request.body);
    const std::string account = FieldValue(form, P::AccountField).value_or("");
    const ServiceAccount* known = FindAccount(context.Accounts, account);
    // The account is named before Faulted runs, so the fault lookup for this post already knows
    // it. Names that match no configured account are never recorded.
    if (known) NameRequestAccount(context, account);
    if (Faulted(context, RequestKind::SignIn, response)) return;
    const std::string password = FieldValue(form, P::PasswordField).value_or("");
    // A missing field is nullopt and so compares unequal. Only the exact expected value makes the
    // cookie persistent.
    const bool persistent = FieldValue(form, P::PersistentCookieField) == std::string(P::PersistentCookieValue);
    // The hidden key is checked but not consumed, so one page can post more than once within its
    // ten minutes.
    const bool knownForm = context.Sessions.IsValidFormKey(FieldValue(form, P::HiddenValueField).value_or(""));

    if (account.empty() && password.empty()) {
      // The form posted again after a challenge: continues an existing sign-in.
      const auto cookie = CookieValue(request, P::SignInCookieName);
      const auto signedInAs = cookie ? context.Sessions.SignInAccount(*cookie) : std::nullopt;
      if (signedInAs) NameRequestAccount(context, *signedInAs);
      // A valid form key together with a live sign-in cookie skips the password step. Anything
      // else shows a fresh sign-in page built with true.
      if (knownForm && signedInAs) {
        RedirectTo(response, P::TokenPagePath);
      } else {
        SendHtml(response, SignInPage(context.Sessions.IssueFormKey(), true));
      }
      return;
    }
    // A bad form key, an unknown account and a wrong password all get the same page, which does
    // not show which check failed.
    if (!knownForm || !known || !SameSecret(password, known->Password)) {
      SendHtml(response, SignInPage(context.Sessions.IssueFormKey(), true));
      return;
    }
    // With a challenge configured, the correct password only opens a challenge. The sign-in cookie
    // is set once AnswerChallenge reports Passed.
    if (!context.Options.Challenge.empty()) {
      SendHtml(response, ChallengePage(context.Sessions.IssueChallenge(account), account, false));
      return;
    }
    CompleteSignIn(context, account, response, persistent);
  });

  server.Post(std::string(P::ChallengeFormPath), [&context](const httplib::Request& request,
                                                            httplib::Response& response) {
    const FormFields form = DecodeForm(request.body);
    const std::string id = FieldValue(form, P::ChallengeIdField).value_or("");
    const std::string account = FieldValue(form, P::ChallengeAccountField).value_or("");
    if (FindAccount(context.Accounts, account)) NameRequestAccount(context, account);
    if (Faulted(context, RequestKind::Challenge, response)) return;
    const std::string answer = FieldValue(form, P::ChallengeAnswerField).value_or("");
    const bool persistent = FieldValue(form, P::PersistentCookieField) == std::string(P::PersistentCookieValue);
    // The expected answer is the one configured Challenge string, the same for every account.
    switch (context.Sessions.AnswerChallenge(id, account, answer, context.Options.Challenge)) {
      case SessionRegistry::ChallengeResult::Passed: CompleteSignIn(context, account, response, persistent); return;
      // A wrong answer keeps the same id, so the remaining tries keep counting down. Unknown sends
      // the user back to the password step with a new form key.
      case SessionRegistry::ChallengeResult::WrongAnswer: SendHtml(response, ChallengePage(id, account, true)); return;
      case SessionRegistry::ChallengeResult::Unknown:
        SendHtml(response, SignInPage(context.Sessions.IssueFormKey(), true));
        return;
    }
  });

  server.Get(std::string(P::TokenPagePath), [&context](const httplib::Request& request, httplib::Response& response) {
    const auto cookie = CookieValue(request, P::SignInCookieName);
    if (const auto account = cookie ? context.Sessions.SignInAccount(*cookie) : std::nullopt) {
      NameRequestAccount(context, *account);
    }
    if (Faulted(context, RequestKind::TokenPage, response)) return;
    // Each visit with a live sign-in cookie opens a new library session token. Earlier tokens stay
    // valid until the table cap or ExpireAll removes them.
    const std::string token = cookie ? context.Sessions.OpenSession(*cookie) : std::string();
    if (token.empty()) {
      RedirectTo(response, P::SignInPagePath);
      return;
    }
    // Another cookie first: a reader must pick the session cookie by name.
    response.set_header("Set-Cookie", CookieHeader(P::PreferenceCookieName, "layout%3Dbasic", true));
    response.set_header("Set-Cookie", CookieHeader(P::SessionCookieName, token, true));
    SendHtml(response, SignedInPage());
  });
}

}  // namespace LocalService
