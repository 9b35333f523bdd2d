/*
 * Runs one HTTP request through libcurl on the calling thread. The constructor checks the request
 * and sets the options that hold for every hop. Start() loops over hops: BeginHop resets the
 * per-hop state and attaches the easy handle to the private multi handle, Drive pumps libcurl
 * until the header is in, then the hop is either followed as a redirect (EndHop, next address) or
 * kept as the final head. Read and ReadInto then take body bytes through FillPending. OnHeader and
 * OnBody run inside libcurl calls made here and write the state that Drive's predicates and the
 * readers check.
 */
#include "Platform/Net/CurlTransfer.h"

#include <algorithm>
#include <cstring>

#include "Platform/Net/AbortSignal.h"
#include "Platform/Net/CookieStore.h"
#include "Platform/Net/CurlShare.h"
#include "Platform/Net/HeaderLine.h"
#include "Platform/Net/HttpClient.h"
#include "Platform/Net/HttpException.h"
#include "Platform/Net/Url.h"
#include "Platform/Net/UrlRedaction.h"

namespace Net {
namespace {

// Unread body bytes past which libcurl is paused until the reader catches up.
constexpr std::size_t kPendingHighWater = 256 * 1024;
// How much of an error reply's body is kept for HttpException::Body().
constexpr std::size_t kErrorBodyBytes = 64 * 1024;
// The longest single wait in libcurl's poll, so time-outs are checked often.
constexpr long long kPollSliceMs = 100;

// Only these five statuses are followed. 300, 304 and the rest come back as final replies.
bool IsRedirectStatus(long status) noexcept {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// strchr also finds the string's terminating NUL, so a zero byte would match without the `c !=
// '\0'` test.
bool IsTokenChar(unsigned char c) noexcept {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

// Rejects a field the client cannot send as given. The name must be a non-empty run of token
// characters. The listed names are refused because the client sets them itself. The value must
// have no CR, LF or NUL: each field becomes one header line, so a line break would add another
// field, and a NUL would cut the C string handed to SlistAppend. The string_view has an explicit
// length of 3; a plain "\r\n\0" literal would end at the NUL.
void CheckHeader(const std::string& name, const std::string& value) {
  if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(c); })) {
    throw HttpException(HttpErrorKind::InvalidRequest, "invalid header name \"" + name + "\"");
  }
  for (const char* reserved : {"Host", "Content-Length", "Cookie", "Transfer-Encoding"}) {
    if (HeaderNameEquals(name, reserved)) {
      throw HttpException(HttpErrorKind::InvalidRequest, "the " + name + " header is set by the HTTP client");
    }
  }
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    throw HttpException(HttpErrorKind::InvalidRequest, "line break in the value of header " + name);
  }
}

// 303 turns any method into GET. 301 and 302 turn only POST into GET. 307 and 308 keep the method.
// Example: a POST answered by 302 goes on as GET, while a POST answered by 307 stays POST with its
// body.
HttpMethod MethodAfterRedirect(long status, HttpMethod method) noexcept {
  if (status == 303) return HttpMethod::Get;
  if ((status == 301 || status == 302) && method == HttpMethod::Post) return HttpMethod::Get;
  return method;
}

// Any code not listed here, such as a reset connection or a write error, is reported as Transfer.
HttpErrorKind KindOf(CURLcode code) noexcept {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpErrorKind::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpErrorKind::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
      return HttpErrorKind::Tls;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpErrorKind::InvalidRequest;
    default:
      return HttpErrorKind::Transfer;
  }
}

}  // namespace

// Returns true when the hop resends no body. Otherwise it returns true only if both addresses
// parse and share scheme, host and port. An unparsable address, or a body that would go to another
// origin, gives false.
bool RefuseBodyToOtherOrigin(const RedirectHop& hop) {
  if (!hop.ResendsBody) return true;
  const auto from = Url::TryParse(hop.From);
  const auto to = Url::TryParse(hop.To);
  return from && to && from->Scheme() == to->Scheme() && from->Host() == to->Host() && from->Port() == to->Port();
}

