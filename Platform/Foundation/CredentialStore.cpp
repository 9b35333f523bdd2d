#include "Platform/Foundation/CredentialStore.h"

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/JsonStoreFile.h"
#include "Platform/Foundation/Log.h"

namespace Foundation {
namespace {

// File layout: {"items": [{"service": s, "account": a, "secret": p}, ...]}.
// Items of any other shape are kept as they are but never matched.
constexpr const char* kFileName = "credentials.json";
constexpr const char* kWhat = "Credential file";

std::mutex storeMutex;

std::filesystem::path StoreFile() { return PrivateFolderPath() / kFileName; }

bool Matches(const nlohmann::json& item, std::string_view service, std::string_view account) {
  if (!item.is_object()) return false;
  const auto s = item.find("service");
  const auto a = item.find("account");
  return s != item.end() && a != item.end() && s->is_string() && a->is_string() &&
         s->get_ref<const std::string&>() == service && a->get_ref<const std::string&>() == account;
}

nlohmann::json& ItemsOf(nlohmann::json& store) {
  auto& items = store["items"];
  if (!items.is_array()) items = nlohmann::json::array();
  return items;
}

JsonStoreFile::Loaded LoadForChange(const std::filesystem::path& file) {
  JsonStoreFile::Loaded loaded = JsonStoreFile::Load(file, kWhat, JsonStoreFile::Damaged::Remove);
  if (!loaded.writable) {
    throw std::system_error(EIO, std::generic_category(), "credential file cannot be read: " + file.string());
  }
  return loaded;
}

}  // namespace

std::optional<std::string> CredentialStore::Get(std::string_view service, std::string_view account) {
  std::lock_guard lock(storeMutex);
  std::filesystem::path file;
  try {
    file = StoreFile();
  } catch (const std::exception& error) {
    Log("Credential store unavailable: ", error.what());
    return std::nullopt;
  }
  JsonStoreFile::Loaded loaded = JsonStoreFile::Load(file, kWhat, JsonStoreFile::Damaged::Remove);
  for (const auto& item : ItemsOf(loaded.object)) {
    if (!Matches(item, service, account)) continue;
    const auto secret = item.find("secret");
    if (secret != item.end() && secret->is_string()) return secret->get<std::string>();
  }
  return std::nullopt;
}

void CredentialStore::Replace(std::string_view service, std::string_view account, std::string_view secret) {
  std::lock_guard lock(storeMutex);
  const std::filesystem::path file = StoreFile();
  JsonStoreFile::Loaded loaded = LoadForChange(file);
  nlohmann::json& items = ItemsOf(loaded.object);
  nlohmann::json fresh = {{"service", service}, {"account", account}, {"secret", secret}};
  bool replaced = false;
  for (auto& item : items) {
    if (Matches(item, service, account)) {
      item = std::move(fresh);
      replaced = true;
      break;
    }
  }
  if (!replaced) items.push_back(std::move(fresh));
  JsonStoreFile::Save(file, loaded.object, 0600);
}

bool CredentialStore::Delete(std::string_view service, std::string_view account) {
  std::lock_guard lock(storeMutex);
  const std::filesystem::path file = StoreFile();
  JsonStoreFile::Loaded loaded = LoadForChange(file);
  nlohmann::json& items = ItemsOf(loaded.object);
  const auto before = items.size();
  for (auto it = items.begin(); it != items.end();) {
    it = Matches(*it, service, account) ? items.erase(it) : it + 1;
  }
  if (items.size() == before) return false;
  JsonStoreFile::Save(file, loaded.object, 0600);
  return true;
}

}  // namespace Foundation
