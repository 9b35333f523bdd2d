/*
 * Gives each HttpErrorKind a short readable name.
 */
#include "Platform/Net/HttpException.h"

namespace Net {

const char* HttpErrorKindName(HttpErrorKind kind) noexcept {
  switch (kind) {
    case HttpErrorKind::InvalidRequest: return "invalid request";
    case HttpErrorKind::Connect: return "cannot connect";
    case HttpErrorKind::Timeout: return "timed out";
    case HttpErrorKind::Tls: return "TLS failure";
    case HttpErrorKind::Status: return "error status";
    case HttpErrorKind::RedirectRefused: return "redirect refused";
    case HttpErrorKind::TooManyRedirects: return "too many redirects";
    case HttpErrorKind::BodyTooLarge: return "reply too large";
    case HttpErrorKind::Transfer: return "transfer failed";
    case HttpErrorKind::Aborted: return "aborted";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "unknown";
}

}  // namespace Net
