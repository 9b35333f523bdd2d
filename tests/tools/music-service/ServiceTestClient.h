#pragma once
// Plain-HTTP helpers for the service's own tests: a signed-in session and the
// library requests as the protocol header describes them.

#include <httplib.h>

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/support/MusicServiceFixture.h"

namespace MelodeckTest {

class ServiceTestClient {
 public:
  explicit ServiceTestClient(const MusicServiceFixture& service) : ServiceTestClient(service, service.SignIn()) {}
  ServiceTestClient(const MusicServiceFixture& service, ServiceSession session)
      : service_(service), http_("127.0.0.1", service.Port()), session_(std::move(session)) {
    http_.set_read_timeout(30);
  }

  // POSTs `value` as the form's JSON field to `path` + the session token.
  httplib::Result Library(std::string_view path, const nlohmann::json& value = nlohmann::json::object()) {
    const std::string body = std::string(Melodeck::Protocol::FormValueField) + "=" + FormEncode(value.dump());
    return http_.Post(std::string(path) + session_.SessionToken, body, "application/x-www-form-urlencoded");
  }
  // The reply parsed; fails the test when it is not a 200 JSON object.
  nlohmann::json LibraryJson(std::string_view path, const nlohmann::json& value = nlohmann::json::object()) {
    const auto reply = Library(path, value);
    if (!reply || reply->status != 200) {
      ADD_FAILURE() << path << " answered " << (reply ? std::to_string(reply->status) : "nothing");
      return nlohmann::json::object();
    }
    return nlohmann::json::parse(reply->body);
  }
  // The stream-address request, with the session cookie.
  httplib::Result StreamAddress(const std::string& songId) {
    return http_.Get(std::string(Melodeck::Protocol::StreamAddressPath) + FormEncode(songId) +
                         std::string(Melodeck::Protocol::StreamAddressTail),
                     {{"Cookie", session_.CookieHeader}});
  }

  httplib::Client& Http() { return http_; }
  const ServiceSession& Session() const { return session_; }

 private:
  const MusicServiceFixture& service_;
  httplib::Client http_;
  ServiceSession session_;
};

}  // namespace MelodeckTest
