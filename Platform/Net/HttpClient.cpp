/*
 * Sends requests by building one CurlTransfer per call. Send runs it on the stack and buffers the
 * body; Open hands it to an HttpResponseStream that owns it. A request that uses cookies gets its
 * store's share handle, and any other gets this client's lazily made one.
 */
#include "Platform/Net/HttpClient.h"

#include "Platform/Net/CookieStore.h"
#include "Platform/Net/CurlShare.h"
#include "Platform/Net/CurlTransfer.h"
#include "Platform/Net/HostConnectionLimit.h"
#include "Platform/Net/HttpException.h"
#include "Platform/Net/UrlRedaction.h"

namespace Net {

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

std::shared_ptr<CurlShare> HttpClient::Share() const {
  std::lock_guard lock(shareMutex_);
  // Made under the lock on first need; a throwing constructor leaves share_ empty, so a later call
  // tries again.
  if (!share_) share_ = std::make_shared<CurlShare>(CurlShare::Cookies::Without);
  return share_;
}

std::string_view HttpClient::DefaultUserAgent() noexcept { return "Melodeck/0.1 (Linux)"; }

void HttpClient::SetDefaultConnectionLimit(int perHost) noexcept { HostConnectionLimit::Process().SetLimit(perHost); }

int HttpClient::DefaultConnectionLimit() noexcept { return HostConnectionLimit::Process().Limit(); }

HttpResponseStream HttpClient::Open(const HttpRequest& request) const {
  const bool withCookies = request.Cookies != CookieMode::None && request.CookieJar;
  auto transfer = std::make_unique<CurlTransfer>(withCookies ? request.CookieJar->Share() : Share(), request);
  transfer->Start();
  return HttpResponseStream(std::move(transfer));
}

HttpResponse HttpClient::Send(const HttpRequest& request) const {
  const bool withCookies = request.Cookies != CookieMode::None && request.CookieJar;
  CurlTransfer transfer(withCookies ? request.CookieJar->Share() : Share(), request);
  transfer.Start();
  HttpResponse response;
  // Copies only the head part of the transfer's reply into the response.
  static_cast<HttpResponseHead&>(response) = transfer.Head();
  // A false result from ReadInto is reported as a body longer than MaxBodyBytes.
  if (!transfer.ReadInto(response.Body, request.MaxBodyBytes)) {
    throw HttpException(HttpErrorKind::BodyTooLarge, "reply from " + RedactUrl(response.Url) + " is longer than " +
                                                         std::to_string(request.MaxBodyBytes) + " bytes");
  }
  return response;
}

}  // namespace Net
