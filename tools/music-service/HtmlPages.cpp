/*
 * Builds the HTML pages that the sign-in flow serves. Each public function assembles a body and
 * wraps it with Page, which adds the document head and a title ending in " - Music Library".
 * Values from callers reach the markup through EscapeHtml, either directly or through Hidden for
 * hidden form fields. Protocol names and paths from the protocol header are inserted as they are.
 * The sign-in form posts the form key to the sign-in path, and the challenge form posts back the
 * challenge id and account it was given.
 */
#include "tools/music-service/HtmlPages.h"

#include "Melodeck/Service/ServiceProtocol.h"

namespace LocalService {
namespace {

namespace P = Melodeck::Protocol;

// The title is escaped here, but the body is appended as given, so callers must escape anything
// variable in it.
std::string Page(std::string_view title, std::string_view body) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" "
      "content=\"width=device-width\">\n<title>";
  page.append(EscapeHtml(title));
  page.append(" - Music Library</title>\n</head>\n<body>\n");
  page.append(body);
  page.append("\n</body>\n</html>\n");
  return page;
}

// Both name and value are escaped, so a value containing quotes cannot end the attribute early.
std::string Hidden(std::string_view name, std::string_view value) {
  return "<input type=\"hidden\" name=\"" + EscapeHtml(name) + "\" value=\"" + EscapeHtml(value) + "\">\n";
}

}  // namespace

// Replaces the five characters that are special in element text and in single- or double-quoted
// attribute values. All other bytes, UTF-8 included, are copied unchanged.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '"': out.append("&quot;"); break;
      case '\'': out.append("&#39;"); break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string SignInPage(std::string_view formKey, bool refused) {
  std::string body = "<h1>Sign in</h1>\n<p>to continue to your music library</p>\n";
  // Adds the refusal text when the previous attempt was turned down; the rest of the form is the
  // same either way.
  if (refused) body.append("<p class=\"error\">").append(P::SignInRefusedMark).append("</p>\n");
  body.append("<form method=\"post\" action=\"").append(P::SignInFormPath).append("\">\n");
  body.append(Hidden(P::FlowField, P::FlowValue));
  body.append(Hidden(P::HiddenValueField, formKey));
  // The continue field names the token page as the place to go after sign-in.
  body.append(Hidden(P::ContinueField, P::TokenPagePath));
  body.append(
      "<label>Account <input type=\"email\" name=\"" + std::string(P::AccountField) +
      "\" autocomplete=\"username\"></label>\n"
      "<label>Password <input type=\"password\" name=\"" +
      std::string(P::PasswordField) +
      "\" autocomplete=\"current-password\"></label>\n"
      "<label><input type=\"checkbox\" name=\"" +
      std::string(P::PersistentCookieField) + "\" value=\"" + std::string(P::PersistentCookieValue) +
      "\" checked> Stay signed in</label>\n"
      "<button type=\"submit\">Sign in</button>\n</form>");
  return Page("Sign in", body);
}

std::string ChallengePage(std::string_view challengeId, std::string_view account, bool wrongAnswer) {
  std::string body = "<h1>2-step verification</h1>\n<p>";
  body.append(P::ChallengeMark).append(" we sent to your phone.</p>\n");
  if (wrongAnswer) body.append("<p class=\"error\">That code is not right. Try again.</p>\n");
  body.append("<form method=\"post\" action=\"").append(P::ChallengeFormPath).append("\">\n");
  body.append(Hidden(P::ChallengeIdField, challengeId));
  body.append(Hidden(P::ChallengeAccountField, account));
  body.append(Hidden(P::ChallengeKindField, P::ChallengeKindValue));
  body.append("<label>Code <input type=\"text\" inputmode=\"numeric\" name=\"" +
              std::string(P::ChallengeAnswerField) + "\"></label>\n<button type=\"submit\">Verify</button>\n</form>");
  return Page("2-step verification", body);
}

std::string SignedInPage() { return Page("Signed in", "<h1>You are signed in</h1>\n<p>You can close this page.</p>"); }

std::string ErrorPage(int status, std::string_view message) {
  // A 401 gets a prompt to sign in again instead of "Error 401". Any other status, such as 500,
  // gets the title "Error 500".
  const std::string title = status == 401 ? "Sign in again" : "Error " + std::to_string(status);
  return Page(title, "<h1>" + EscapeHtml(title) + "</h1>\n<p>" + EscapeHtml(message) + "</p>");
}

}  // namespace LocalService
