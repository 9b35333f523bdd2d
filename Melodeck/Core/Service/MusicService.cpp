#include "Melodeck/Core/Service/MusicService.h"

#include <algorithm>

#include "Melodeck/Core/Service/MusicServiceError.h"
#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Melodeck/Core/Service/NetworkActivityScope.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"
#include "Melodeck/Core/Service/StreamAddressReply.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Net/HttpException.h"
#include "Platform/UIKit/UIAlertView.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;

// The download worker's read time-out.
constexpr auto kSongNoDataTimeout = 50s;

// Posts the alert to the main thread. With `single`, a static that only the
// main thread reads and writes, no second one is shown while the one it
// holds is still up, and it holds the new one.
void PostAlert(std::string_view title, std::string_view message, std::weak_ptr<UIKit::UIAlertView>* single = nullptr) {
  Foundation::NSRunLoop::Main().InvokeAsync([title = std::string(title), message = std::string(message), single] {
    if (single) {
      if (const auto shown = single->lock(); shown && shown->Visible()) return;
    }
    auto alert = UIKit::MakeView<UIKit::UIAlertView>(title, message, std::string(ServiceTexts::AlertButton));
    if (single) *single = alert;
    alert->Show();
  });
}

}  // namespace

MusicService::MusicService(std::string cookieFile)
    : MusicServiceBase(std::move(cookieFile)), baseAddress_(ServiceAddress::BaseUrl()) {}

std::string MusicService::SessionToken() const {
  const std::lock_guard lock(tokenMutex_);
  return sessionToken_;
}

void MusicService::SetSessionToken(std::string token) {
  const std::lock_guard lock(tokenMutex_);
  sessionToken_ = std::move(token);
}

Net::HttpRequest MusicService::CreateSongRequest(const std::string& streamAddress, std::int64_t offset) {
  Net::HttpRequest request;
  request.Url = streamAddress;
  request.Headers.Add("User-Agent", std::string(ServiceTexts::UserAgent));
  request.Headers.Add("Range", "bytes=" + std::to_string(std::max<std::int64_t>(offset, 0)) + "-");
  request.NoDataTimeout = kSongNoDataTimeout;
  request.Cookies = Net::CookieMode::None;
  return request;
}

std::string MusicService::GetStreamUrl(const std::string& songId, std::shared_ptr<Net::AbortSignal> abort) {
  const std::string address = baseAddress_ + std::string(Protocol::StreamAddressPath) + Net::EscapeDataString(songId) +
                              std::string(Protocol::StreamAddressTail);
  // The user hears that the service did not answer, whatever the caller
  // then does with the error.
  const auto noReply = [this](const std::string& detail) {
    ShowNoReplyAlert();
    return MusicServiceError(MusicServiceError::Kind::NoReply, detail);
  };
  std::string reply;
  try {
    reply = Get(address, std::move(abort));
  } catch (const Net::HttpException& error) {
    switch (error.Kind()) {
      case Net::HttpErrorKind::Status:
        // A refusal stays a refusal whatever the status says.
        if (IsStreamRefusal(error.Body())) {
          reply = error.Body();
          break;
        }
        // No song plays until the user signs in again, and only they can.
        if (error.Status() == Protocol::SessionEndedStatus) ShowSessionEndedAlert();
        throw;
      case Net::HttpErrorKind::Connect:
      case Net::HttpErrorKind::Timeout:
      case Net::HttpErrorKind::Transfer:
        throw noReply(error.what());
      default:
        throw;
    }
  }
  if (reply.empty()) throw noReply("empty stream-address reply");
  const auto streamAddress = ReadStreamAddressReply(reply);
  if (!streamAddress) {
    ShowStreamRefusedAlert();
    return std::string(ServiceTexts::StreamFailure);
  }
  return *streamAddress;
}

