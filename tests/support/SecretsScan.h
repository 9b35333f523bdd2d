#pragma once
// The check after every end-to-end test: secrets stay where they belong.
// The account password may be only in <app root>/Private/credentials.json;
// the cookie values (the session token among them) only in the cookie files
// <app root>/Documents/cookies_*. Every other file under the app root (the
// database with its write-ahead log, settings, caches) and every log line is
// searched for each of them, byte for byte.
//
//   ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace MelodeckTest {

// The values of every cookie in the app root's cookie files (Netscape
// cookie-file lines), shorter values than 8 bytes left out: they are no
// secrets and would match by chance.
std::vector<std::string> StoredCookieValues(const std::filesystem::path& appRoot);

// Records a test failure for each file or log line that holds the password
// or a stored cookie value where it does not belong. An empty password is
// not searched for.
void ExpectSecretsInPlace(const std::filesystem::path& appRoot, std::string_view password,
                          const std::vector<std::string>& logLines);

}  // namespace MelodeckTest
