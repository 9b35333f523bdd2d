#pragma once
// Readable Cookie values in test failure messages.

#include <ostream>

#include "Platform/Net/Cookie.h"

namespace Net {

inline void PrintTo(const Cookie& cookie, std::ostream* out) {
  *out << "{" << cookie.Name << "=" << cookie.Value << " domain=" << cookie.Domain
       << (cookie.IncludeSubdomains ? " +sub" : "") << " path=" << cookie.Path << (cookie.Secure ? " secure" : "")
       << (cookie.HttpOnly ? " httponly" : "") << " expires=" << cookie.Expires << "}";
}

}  // namespace Net