// The request is checked before any libcurl handle exists, so a refusal needs no cleanup.
// TotalTimeout may be 0, which means there is no overall deadline (Start sets deadline_ only when
// it is above 0). Every other time-out must be above 0.
CurlTransfer::CurlTransfer(std::shared_ptr<CurlShare> share, HttpRequest request)
    : curl_(CurlLibrary::Get()), share_(std::move(share)), request_(std::move(request)) {
  if (request_.Cookies != CookieMode::None && !request_.CookieJar) {
    throw HttpException(HttpErrorKind::InvalidRequest, "a request with cookies needs a cookie store");
  }
  if (request_.ConnectTimeout.count() <= 0 || request_.NoDataTimeout.count() <= 0 ||
      request_.LowSpeedTime.count() <= 0 || request_.TotalTimeout.count() < 0) {
    throw HttpException(HttpErrorKind::InvalidRequest, "request time-outs must be positive");
  }
  for (const auto& [name, value] : request_.Headers.Fields()) CheckHeader(name, value);

  // From here on, handles exist. A constructor that throws runs no destructor, so the catch below
  // frees what was made before rethrowing.
  easy_ = curl_.EasyInit();
  multi_ = curl_.MultiInit();
  try {
    if (easy_ == nullptr || multi_ == nullptr) throw HttpException(HttpErrorKind::Transfer, "cannot create libcurl handles");
    Configure();
    // Watching comes last, so every failure the catch handles happens before the signal knows the
    // multi handle.
    if (request_.Abort) request_.Abort->Watch(multi_);
  } catch (...) {
    curl_.SlistFreeAll(headerList_);
    if (easy_ != nullptr) curl_.EasyCleanup(easy_);
    if (multi_ != nullptr) curl_.MultiCleanup(multi_);
    throw;
  }
}

// The signal stops watching first, so it cannot wake a multi handle that is being freed. EndHop
// then detaches the easy handle and returns the host slot. The header list is freed last, because
// the easy handle points at it until its cleanup.
CurlTransfer::~CurlTransfer() {
  if (request_.Abort) request_.Abort->Unwatch(multi_);
  EndHop();
  curl_.EasyCleanup(easy_);
  curl_.MultiCleanup(multi_);
  curl_.SlistFreeAll(headerList_);
}

// Sets the options that stay the same across hops. The URL, proxy, method, body and Cookie header
// change per hop and are set in BeginHop.
void CurlTransfer::Configure() {
  auto append = [this](const std::string& line) {
    curl_slist* grown = curl_.SlistAppend(headerList_, line.c_str());
    if (grown == nullptr) throw HttpException(HttpErrorKind::Transfer, "out of memory for request headers");
    headerList_ = grown;
  };
  for (const auto& [name, value] : request_.Headers.Fields()) {
    // libcurl drops "Name:" and sends "Name;" as an empty field.
    append(value.empty() ? name + ";" : name + ": " + value);
  }
  append("Expect:");  // no 100-continue round trip before a body

  // The && chain stops at the first option libcurl rejects. FOLLOWLOCATION is off because Start
  // follows redirects itself, so it can check each hop. errorText_ lives as long as the handle. A
  // caller's own User-Agent header replaces the default. An empty ACCEPT_ENCODING lets libcurl
  // offer every encoding it can decode.
  const bool ok =
      curl_.EasySetopt(easy_, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_SHARE, share_->Handle()) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_ERRORBUFFER, errorText_) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_HEADERDATA, this) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_WRITEDATA, this) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_VERBOSE, 0L) == CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request_.ConnectTimeout.count())) ==
          CURLE_OK &&
      curl_.EasySetopt(easy_, CURLOPT_HTTPHEADER, headerList_) == CURLE_OK &&
      (request_.Headers.Contains("User-Agent") ||
       curl_.EasySetopt(easy_, CURLOPT_USERAGENT, HttpClient::DefaultUserAgent().data()) == CURLE_OK) &&
      (!request_.AcceptCompressed || curl_.EasySetopt(easy_, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK) &&
      // An empty cookie file name turns the engine on for this handle: it
      // then sends the shared jar's cookies and stores the reply's.
      (request_.Cookies != CookieMode::SendAndStore || curl_.EasySetopt(easy_, CURLOPT_COOKIEFILE, "") == CURLE_OK);
  if (!ok) throw HttpException(HttpErrorKind::Transfer, "cannot set up a libcurl request");
}

