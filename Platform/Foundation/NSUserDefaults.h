#pragma once
// Stands in for the platform's user defaults: small typed key-value stores
// that survive restarts.
//
// The standard store and any number of named stores (a named store is its own
// file; the name "standard" is the standard store). Each store is a JSON object
// in <app root>/Preferences/<name>.json, mode 0600.
//
// Contracts:
// - Any thread may call any member; a value set on one thread is read back at
//   once by every thread. Getters give the default (null text, 0, false) for a
//   missing key or a value of another type.
// - Sets change memory only. Changes reach the disk on Synchronize(), about a
//   second after a change (a background flush), and at exit. Writes are atomic
//   (temporary file, fsync, rename).
// - A damaged file (truncated, garbage) is set aside with a log line and the
//   store starts empty; a file that exists but cannot be read is left alone and
//   never written over. Neither throws.
// - Stores are made on first use and live for the whole process. A store reads
//   its file on first use, from the app root of that moment.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Foundation {

class NSUserDefaults {
 public:
  static constexpr std::string_view kStandardName = "standard";

  static NSUserDefaults& StandardUserDefaults();
  // The store called `name` (a plain file name); throws std::invalid_argument otherwise.
  static NSUserDefaults& Named(std::string_view name);

  // Writes every store's pending changes now.
  static void SynchronizeAll();
  // Every store forgets its values and unsaved changes and reads its file
  // afresh, from the app root of that moment, on next use. For tests (each
  // test has its own app root) and nothing else.
  static void ReloadAllDiscardingChanges();

  NSUserDefaults(const NSUserDefaults&) = delete;
  NSUserDefaults& operator=(const NSUserDefaults&) = delete;

  std::optional<std::string> StringForKey(std::string_view key) const;
  std::int64_t IntegerForKey(std::string_view key) const;
  bool BoolForKey(std::string_view key) const;
  double DoubleForKey(std::string_view key) const;

  void SetString(std::string_view key, std::string_view value);
  void SetInteger(std::string_view key, std::int64_t value);
  void SetBool(std::string_view key, bool value);
  void SetDouble(std::string_view key, double value);
  void RemoveObject(std::string_view key);

  // Writes pending changes to disk now. False (and logged) when the write
  // failed or the file may not be written; the changes stay pending.
  bool Synchronize();

  const std::string& Name() const noexcept { return name_; }
  // The store's file under the current app root.
  std::filesystem::path FilePath() const;

 private:
  friend class DefaultsRegistry;
  explicit NSUserDefaults(std::string name);

  // Returns the stored value or null; loads the file first when needed.
  nlohmann::json ValueForKey(std::string_view key) const;
  void SetValue(std::string_view key, nlohmann::json value);
  void EnsureLoaded(const std::unique_lock<std::mutex>& held) const;
  void Discard();

  const std::string name_;
  std::mutex writeMutex_;  // serialises file writes; taken before mutex_
  mutable std::mutex mutex_;
  // Guarded by mutex_:
  mutable bool loaded_ = false;
  mutable bool writable_ = true;
  mutable bool dirty_ = false;
  mutable std::filesystem::path path_;
  mutable nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace Foundation
