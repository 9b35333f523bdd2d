#pragma once
// The HTML pages of the sign-in site and the error page. Each page is UTF-8;
// every value put into one is escaped.

#include <string>
#include <string_view>

namespace LocalService {

// The sign-in form with its hidden value. `refused` adds the refusal text.
std::string SignInPage(std::string_view formKey, bool refused);
// The second-step page: asks for the verification code.
std::string ChallengePage(std::string_view challengeId, std::string_view account, bool wrongAnswer);
// What the token page shows once the session cookie is set.
std::string SignedInPage();
// The page every refused or failed request gets (never JSON).
std::string ErrorPage(int status, std::string_view message);

std::string EscapeHtml(std::string_view text);

}  // namespace LocalService