// The kind depends on where the address came from: the caller's address gives InvalidRequest, a
// redirect target gives RedirectRefused. Plain http passes only when Url reports a loopback host.
// Every message carries the address through RedactUrl.
Url CurlTransfer::CheckedAddress(const std::string& address, bool redirected) const {
  const auto kind = redirected ? HttpErrorKind::RedirectRefused : HttpErrorKind::InvalidRequest;
  const auto url = Url::TryParse(address);
  if (!url) throw HttpException(kind, "invalid address " + RedactUrl(address));
  if (!url->IsHttpOrHttps()) throw HttpException(kind, "not an http or https address: " + RedactUrl(address));
  if (!url->IsHttps() && !url->IsLoopback()) {
    throw HttpException(kind, "plain http is allowed only to a loopback host: " + RedactUrl(address));
  }
  return *url;
}

// One easy handle serves every hop, so everything a previous hop or reply left behind is reset
// here. This includes errorText_, which would otherwise be reported for the wrong hop.
void CurlTransfer::BeginHop(const Url& url) {
  address_ = url.Text();
  hopHeaders_.Clear();
  headerDone_ = false;
  discardBody_ = false;
  transferDone_ = false;
  result_ = CURLE_OK;
  pending_.clear();
  pendingRead_ = 0;
  paused_ = false;
  errorText_[0] = '\0';
  lastData_ = Foundation::CurrentClock().Now();

  bool ok = curl_.EasySetopt(easy_, CURLOPT_URL, address_.c_str()) == CURLE_OK;
  // Plain http goes only to loopback, so never to a proxy the environment
  // names (it would see a form's password and every session token); an
  // empty proxy overrides http_proxy and ALL_PROXY. https may use one, as a
  // tunnel only: the proxy sees the host and port, never the request.
  if (url.IsHttps()) {
    ok = ok && curl_.EasySetopt(easy_, CURLOPT_PROXY, nullptr) == CURLE_OK &&
         curl_.EasySetopt(easy_, CURLOPT_HTTPPROXYTUNNEL, 1L) == CURLE_OK;
  } else {
    ok = ok && curl_.EasySetopt(easy_, CURLOPT_PROXY, "") == CURLE_OK;
  }
  // The body is passed by pointer into request_, which lives as long as the transfer. Its size is
  // given explicitly, so zero bytes inside it are sent as well. HTTPGET switches the handle back
  // to GET after a POST hop that a redirect turned into GET.
  if (method_ == HttpMethod::Post) {
    ok = ok &&
         curl_.EasySetopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.Body.size())) ==
             CURLE_OK &&
         curl_.EasySetopt(easy_, CURLOPT_POSTFIELDS, request_.Body.data()) == CURLE_OK;
  } else {
    ok = ok && curl_.EasySetopt(easy_, CURLOPT_HTTPGET, 1L) == CURLE_OK;
  }
  // The Cookie header is computed for each hop's own URL. An empty result clears the previous
  // hop's header (nullptr) instead of sending it again. The text is kept in cookieHeader_ while
  // the hop runs.
  if (request_.Cookies == CookieMode::SendOnly) {
    cookieHeader_ = request_.CookieJar->CookieHeaderFor(url);
    ok = ok && curl_.EasySetopt(easy_, CURLOPT_COOKIE, cookieHeader_.empty() ? nullptr : cookieHeader_.c_str()) ==
                   CURLE_OK;
  }
  if (!ok) throw HttpException(HttpErrorKind::Transfer, "cannot set up a request to " + RedactUrl(address_));
  // Waiting for a place counts as waiting for the reply.
  auto placeDeadline = Foundation::CurrentClock().Now() + request_.NoDataTimeout;
  // The wait for a place never runs past the overall deadline.
  if (deadline_) placeDeadline = std::min(placeDeadline, *deadline_);
  hostSlot_ = HostConnectionLimit::Process().Acquire(url.Scheme() + "://" + url.Host() + ":" + std::to_string(url.Port()),
                                                     request_.Abort.get(), placeDeadline, RedactUrl(address_));
  // The no-data clock restarts after the place was granted, so the reply gets a full NoDataTimeout
  // of its own.
  lastData_ = Foundation::CurrentClock().Now();
  // attached_ turns true only after a successful add, so EndHop removes only a handle that is
  // actually attached.
  if (curl_.MultiAddHandle(multi_, easy_) != CURLM_OK) {
    throw HttpException(HttpErrorKind::Transfer, "cannot start a request to " + RedactUrl(address_));
  }
  attached_ = true;
}

// EndHop may be called more than once. The second call finds attached_ false and an empty slot.
void CurlTransfer::EndHop() noexcept {
  if (attached_) curl_.MultiRemoveHandle(multi_, easy_);
  attached_ = false;
  hostSlot_ = {};
}

