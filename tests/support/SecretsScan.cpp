/*
 * Collects cookie values from the Netscape-format cookie files in Documents. It then reads every
 * regular file under the app root and every log line, recording a GoogleTest failure wherever the
 * password or a cookie value appears outside its allowed place. The cookie files are left out of
 * the cookie search, but they are still searched for the password.
 */
#include "tests/support/SecretsScan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace MelodeckTest {
namespace {

namespace fs = std::filesystem;

// Values shorter than 8 bytes, such as "1" or "true", are dropped, because they would match
// unrelated bytes by chance.
constexpr std::size_t kShortestSecret = 8;

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // The file is read in binary mode, byte for byte. A file that cannot be opened reads as an empty
  // string and so matches nothing.
  return {std::istreambuf_iterator<char>(file), {}};
}

bool IsCookieFile(const fs::path& relative) {
  // Only files directly in Documents count: Documents/cookies_main matches, but
  // Documents/old/cookies_main does not.
  return relative.parent_path() == "Documents" && relative.filename().string().starts_with("cookies_");
}

}  // namespace

std::vector<std::string> StoredCookieValues(const fs::path& appRoot) {
  std::vector<std::string> values;
  const fs::path documents = appRoot / "Documents";
  if (!fs::is_directory(documents)) return values;
  for (const auto& entry : fs::directory_iterator(documents)) {
    if (!IsCookieFile(fs::relative(entry.path(), appRoot))) continue;
    std::istringstream lines(ReadWhole(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      // "#HttpOnly_" marks a cookie line; other lines starting with '#' are comments.
      if (line.empty() || (line[0] == '#' && !line.starts_with("#HttpOnly_"))) continue;
      // The value is the last tab-separated field. For "h\tFALSE\t/\tFALSE\t0\tsid\tabcdef123" it
      // is "abcdef123", which is 9 bytes and so is kept. A line with no tab is skipped.
      const auto lastTab = line.rfind('\t');
      if (lastTab == std::string::npos) continue;
      std::string value = line.substr(lastTab + 1);
      // A trailing carriage return from a file with CRLF line endings would otherwise stop the
      // value from matching elsewhere.
      if (!value.empty() && value.back() == '\r') value.pop_back();
      if (value.size() >= kShortestSecret) values.push_back(std::move(value));
    }
  }
  return values;
}

void ExpectSecretsInPlace(const fs::path& appRoot, std::string_view password,
                          const std::vector<std::string>& logLines) {
  const std::vector<std::string> cookies = StoredCookieValues(appRoot);
  if (fs::is_directory(appRoot)) {
    for (const auto& entry : fs::recursive_directory_iterator(appRoot)) {
      if (!entry.is_regular_file()) continue;
      const fs::path relative = fs::relative(entry.path(), appRoot);
      const std::string contents = ReadWhole(entry.path());
      // The comparison is made on the path relative to the app root, so only that one credentials
      // file may hold the password.
      if (!password.empty() && relative != fs::path("Private/credentials.json")) {
        EXPECT_EQ(contents.find(password), std::string::npos) << "the password is in " << relative;
      }
      // The password check above has already run on the cookie file, so only the cookie search
      // skips it.
      if (IsCookieFile(relative)) continue;
      for (const auto& cookie : cookies) {
        EXPECT_EQ(contents.find(cookie), std::string::npos) << "a cookie value is in " << relative;
      }
    }
  }
  for (const auto& line : logLines) {
    if (!password.empty()) {
      EXPECT_EQ(line.find(password), std::string::npos) << "the password is logged: " << line;
    }
    for (const auto& cookie : cookies) {
      EXPECT_EQ(line.find(cookie), std::string::npos) << "a cookie value is logged: " << line;
    }
  }
}

}  // namespace MelodeckTest
