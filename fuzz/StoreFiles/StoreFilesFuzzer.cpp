// Feeds arbitrary bytes to the user-defaults and credential stores as their
// files, then reads, changes and saves them: no crash, no hang, no leak.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/CredentialStore.h"
#include "Platform/Foundation/NSUserDefaults.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeRoot() {
  std::string pattern = (fs::temp_directory_path() / "melodeck-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  setenv("MELODECK_HOME", pattern.c_str(), 1);
  return pattern;
}

void Clear(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path root = MakeRoot();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  Foundation::NSUserDefaults& store = Foundation::NSUserDefaults::Named("fuzz");
  Foundation::AtomicFile::Write(store.FilePath(), bytes, 0600);
  for (const char* key : {"a", "b", "", "items"}) {
    (void)store.StringForKey(key);
    (void)store.IntegerForKey(key);
    (void)store.BoolForKey(key);
    (void)store.DoubleForKey(key);
  }
  store.SetString("fuzz", bytes);
  store.Synchronize();

  const fs::path credentials = Foundation::PrivateFolderPath() / "credentials.json";
  Foundation::AtomicFile::Write(credentials, bytes, 0600);
  (void)Foundation::CredentialStore::Get("svc", "a");
  Foundation::CredentialStore::Replace("svc", "a", bytes);
  (void)Foundation::CredentialStore::Get("svc", "a");
  Foundation::CredentialStore::Delete("svc", "a");

  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  Clear(root);
  return 0;
}
