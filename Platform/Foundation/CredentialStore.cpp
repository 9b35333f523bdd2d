/*
 * Keeps secrets in the Secret Service keyring when it answers, and otherwise in a JSON file in the
 * private folder. Each public member holds storeMutex, asks the keyring first and only then uses
 * the file helpers. Those helpers load the file afresh, edit its items array and save the whole
 * file with mode 0600. Get moves a secret found in the file into a keyring that answers. Replace
 * and Delete remove a file copy once the keyring handles the pair. Keyring refusals are logged
 * once per process, not once per call.
 */
#include "Platform/Foundation/CredentialStore.h"

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/JsonStoreFile.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SecretServiceKeyring.h"

namespace Foundation {
namespace {

// File layout: {"items": [{"service": s, "account": a, "secret": p}, ...]}.
// Items of any other shape are kept as they are but never matched.
constexpr const char* kFileName = "credentials.json";
constexpr const char* kWhat = "Credential file";

// A single mutex serves all three members, so no two load-edit-save cycles on the file overlap
// within the process.
std::mutex storeMutex;

// This can throw: PrivateFolderPath creates folders and rejects a link.
std::filesystem::path StoreFile() { return PrivateFolderPath() / kFileName; }

// Both fields must be present and be strings, and both are compared byte for byte.
bool Matches(const nlohmann::json& item, std::string_view service, std::string_view account) {
  if (!item.is_object()) return false;
  const auto s = item.find("service");
  const auto a = item.find("account");
  return s != item.end() && a != item.end() && s->is_string() && a->is_string() &&
         s->get_ref<const std::string&>() == service && a->get_ref<const std::string&>() == account;
}

// Gives the store an empty "items" array when it has none or has another type there, so a later
// Save writes the expected layout.
nlohmann::json& ItemsOf(nlohmann::json& store) {
  auto& items = store["items"];
  if (!items.is_array()) items = nlohmann::json::array();
  return items;
}

JsonStoreFile::Loaded LoadForChange(const std::filesystem::path& file) {
  JsonStoreFile::Loaded loaded = JsonStoreFile::Load(file, kWhat, JsonStoreFile::Damaged::Remove);
  // A load that is not writable stops a change with EIO before anything is saved over the file.
  if (!loaded.writable) {
    throw std::system_error(EIO, std::generic_category(), "credential file cannot be read: " + file.string());
  }
  return loaded;
}

std::optional<std::string> FileGet(std::string_view service, std::string_view account) {
  std::filesystem::path file;
  try {
    file = StoreFile();
  } catch (const std::exception& error) {
    Log("Credential store unavailable: ", error.what());
    // An unavailable private folder reads as no secret and is not thrown; the file is not even
    // loaded.
    return std::nullopt;
  }
  JsonStoreFile::Loaded loaded = JsonStoreFile::Load(file, kWhat, JsonStoreFile::Damaged::Remove);
  for (const auto& item : ItemsOf(loaded.object)) {
    if (!Matches(item, service, account)) continue;
    const auto secret = item.find("secret");
    // The first match with a string secret wins. A match whose secret is not a string is skipped
    // and the search goes on.
    if (secret != item.end() && secret->is_string()) return secret->get<std::string>();
  }
  return std::nullopt;
}

void FileReplace(std::string_view service, std::string_view account, std::string_view secret) {
  const std::filesystem::path file = StoreFile();
  JsonStoreFile::Loaded loaded = LoadForChange(file);
  nlohmann::json& items = ItemsOf(loaded.object);
  nlohmann::json fresh = {{"service", service}, {"account", account}, {"secret", secret}};
  bool replaced = false;
  for (auto& item : items) {
    if (Matches(item, service, account)) {
      // Only the first match is replaced and any later duplicates stay, whereas FileDelete removes
      // every match.
      item = std::move(fresh);
      replaced = true;
      break;
    }
  }
  if (!replaced) items.push_back(std::move(fresh));
  JsonStoreFile::Save(file, loaded.object, 0600);
}

bool FileDelete(std::string_view service, std::string_view account) {
  const std::filesystem::path file = StoreFile();
  JsonStoreFile::Loaded loaded = LoadForChange(file);
  nlohmann::json& items = ItemsOf(loaded.object);
  const auto before = items.size();
  for (auto it = items.begin(); it != items.end();) {
    it = Matches(*it, service, account) ? items.erase(it) : it + 1;
  }
  // When nothing matched, the file is not rewritten.
  if (items.size() == before) return false;
  JsonStoreFile::Save(file, loaded.object, 0600);
  return true;
}


// A keyring that is there but will not answer is said once per process: the
// program keeps asking it at every read and sign-in.
void LogRefusal(std::string_view what, const std::string& error) {
  // A single flag covers every kind of refusal, so only the first refusal of the process is
  // logged, whatever it was for.
  static std::once_flag once;
  std::call_once(once, [&] {
    Log("Keyring refused to ", what, " (", error, "): the password is not kept; the next sign-in asks for it");
  });
}

// A password found in the file while the keyring answers moves into the
// keyring, then leaves the file; a failure of either step loses nothing (the
// file keeps it until the keyring has it).
void MoveIntoKeyring(std::string_view service, std::string_view account, const std::string& secret) {
  const SecretServiceKeyring::Outcome stored = SecretServiceKeyring::Store(service, account, secret);
  if (stored.Status == SecretServiceKeyring::Answer::Refused) LogRefusal("take the stored password", stored.Error);
  // The file copy is deleted only after the keyring reports Done, so the secret is always in at
  // least one place.
  if (stored.Status != SecretServiceKeyring::Answer::Done) return;
  try {
    FileDelete(service, account);
    Log("Credential store: the stored password moved into the keyring");
  } catch (const std::exception& error) {
    // The failure is logged, not thrown, so Get still returns the secret it read.
    Log("Credential store: the password is in the keyring but the file could not be changed: ", error.what());
  }
}

}  // namespace

std::optional<std::string> CredentialStore::Get(std::string_view service, std::string_view account) {
  std::lock_guard lock(storeMutex);
  const SecretServiceKeyring::Lookup keyring = SecretServiceKeyring::Find(service, account);
  // A secret found in the keyring is returned without touching the file.
  if (keyring.Status == SecretServiceKeyring::Answer::Done && keyring.Secret) return keyring.Secret;
  // The file is read when the keyring had no entry, refused, or has no service.
  std::optional<std::string> fromFile = FileGet(service, account);
  if (keyring.Status == SecretServiceKeyring::Answer::Refused) LogRefusal("read the password", keyring.Error);
  // Migration happens only when the keyring answered and simply had no entry.
  if (fromFile && keyring.Status == SecretServiceKeyring::Answer::Done) MoveIntoKeyring(service, account, *fromFile);
  return fromFile;
}

void CredentialStore::Replace(std::string_view service, std::string_view account, std::string_view secret) {
  std::lock_guard lock(storeMutex);
  const SecretServiceKeyring::Outcome keyring = SecretServiceKeyring::Store(service, account, secret);
  switch (keyring.Status) {
    case SecretServiceKeyring::Answer::NoService:
      // With no keyring service, the file is the store, and a failed write throws.
      FileReplace(service, account, secret);
      return;
    case SecretServiceKeyring::Answer::Refused:
      // A refusal stores nothing and returns normally: the caller sees no error.
      LogRefusal("store the password", keyring.Error);
      return;
    case SecretServiceKeyring::Answer::Done:
      // Never in both: a copy from before the keyring goes.
      if (FileGet(service, account)) FileDelete(service, account);
      return;
  }
}

bool CredentialStore::Delete(std::string_view service, std::string_view account) {
  std::lock_guard lock(storeMutex);
  bool had = false;
  const SecretServiceKeyring::Lookup keyring = SecretServiceKeyring::Find(service, account);
  // Removal from the keyring is tried only when the lookup found an entry.
  if (keyring.Status == SecretServiceKeyring::Answer::Done && keyring.Secret) {
    const SecretServiceKeyring::Outcome removed = SecretServiceKeyring::Remove(service, account);
    had = removed.Status == SecretServiceKeyring::Answer::Done;
    if (removed.Status == SecretServiceKeyring::Answer::Refused) LogRefusal("remove the password", removed.Error);
  }
  // FileDelete sits on the left of ||, so it runs even when had is already true.
  if (FileGet(service, account)) had = FileDelete(service, account) || had;
  return had;
}

}  // namespace Foundation
