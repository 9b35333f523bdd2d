/*
 * Keeps one lazily loaded JSON object per named store and writes it back to that store's file. A
 * registry owns every store by name; each set marks its store dirty and wakes one background
 * thread, which waits kFlushDelay after a change and then writes all stores, and an exit hook
 * stops that thread and writes once more. Each store takes writeMutex_ before mutex_, and the file
 * write itself runs with mutex_ released, so gets and sets go on during a write.
 */
#include "Platform/Foundation/NSUserDefaults.h"

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/FileInFolder.h"
#include "Platform/Foundation/JsonStoreFile.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/ThreadName.h"

namespace Foundation {

// Owns every store and the background flush. Never destroyed: stores are
// referenced from static state elsewhere, and threads may use them during exit.
class DefaultsRegistry {
 public:
  // How long after a change the background flush writes it.
  static constexpr auto kFlushDelay = std::chrono::seconds(1);

  static DefaultsRegistry& Instance() {
    static DefaultsRegistry* const registry = new DefaultsRegistry();
    return *registry;
  }

  NSUserDefaults& Store(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto found = stores_.find(name);
    if (found == stores_.end()) {
      // Both the bare name and name plus ".json" must be plain file names, since the store's file
      // is name_ + ".json"; the error shows at most 64 characters of the name.
      if (!IsPlainFileName(name) || !IsPlainFileName(std::string(name) + ".json")) {
        throw std::invalid_argument("not a user-defaults store name: \"" + std::string(name.substr(0, 64)) + "\"");
      }
      std::unique_ptr<NSUserDefaults> store(new NSUserDefaults(std::string(name)));
      found = stores_.emplace(std::string(name), std::move(store)).first;
    }
    return *found->second;
  }

  std::vector<NSUserDefaults*> All() {
    std::lock_guard lock(mutex_);
    std::vector<NSUserDefaults*> all;
    for (auto& [name, store] : stores_) all.push_back(store.get());
    return all;
  }

  // A store has unsaved changes: make sure the flusher will write them.
  void NoteDirty() {
    {
      std::lock_guard lock(flushMutex_);
      if (stopping_) return;
      pending_ = true;
      // Only the first dirty store starts the flusher and registers the exit hook, so each happens
      // at most once; once stopping_ is set, later changes no longer wake the flusher.
      if (!flusher_.joinable()) {
        flusher_ = std::thread([this] {
          NameThisThread("defaults");
          FlushLoop();
        });
        std::atexit([] { Instance().StopAndFlush(); });
      }
    }
    // The notify comes after the lock is released, so the woken flusher does not block on it at
    // once.
    flushWake_.notify_one();
  }

 private:
  DefaultsRegistry() = default;

  // Waits for a change, lets further changes gather for kFlushDelay, writes.
  // The delay is real time on purpose: it is not behaviour anyone waits on.
  void FlushLoop() {
    std::unique_lock lock(flushMutex_);
    for (;;) {
      flushWake_.wait(lock, [&] { return pending_ || stopping_; });
      if (stopping_) return;
      flushWake_.wait_for(lock, kFlushDelay, [&] { return stopping_; });
      if (stopping_) return;
      // Changes made during the delay find pending_ already true, so one write covers them;
      // clearing it before the write means a change made during the write starts another round.
      pending_ = false;
      lock.unlock();
      NSUserDefaults::SynchronizeAll();
      lock.lock();
    }
  }

  // At exit: stop the flusher, then write what is still pending.
  void StopAndFlush() {
    {
      std::lock_guard lock(flushMutex_);
      stopping_ = true;
    }
    flushWake_.notify_all();
    // The join waits for a write already under way before the final one.
    if (flusher_.joinable()) flusher_.join();
    NSUserDefaults::SynchronizeAll();
  }

  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<NSUserDefaults>, std::less<>> stores_;  // guarded by mutex_