// Each round does the following: check for abort, let libcurl work (which calls OnHeader and
// OnBody), collect a finished transfer, check the deadline and low-speed rule, test `ready()`,
// check the no-data limit, then poll for at most kPollSliceMs.
template <typename Ready>
void CurlTransfer::Drive(Ready ready) {
  Foundation::Clock& clock = Foundation::CurrentClock();
  const auto waitStart = clock.Now();
  const Foundation::Duration limit = request_.NoDataTimeout;
  auto lastLook = waitStart;
  for (;;) {
    ThrowIfAborted();
    int running = 0;
    const CURLMcode performed = curl_.MultiPerform(multi_, &running);
    if (performed != CURLM_OK) {
      throw HttpException(HttpErrorKind::Transfer,
                          "transfer from " + RedactUrl(address_) + " failed: " + curl_.MultiStrerror(performed));
    }
    int left = 0;
    // Every queued message is drained. Only the end of this transfer's own easy handle is
    // recorded; its result is reported later through ThrowIfFailed.
    while (CURLMsg* message = curl_.MultiInfoRead(multi_, &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
        transferDone_ = true;
        result_ = message->data.result;
      }
    }
    if (transferDone_) return;
    // Before `ready()`: a reply that keeps coming must still meet both.
    const auto now = clock.Now();
    CheckSpeedAndDeadline(now - lastLook, now);
    lastLook = now;
    if (ready()) return;

    // Idle time counts from the later of the last byte and the start of this wait. Time the caller
    // spent not reading, with libcurl paused, therefore never counts as silence.
    const auto idle = now - std::max(lastData_, waitStart);
    if (idle >= limit) {
      throw HttpException(HttpErrorKind::Timeout,
                          "no data for " + std::to_string(request_.NoDataTimeout.count()) + " ms from " +
                              RedactUrl(address_));
    }
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(limit - idle).count();
    // Example: with a limit of 30000 ms and 29950 ms idle, the poll waits 50 ms; with 5000 ms idle
    // it waits 100 ms. The lower bound of 1 keeps the poll from returning at once and spinning.
    const int slice = static_cast<int>(std::clamp<long long>(remaining, 1, kPollSliceMs));
    const CURLMcode polled = curl_.MultiPoll(multi_, nullptr, 0, slice, nullptr);
    if (polled != CURLM_OK) {
      throw HttpException(HttpErrorKind::Transfer,
                          "transfer from " + RedactUrl(address_) + " failed: " + curl_.MultiStrerror(polled));
    }
  }
}

// The window grows only by time spent in Drive. Once it reaches LowSpeedTime, the bytes moved in
// it must reach rate × seconds. Example: at 100 bytes a second and a 10000 ms window that closes
// after 10.2 s, at least 1020 bytes must have arrived (header bytes count too). A rate of 0 never
// throws. A window that passes opens the next one at the current byte count.
void CurlTransfer::CheckSpeedAndDeadline(Foundation::Duration waited, Foundation::MonoTime now) {
  if (deadline_ && now >= *deadline_) {
    throw HttpException(HttpErrorKind::Timeout, "not done within " + std::to_string(request_.TotalTimeout.count()) +
                                                    " ms: " + RedactUrl(address_));
  }
  slowWindowWaited_ += waited;
  if (slowWindowWaited_ < request_.LowSpeedTime) return;
  const auto seconds = std::chrono::duration<double>(slowWindowWaited_).count();
  const auto moved = bytesReceived_ - slowWindowBytes_;
  if (static_cast<double>(moved) < static_cast<double>(request_.LowSpeedBytesPerSecond) * seconds) {
    throw HttpException(HttpErrorKind::Timeout,
                        "fewer than " + std::to_string(request_.LowSpeedBytesPerSecond) + " bytes a second for " +
                            std::to_string(request_.LowSpeedTime.count()) + " ms (" + std::to_string(moved) +
                            " bytes) from " + RedactUrl(address_));
  }
  slowWindowWaited_ = {};
  slowWindowBytes_ = bytesReceived_;
}

