#pragma once
// The one error type of the HTTP client. Kind() says what went wrong, so a
// caller can react (a connection alert for Connect, a refusal text checked
// in Body() for Status) without matching message texts. Messages name the
// address without its query and never carry cookies or request bodies.

#include <stdexcept>
#include <string>

#include "Platform/Net/HttpHeaders.h"

namespace Net {

enum class HttpErrorKind {
  InvalidRequest,    // a malformed address, a scheme other than http/https, plain http to a non-loopback host, a bad header
  Connect,           // the host could not be resolved or reached
  Timeout,           // the connection was not made, or no data came, within the request's time-outs
  Tls,               // the TLS handshake or the certificate check failed
  Status,            // the reply's status is 400 or above; Status() and Body() tell more
  RedirectRefused,   // a redirect to a refused address, or one the request's redirect policy refused
  TooManyRedirects,
  BodyTooLarge,      // a buffered reply longer than the request's MaxBodyBytes
  Transfer,          // any other failure while sending or receiving (a reply cut short, a bad reply)
  Aborted,           // the request's AbortSignal fired
};

const char* HttpErrorKindName(HttpErrorKind kind) noexcept;

class HttpException : public std::runtime_error {
 public:
  HttpException(HttpErrorKind kind, const std::string& message, int status = 0, std::string body = {},
                HttpHeaders headers = {})
      : std::runtime_error(message),
        kind_(kind),
        status_(status),
        body_(std::move(body)),
        headers_(std::move(headers)) {}

  HttpErrorKind Kind() const noexcept { return kind_; }
  // The reply's status for Kind() == Status, else 0.
  int Status() const noexcept { return status_; }
  // The start of the reply's body for Kind() == Status (at most 64 KiB).
  const std::string& Body() const noexcept { return body_; }
  // The reply's header fields for Kind() == Status (a 416's Content-Range
  // says how long the resource is), else none.
  const HttpHeaders& Headers() const noexcept { return headers_; }

 private:
  HttpErrorKind kind_;
  int status_;
  std::string body_;
  HttpHeaders headers_;
};

}  // namespace Net
