/*
 * Implements the shared reply helpers: cookie lookup across every Cookie header, query decoding,
 * HTML and error pages, bodies paced to a byte rate, and the faults acted on before a handler
 * replies. A paced body is written by a content provider that waits through the FaultBook, so the
 * book can end a paced reply.
 */
#include "tools/music-service/Replies.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "tools/music-service/CookieHeader.h"
#include "tools/music-service/HtmlPages.h"

namespace LocalService {

// Scans each Cookie header in order and returns the first piece named `name` that has a value;
// pieces with no value are skipped, and nullopt means no match.
std::optional<std::string> CookieValue(const httplib::Request& request, std::string_view name) {
  const std::size_t count = request.get_header_value_count("Cookie");
  for (std::size_t i = 0; i < count; ++i) {
    const std::string header = request.get_header_value("Cookie", i);
    for (const CookiePiece& cookie : SplitCookieHeader(header)) {
      if (cookie.Value && cookie.Name == name) return std::string(*cookie.Value);
    }
  }
  return std::nullopt;
}

FormFields QueryFields(const httplib::Request& request) { return DecodeForm(QueryOf(request.target)); }

void SendHtml(httplib::Response& response, std::string page) {
  response.set_content(std::move(page), std::string(HtmlType));
}

void SendErrorPage(httplib::Response& response, int status, std::string_view message) {
  response.status = status;
  SendHtml(response, ErrorPage(status, message));
}

void SendBody(ServiceContext& context, httplib::Response& response, std::string body, std::string_view type,
              std::uint64_t rate) {
  if (rate == 0) {
    response.set_content(std::move(body), std::string(type));
    return;
  }
  struct PacedText {
    std::string Body;
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  };
  // Held by a shared pointer so the provider lambda, which the server calls after SendBody has
  // returned, keeps the body and the start time alive.
  auto paced = std::make_shared<PacedText>(PacedText{std::move(body)});
  const std::size_t size = paced->Body.size();
  // Each call writes at most a twentieth of a second's worth of bytes, and at least 1: at 1000
  // bytes per second the chunk is 50; at 10, it is 1.
  const std::size_t chunk = static_cast<std::size_t>(std::max<std::uint64_t>(1, rate / 20));
  FaultBook& faults = context.Faults;
  response.set_content_provider(size, std::string(type),
                                [paced, chunk, rate, &faults](std::size_t offset, std::size_t length,
                                                              httplib::DataSink& sink) {
                                  // The moment the byte at `offset` is due, counted from Start:
                                  // offset 500 at rate 1000 is due 0.5 s after Start.
                                  const auto due = paced->Start + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                                      std::chrono::duration<double>(
                                                                          static_cast<double>(offset) / rate));
                                  // When Pause returns false, the provider returns false, which
                                  // makes the server abandon the reply.
                                  if (!faults.Pause(due - std::chrono::steady_clock::now())) return false;
                                  return sink.write(paced->Body.data() + offset, std::min(length, chunk));
                                });
}

// Sessions expire first, so they stay expired even when a stall or an error status follows; a
// stall that returns false answers 503 and skips the planned error status.
bool ApplyFaultsBeforeReply(ServiceContext& context, const FaultPlan& plan, httplib::Response& response) {
  if (plan.ExpireSessions) context.Sessions.ExpireAll();
  if (plan.StallSeconds && !context.Faults.Stall(*plan.StallSeconds, plan.Generation)) {
    SendErrorPage(response, 503, "The service is stopping.");
    return false;
  }
  if (plan.HttpError != 0) {
    SendErrorPage(response, plan.HttpError, "Something went wrong on our side. Try again later.");
    return false;
  }
  return true;
}

}  // namespace LocalService
