#pragma once
// Helpers the request handlers share: reading cookies and queries, the error
// page, paced bodies and the faults that act before a reply is made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <httplib.h>

#include "tools/music-service/FaultBook.h"
#include "tools/music-service/FormCodec.h"
#include "tools/music-service/ServiceContext.h"

namespace LocalService {

inline constexpr std::string_view JsonType = "application/json; charset=utf-8";
inline constexpr std::string_view HtmlType = "text/html; charset=utf-8";

// The value of cookie `name` in the request's Cookie headers.
std::optional<std::string> CookieValue(const httplib::Request& request, std::string_view name);
FormFields QueryFields(const httplib::Request& request);

void SendErrorPage(httplib::Response& response, int status, std::string_view message);
void SendHtml(httplib::Response& response, std::string page);
// Sends `body`, at `rate` bytes per second when above 0.
void SendBody(ServiceContext& context, httplib::Response& response, std::string body, std::string_view type,
              std::uint64_t rate);

// Names `account` in the request log as the one the request being handled
// (on this thread) acts as.
void NameRequestAccount(ServiceContext& context, std::string_view account);

// Acts on the faults that come before any reply: ends the sessions, stalls,
// answers an error status. Returns false when the reply is already made (or
// the service is stopping) and the handler must stop.
bool ApplyFaultsBeforeReply(ServiceContext& context, const FaultPlan& plan, httplib::Response& response);

}  // namespace LocalService
