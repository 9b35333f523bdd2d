#pragma once
// A Secret Service of a test's own on the test's session bus:
// gnome-keyring-daemon with a fresh login keyring in `home`, unlocked with a
// test password, answering once the constructor returns; stopped by the
// destructor.

#include <filesystem>
#include <string>

namespace MelodeckTest {

class TestKeyring {
 public:
  explicit TestKeyring(const std::filesystem::path& home);
  ~TestKeyring();
  TestKeyring(const TestKeyring&) = delete;
  TestKeyring& operator=(const TestKeyring&) = delete;

  // Whether a Secret Service answers on the bus for the default collection.
  static bool Answers();
  // Locks the login collection.
  static void Lock();
  // secret-tool's answer for the attributes, empty when nothing is stored.
  static std::string Lookup(const std::string& service, const std::string& account);

 private:
  std::string pid_;
};

}  // namespace MelodeckTest
