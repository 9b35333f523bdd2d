// Feeds arbitrary bytes to the user-defaults and credential stores as their
// files, then reads, changes and saves them: no crash, no hang, no leak. A file
// that is not a JSON object, or nests too deeply, is set aside (renamed
// NAME.damaged-<time>) and an object is read in place; values set and saved
// read back alike after a reload.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/CredentialStore.h"
#include "Platform/Foundation/JsonStoreFile.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "fuzz/IsValidUtf8.h"
#include "fuzz/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
  const fs::path& root = MelodeckFuzz::ScratchFolder();
  setenv("MELODECK_HOME", root.c_str(), 1);
  return root;
}

bool SetAside(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".damaged-";
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) return true;
  }
  return false;
}

void Clear(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path& root = Root();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  Foundation::NSUserDefaults& store = Foundation::NSUserDefaults::Named("fuzz");
  const fs::path file = store.FilePath();
  Foundation::AtomicFile::Write(file, bytes, 0600);
  for (const char* key : {"a", "b", "", "items"}) {
    (void)store.StringForKey(key);
    (void)store.IntegerForKey(key);
    (void)store.BoolForKey(key);
    (void)store.DoubleForKey(key);
  }
  // An object nested deeper than the stores take counts as damaged too.
  const bool isObject = nlohmann::json::parse(bytes, nullptr, false).is_object() &&
                        Foundation::JsonStoreFile::Parse(bytes).has_value();
  if (SetAside(file) == isObject) std::abort();
  if (!isObject && fs::exists(file)) std::abort();

  const bool validText = MelodeckFuzz::IsValidUtf8(bytes);
  store.SetString("fuzz", bytes);
  store.SetInteger("size", static_cast<std::int64_t>(size));
  if (!store.Synchronize()) std::abort();
  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  Foundation::NSUserDefaults& reloaded = Foundation::NSUserDefaults::Named("fuzz");
  if (reloaded.IntegerForKey("size") != static_cast<std::int64_t>(size)) std::abort();
  if (validText && reloaded.StringForKey("fuzz") != bytes) std::abort();

  const fs::path credentials = Foundation::PrivateFolderPath() / "credentials.json";
  Foundation::AtomicFile::Write(credentials, bytes, 0600);
  (void)Foundation::CredentialStore::Get("svc", "a");
  Foundation::CredentialStore::Replace("svc", "a", bytes);
  if (validText && Foundation::CredentialStore::Get("svc", "a") != bytes) std::abort();
  Foundation::CredentialStore::Delete("svc", "a");

  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  Clear(root);
  return 0;
}