void MusicService::NotSupported1() { throw NotImplementedError("not supported by the service client"); }
void MusicService::NotSupported2() { throw NotImplementedError("not supported by the service client"); }
void MusicService::NotSupported3() { throw NotImplementedError("not supported by the service client"); }
void MusicService::NotSupported4() { throw NotImplementedError("not supported by the service client"); }

std::string MusicService::PostForm(const std::string& address, std::span<const Net::FormField> fields,
                                   std::shared_ptr<Net::AbortSignal> abort) const {
  return Post(address, Net::EncodeForm(fields), std::move(abort));
}

Net::HttpRequest MusicService::CreateWebRequest(const std::string& address, std::string_view referer) const {
  Net::HttpRequest request;
  request.Url = address;
  request.Headers.Add("User-Agent", std::string(ServiceTexts::UserAgent));
  request.Headers.Add("Accept", std::string(ServiceTexts::PageAccept));
  request.Headers.Add("Upgrade-Insecure-Requests", "1");
  request.Headers.Add("Accept-Language", std::string(ServiceTexts::AcceptLanguage));
  if (!referer.empty()) request.Headers.Add("Referer", std::string(referer));
  request.FollowRedirects = true;
  request.AcceptCompressed = true;
  request.NoDataTimeout = 30s;
  request.TotalTimeout = SignInStepDeadline;
  request.Cookies = Net::CookieMode::SendAndStore;
  request.CookieJar = SharedCookies();
  // Only the sign-in asks for pages: a pause ends them (PauseRefreshes).
  request.Abort = PauseStop();
  return request;
}

Net::HttpRequest MusicService::CreateKeepAliveRequest(const std::string& address) const {
  Net::HttpRequest request = CreateWebRequest(address, Address(Protocol::TokenPagePath));
  request.Headers.Add("Connection", "keep-alive");
  return request;
}

std::string MusicService::GetPage(const std::string& address, std::string_view referer) const {
  return ReadResponse(CreateWebRequest(address, referer));
}

std::string MusicService::PostFormWithClient(const std::string& address,
                                             std::span<const Net::FormField> fields) const {
  return PostFormWithClient(address, {}, fields);
}

std::string MusicService::PostFormWithClient(const std::string& address, std::string_view referer,
                                             std::span<const Net::FormField> fields) const {
  Net::HttpRequest request = CreateWebRequest(address, referer);
  request.Method = Net::HttpMethod::Post;
  request.Headers.Add("Content-Type", std::string(ServiceTexts::FormContentType));
  request.Body = Net::EncodeForm(fields);
  return ReadResponse(request);
}

std::string MusicService::ReadResponse(const Net::HttpRequest& request) const { return Http().Send(request).Body; }

void MusicService::ShowConnectionAlert() const {
  PostAlert(ServiceTexts::ConnectionAlertTitle, ServiceTexts::ConnectionAlertMessage);
}

void MusicService::ShowNoReplyAlert() const {
  // The download worker asks again for a song, and then for each song
  // queued after it: a service that is down would stack an alert for every
  // attempt. One up says it all.
  static std::weak_ptr<UIKit::UIAlertView> shown;
  PostAlert(ServiceTexts::NoReplyAlertTitle, ServiceTexts::NoReplyAlertMessage, &shown);
}

void MusicService::ShowStreamRefusedAlert() const {
  PostAlert(ServiceTexts::StreamRefusedAlertTitle, ServiceTexts::StreamRefusedAlertMessage);
}

void MusicService::ShowSessionEndedAlert() const {
  // As for the no-reply alert: every attempt at every queued song meets the
  // ended session.
  static std::weak_ptr<UIKit::UIAlertView> shown;
  PostAlert(ServiceTexts::SessionEndedAlertTitle, ServiceTexts::SessionEndedAlertMessage, &shown);
}

void MusicService::ShowRefreshFailedAlert() const {
  static std::weak_ptr<UIKit::UIAlertView> shown;
  PostAlert(ServiceTexts::RefreshFailedAlertTitle, ServiceTexts::RefreshFailedAlertMessage, &shown);
}

}  // namespace Melodeck