  std::mutex flushMutex_;
  std::condition_variable flushWake_;
  std::thread flusher_;   // guarded by flushMutex_
  bool pending_ = false;  // guarded by flushMutex_
  bool stopping_ = false; // guarded by flushMutex_
};

NSUserDefaults& NSUserDefaults::StandardUserDefaults() {
  // Looked up once and kept; the registry never removes a store, so the reference stays valid.
  static NSUserDefaults& standard = DefaultsRegistry::Instance().Store(kStandardName);
  return standard;
}

NSUserDefaults& NSUserDefaults::Named(std::string_view name) { return DefaultsRegistry::Instance().Store(name); }

void NSUserDefaults::SynchronizeAll() {
  for (NSUserDefaults* store : DefaultsRegistry::Instance().All()) store->Synchronize();
}

void NSUserDefaults::ReloadAllDiscardingChanges() {
  for (NSUserDefaults* store : DefaultsRegistry::Instance().All()) store->Discard();
}

NSUserDefaults::NSUserDefaults(std::string name) : name_(std::move(name)) {}

std::filesystem::path NSUserDefaults::FilePath() const {
  std::filesystem::path folder = AppRootPath() / "Preferences";
  MakeFolder(folder);
  return FileInFolder(folder, name_ + ".json");
}

void NSUserDefaults::EnsureLoaded(const std::unique_lock<std::mutex>& held) const {
  Foundation::AssertHolds(held, mutex_);
  if (loaded_) return;
  // The store counts as loaded before any reading, so a missing folder or failed load is not
  // retried until Discard; without a folder the store lives in memory only and Synchronize returns
  // false for its changes.
  loaded_ = true;
  writable_ = true;
  values_ = nlohmann::json::object();
  try {
    path_ = FilePath();
  } catch (const std::exception& error) {
    Log("User defaults \"", name_, "\" have no folder and stay in memory: ", error.what());
    path_.clear();
    writable_ = false;
    return;
  }
  JsonStoreFile::Loaded loaded = JsonStoreFile::Load(path_, "User defaults file " + path_.string());
  values_ = std::move(loaded.object);
  writable_ = loaded.writable;
}

void NSUserDefaults::Discard() {
  // writeMutex_ comes first, so a Synchronize under way finishes its write before the values are
  // dropped.
  std::lock_guard writeLock(writeMutex_);
  std::lock_guard lock(mutex_);
  loaded_ = false;
  dirty_ = false;
  values_ = nlohmann::json::object();
  path_.clear();
}

nlohmann::json NSUserDefaults::ValueForKey(std::string_view key) const {
  std::unique_lock lock(mutex_);
  EnsureLoaded(lock);
  auto found = values_.find(std::string(key));
  return found == values_.end() ? nlohmann::json() : *found;
}

void NSUserDefaults::SetValue(std::string_view key, nlohmann::json value) {
  {
    std::unique_lock lock(mutex_);
    EnsureLoaded(lock);
    // A null value erases the key, which is how RemoveObject removes one.
    if (value.is_null()) {
      values_.erase(std::string(key));
    } else {
      values_[std::string(key)] = std::move(value);
    }
    dirty_ = true;
  }
  DefaultsRegistry::Instance().NoteDirty();
}

std::optional<std::string> NSUserDefaults::StringForKey(std::string_view key) const {
  const nlohmann::json value = ValueForKey(key);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

std::int64_t NSUserDefaults::IntegerForKey(std::string_view key) const {
  const nlohmann::json value = ValueForKey(key);
  // A boolean reads as 1 or 0; an unsigned number above the int64 maximum is clamped to that
  // maximum.
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    return number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // Truncated toward zero; out-of-range values (and NaN) clamp instead of
    // being undefined.
    if (!(number > -9.2e18)) return number < 0 ? std::numeric_limits<std::int64_t>::min() : 0;
    if (number >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(number);
  }
  return 0;
}

bool NSUserDefaults::BoolForKey(std::string_view key) const {
  const nlohmann::json value = ValueForKey(key);
  if (value.is_boolean()) return value.get<bool>();
  // Any non-zero number reads as true.
  if (value.is_number()) return value.get<double>() != 0;
  return false;
}

double NSUserDefaults::DoubleForKey(std::string_view key) const {
  const nlohmann::json value = ValueForKey(key);
  return value.is_number() ? value.get<double>() : 0.0;
}

void NSUserDefaults::SetString(std::string_view key, std::string_view value) { SetValue(key, std::string(value)); }
void NSUserDefaults::SetInteger(std::string_view key, std::int64_t value) { SetValue(key, value); }
void NSUserDefaults::SetBool(std::string_view key, bool value) { SetValue(key, value); }
void NSUserDefaults::SetDouble(std::string_view key, double value) {
  // JSON has no NaN or infinity; they would come back as null.
  SetValue(key, std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(0.0));
}
void NSUserDefaults::RemoveObject(std::string_view key) { SetValue(key, nullptr); }

bool NSUserDefaults::Synchronize() {
  std::lock_guard writeLock(writeMutex_);
  nlohmann::json snapshot;
  std::filesystem::path path;
  {
    std::lock_guard lock(mutex_);
    // A store never loaded or unchanged counts as saved; one whose file may not be written reports
    // failure and keeps its changes pending.
    if (!loaded_ || !dirty_) return true;
    if (!writable_) return false;
    snapshot = values_;
    path = path_;
    // Cleared before the write, so a set made while the file is written marks the store dirty
    // again and is not lost.
    dirty_ = false;
  }
  try {
    JsonStoreFile::Save(path, snapshot, 0600);
    return true;
  } catch (const std::exception& error) {
    Log("User defaults \"", name_, "\" not saved: ", error.what());
    std::lock_guard lock(mutex_);
    // Marked dirty again on failure, so a later flush tries the write once more.
    dirty_ = true;
    return false;
  }
}

}  // namespace Foundation