void CurlTransfer::Start() {
  // The deadline is set once and covers every hop, including waits for a connection place.
  if (request_.TotalTimeout.count() > 0) deadline_ = Foundation::CurrentClock().Now() + request_.TotalTimeout;
  std::string address = request_.Url;
  method_ = request_.Method;
  for (int redirects = 0;;) {
    // Every hop is checked; the first one is the caller's address, the rest are redirect targets.
    const Url url = CheckedAddress(address, redirects > 0);
    address_ = url.Text();
    ThrowIfAborted();
    BeginHop(url);
    Drive([this] { return headerDone_; });
    // A transfer that failed after its header (a body cut short) fails on
    // the read that reaches the missing bytes, not here.
    if (!headerDone_) ThrowIfFailed();
    long status = 0;
    // At this point libcurl reports the final status of the hop, not an interim 1xx one, because
    // OnHeader sets headerDone_ only for 200 and above.
    curl_.EasyGetinfo(easy_, CURLINFO_RESPONSE_CODE, &status);

    const auto location = hopHeaders_.Get("Location");
    // This is the same condition OnHeader uses for discardBody_, so the only body dropped is the
    // body of a hop that is followed.
    if (request_.FollowRedirects && IsRedirectStatus(status) && location) {
      // A relative Location is resolved against this hop's address.
      const auto target = url.Resolve(*location);
      if (!target) {
        throw HttpException(HttpErrorKind::RedirectRefused, "redirect to an invalid address from " + RedactUrl(address_));
      }
      RedirectHop hop;
      hop.From = url.Text();
      hop.To = target->Text();
      hop.Status = static_cast<int>(status);
      hop.Method = MethodAfterRedirect(status, method_);
      // The body is resent only while the method stays POST, as after 307 or 308.
      hop.ResendsBody = hop.Method == HttpMethod::Post;
      // The count is checked before the policy is asked. With MaxRedirects 0 the first redirect
      // throws; with 5 the sixth does.
      if (++redirects > request_.MaxRedirects) {
        throw HttpException(HttpErrorKind::TooManyRedirects, "too many redirects from " + RedactUrl(request_.Url));
      }
      if (request_.OnRedirect && !request_.OnRedirect(hop)) {
        throw HttpException(HttpErrorKind::RedirectRefused,
                            "redirect from " + RedactUrl(hop.From) + " to " + RedactUrl(hop.To) + " refused");
      }
      // The handle is detached and the slot returned before the next BeginHop, which adds the same
      // handle again.
      EndHop();
      address = hop.To;
      method_ = hop.Method;
      continue;
    }

    head_.Status = static_cast<int>(status);
    head_.Url = url.Text();
    head_.Headers = std::move(hopHeaders_);
    hopHeaders_.Clear();
    // The error carries part of the body. ReadInto can go past the limit by up to one pending
    // chunk before it stops, hence the resize. A failure while reading is swallowed so the status
    // error is thrown instead.
    if (status >= 400) {
      std::string body;
      try {
        ReadInto(body, kErrorBodyBytes);
      } catch (const HttpException&) {
        // The status is the error to report; a body cut short changes nothing.
      }
      if (body.size() > kErrorBodyBytes) body.resize(kErrorBodyBytes);
      throw HttpException(HttpErrorKind::Status, "HTTP " + std::to_string(status) + " from " + RedactUrl(address_),
                          static_cast<int>(status), std::move(body), head_.Headers);
    }
    return;
  }
}

// pending_ is refilled only once it is fully read. Unread bytes return at once, so a failure stays
// hidden until every byte that arrived has been handed out.
void CurlTransfer::FillPending() {
  ThrowIfAborted();
  if (pendingRead_ < pending_.size()) return;
  pending_.clear();
  pendingRead_ = 0;
  if (paused_) {
    // Resuming may call OnBody at once and refill pending_. If the resume fails, that ends the
    // transfer, and the failure is recorded for ThrowIfFailed.
    paused_ = false;
    // May hand over the bytes libcurl held back at once (and pause again).
    const CURLcode resumed = curl_.EasyPause(easy_, CURLPAUSE_CONT);
    if (resumed != CURLE_OK) {
      transferDone_ = true;
      result_ = resumed;
    }
    if (!pending_.empty()) return;
  }
  if (transferDone_) return;
  Drive([this] { return !pending_.empty(); });
}

// An empty buffer returns 0 without touching libcurl. Otherwise, nothing available after
// FillPending means the transfer ended: a failure is thrown, and a clean end returns 0.
std::size_t CurlTransfer::Read(std::span<std::byte> buffer) {
  if (buffer.empty()) return 0;
  FillPending();
  const std::size_t available = pending_.size() - pendingRead_;
  if (available == 0) {
    ThrowIfFailed();
    return 0;
  }
  const std::size_t count = std::min(available, buffer.size());
  std::memcpy(buffer.data(), pending_.data() + pendingRead_, count);
  pendingRead_ += count;
  return count;
}

