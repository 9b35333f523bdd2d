#include "Platform/Foundation/SecretServiceKeyring.h"

#include <libsecret/secret.h>

#include <mutex>
#include <string>

#include "Platform/Foundation/SessionBus.h"

namespace Foundation {
namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {"net.melodeck.Credential",
                                      SECRET_SCHEMA_NONE,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Whether the keyring can be asked at all: a session bus the program reaches.
// libsecret's own connection to it is GLib's shared one, which by default
// ends the process when the bus goes away; that is turned off first.
bool BusThere() {
  static const bool there = [] {
    if (!SessionBus::Shared().Connect()) return false;
    GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!shared) return false;
    g_dbus_connection_set_exit_on_close(shared, FALSE);
    return true;  // the reference is kept: the connection stays for the process
  }();
  return there;
}

// No one provides the service: the name has no owner and nothing starts it.
bool NoServiceError(const GError* error) {
  return error->domain == G_DBUS_ERROR &&
         (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
          error->code == G_DBUS_ERROR_SPAWN_EXEC_FAILED || error->code == G_DBUS_ERROR_SPAWN_FAILED ||
          error->code == G_DBUS_ERROR_SPAWN_CHILD_EXITED || error->code == G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND);
}

// libsecret keeps one connection to the service, with the session that
// wraps secrets in transit; a keyring restarted since then no longer knows
// that session. So an error other than a missing service is tried once more
// on a fresh connection.
template <typename Call>
GError* WithRetry(const Call& call) {
  GError* error = call();
  if (!error || NoServiceError(error)) return error;
  g_error_free(error);
  secret_service_disconnect();
  return call();
}

template <typename Result>
Result Failed(GError* error) {
  Result result;
  result.Status = NoServiceError(error) ? SecretServiceKeyring::Answer::NoService : SecretServiceKeyring::Answer::Refused;
  result.Error = error->message;
  g_error_free(error);
  return result;
}

}  // namespace

SecretServiceKeyring::Lookup SecretServiceKeyring::Find(std::string_view service, std::string_view account) {
  if (!BusThere()) return {};
  const std::string s(service), a(account);
  gchar* secret = nullptr;
  GError* error = WithRetry([&] {
    GError* failure = nullptr;
    secret = secret_password_lookup_sync(Schema(), nullptr, &failure, "service", s.c_str(), "account", a.c_str(),
                                         nullptr);
    return failure;
  });
  if (error) return Failed<Lookup>(error);
  Lookup found;
  found.Status = Answer::Done;
  if (secret) {
    found.Secret = secret;
    secret_password_free(secret);  // wipes its copy
  }
  return found;
}

SecretServiceKeyring::Outcome SecretServiceKeyring::Store(std::string_view service, std::string_view account,
                                                          std::string_view secret) {
  if (!BusThere()) return {};
  const std::string s(service), a(account), p(secret);
  const std::string label = "Melodeck password (" + a + ")";
  gboolean stored = FALSE;
  GError* error = WithRetry([&] {
    GError* failure = nullptr;
    stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), p.c_str(), nullptr,
                                        &failure, "service", s.c_str(), "account", a.c_str(), nullptr);
    return failure;
  });
  if (error) return Failed<Outcome>(error);
  if (!stored) return {Answer::Refused, "the keyring did not store it"};
  return {Answer::Done, {}};
}

SecretServiceKeyring::Outcome SecretServiceKeyring::Remove(std::string_view service, std::string_view account) {
  if (!BusThere()) return {};
  const std::string s(service), a(account);
  GError* error = WithRetry([&] {
    GError* failure = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &failure, "service", s.c_str(), "account", a.c_str(), nullptr);
    return failure;
  });
  if (error) return Failed<Outcome>(error);
  return {Answer::Done, {}};
}

}  // namespace Foundation