// Each round appends all unread bytes. A body exactly at `limit` keeps reading; only going past it
// returns false, which leaves the rest of the body unread.
bool CurlTransfer::ReadInto(std::string& body, std::size_t limit) {
  for (;;) {
    FillPending();
    if (pendingRead_ == pending_.size()) {
      ThrowIfFailed();
      return true;
    }
    body.append(pending_, pendingRead_);
    pendingRead_ = pending_.size();
    if (body.size() > limit) return false;
  }
}

void CurlTransfer::ThrowIfAborted() const {
  if (request_.Abort && request_.Abort->Aborted()) {
    throw HttpException(HttpErrorKind::Aborted, "request to " + RedactUrl(address_) + " aborted");
  }
}

// This throws only for a transfer that ended with an error. A transfer that is still running, or
// ended cleanly, passes.
void CurlTransfer::ThrowIfFailed() const {
  if (transferDone_ && result_ != CURLE_OK) ThrowFailure();
}

// libcurl's own message in errorText_ is preferred, because it names the cause more precisely than
// the code's generic text.
void CurlTransfer::ThrowFailure() const {
  const auto kind = KindOf(result_);
  std::string detail = errorText_[0] != '\0' ? std::string(errorText_) : curl_.EasyStrerror(result_);
  // libcurl refuses a header field longer than it holds (100 KiB) as if it
  // had run out of memory: say what the reply did.
  if (result_ == CURLE_OUT_OF_MEMORY && !headerDone_) {
    detail = "the reply's header is too large (a field over " + std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KiB)";
  }
  throw HttpException(kind, std::string(HttpErrorKindName(kind)) + ": " + RedactUrl(address_) + ": " + detail);
}

// libcurl calls this once for each header line, including each status line and the blank line
// after the fields. The byte count and lastData_ feed the low-speed and no-data rules. It always
// returns the full length; a shorter count would make libcurl end the transfer.
std::size_t CurlTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* opaque) {
  auto* self = static_cast<CurlTransfer*>(opaque);
  const std::size_t length = size * count;
  self->lastData_ = Foundation::CurrentClock().Now();
  self->bytesReceived_ += length;
  const HeaderLine line = ReadHeaderLine(std::string_view(data, length));

  if (line.LineKind == HeaderLine::Kind::Status) {
    // A new reply on this hop (after an interim 1xx one): start over.
    self->hopHeaders_.Clear();
    self->headerDone_ = false;
    self->discardBody_ = false;
    return length;
  }
  if (self->headerDone_) return length;  // trailer fields after a chunked body
  if (line.LineKind == HeaderLine::Kind::End) {
    long status = 0;
    self->curl_.EasyGetinfo(self->easy_, CURLINFO_RESPONSE_CODE, &status);
    // An interim 1xx reply's end line does not finish the header. The next status line starts
    // over.
    if (status >= 200) {
      self->headerDone_ = true;
      // The body of a redirect that will be followed is nobody's to read.
      self->discardBody_ = self->request_.FollowRedirects && IsRedirectStatus(status) &&
                           self->hopHeaders_.Contains("Location");
    }
    return length;
  }
  // Lines of any other kind are counted but not stored.
  if (line.LineKind == HeaderLine::Kind::Field) self->hopHeaders_.Add(std::string(line.Name), std::string(line.Value));
  return length;
}

// A body byte implies the header is complete, so headerDone_ is set here too. The header wait then
// ends even when no end line was seen.
std::size_t CurlTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* opaque) {
  auto* self = static_cast<CurlTransfer*>(opaque);
  const std::size_t length = size * count;
  self->lastData_ = Foundation::CurrentClock().Now();
  self->headerDone_ = true;
  // The reader is paused once at least kPendingHighWater bytes are unread. Example: with 300 KiB
  // held and 100 KiB read, 200 KiB are unread and the chunk is appended. A discarded body is never
  // paused, because no reader would resume it.
  if (self->pending_.size() - self->pendingRead_ >= kPendingHighWater && !self->discardBody_) {
    self->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;  // handed over again on resume: counted then
  }
  self->bytesReceived_ += length;
  if (self->discardBody_) return length;
  self->pending_.append(data, length);
  return length;
}

}  // namespace Net
