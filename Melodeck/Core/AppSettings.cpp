/*
 * Settings accessors that map each setting to one user-defaults key through a few shared helpers,
 * except the password, which goes to the credential store. Text helpers turn a null value into
 * removal of the key, and number reads are clamped to int. Each setter passes its own synchronise
 * choice. The standard store is fetched once and reused by every call.
 */
#include "Melodeck/Core/AppSettings.h"

#include <limits>

#include "Platform/Foundation/CredentialStore.h"
#include "Platform/Foundation/NSUserDefaults.h"

namespace Melodeck {
namespace {

using Key = AppSettings::Keys;

// Fails the build if any key text changes length, since each stored key keeps the length it has
// always had.
static_assert(Key::UserName.size() == 8 && Key::ReservedText.size() == 17 && Key::ReservedNumber.size() == 9 &&
              Key::UpdatePoint.size() == 17 && Key::LastUpdate.size() == 19 && Key::LibraryVersion.size() == 9 &&
              Key::LibraryCheckValue.size() == 14 && Key::Shuffle.size() == 6 && Key::DownloadFlag.size() == 7 &&
              Key::RepeatMode.size() == 10 && Key::PlaybackOption.size() == 24);
// The reserved keys share lengths with UpdatePoint and LibraryVersion, so this checks that they
// cannot alias those live keys.
static_assert(Key::ReservedText != Key::UpdatePoint && Key::ReservedNumber != Key::LibraryVersion);

// The standard store, taken once; stores are never destroyed. A function, so
// static initialisers elsewhere may already use the settings.
Foundation::NSUserDefaults& Defaults() {
  // Initialised on the first call only; C++ makes that first initialisation thread-safe, and later
  // calls reuse the same reference.
  static Foundation::NSUserDefaults& standard = Foundation::NSUserDefaults::StandardUserDefaults();
  return standard;
}

std::optional<std::string> Text(std::string_view key) { return Defaults().StringForKey(key); }

// A null value removes the key rather than storing an empty text, so a later read gets null back.
void SetText(std::string_view key, const std::optional<std::string>& value, bool synchronise) {
  if (value) {
    Defaults().SetString(key, *value);
  } else {
    Defaults().RemoveObject(key);
  }
  if (synchronise) Defaults().Synchronize();
}

// A stored value outside int's range is clamped to the nearest end instead of being truncated; for
// example 3000000000 reads as 2147483647.
int Number(std::string_view key) {
  const auto value = Defaults().IntegerForKey(key);
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

void SetNumber(std::string_view key, int value, bool synchronise) {
  Defaults().SetInteger(key, value);
  if (synchronise) Defaults().Synchronize();
}

}  // namespace

std::optional<std::string> AppSettings::UserName() { return Text(Key::UserName); }
void AppSettings::SetUserName(const std::optional<std::string>& value) { SetText(Key::UserName, value, true); }

// Never reads the user defaults; the password exists only under the service and account constants.
std::optional<std::string> AppSettings::Password() {
  return Foundation::CredentialStore::Get(kPasswordService, kPasswordAccount);
}
void AppSettings::SetPassword(const std::optional<std::string>& value) {
  if (value) {
    Foundation::CredentialStore::Replace(kPasswordService, kPasswordAccount, *value);
  } else {
    Foundation::CredentialStore::Delete(kPasswordService, kPasswordAccount);
  }
}

std::optional<std::string> AppSettings::ReservedText() { return Text(Key::ReservedText); }
void AppSettings::SetReservedText(const std::optional<std::string>& value) { SetText(Key::ReservedText, value, true); }

int AppSettings::ReservedNumber() { return Number(Key::ReservedNumber); }
void AppSettings::SetReservedNumber(int value) { SetNumber(Key::ReservedNumber, value, true); }

std::optional<std::string> AppSettings::UpdatePoint() { return Text(Key::UpdatePoint); }
void AppSettings::SetUpdatePoint(const std::optional<std::string>& value) { SetText(Key::UpdatePoint, value, true); }

// A missing or empty text means never, giving MinValue; only non-empty text reaches Parse.
Foundation::DateTime AppSettings::LastUpdate() {
  const auto text = Text(Key::LastUpdate);
  if (!text || text->empty()) return Foundation::DateTime::MinValue();
  return Foundation::DateTime::Parse(*text);
}
// Not synchronised: the value reaches disk with the next flush of the user defaults.
void AppSettings::SetLastUpdate(Foundation::DateTime value) { SetText(Key::LastUpdate, value.Format(), false); }

Foundation::DateTime AppSettings::LastWholeRead() {
  const auto text = Text(Key::LastWholeRead);
  if (!text || text->empty()) return Foundation::DateTime::MinValue();
  return Foundation::DateTime::Parse(*text);
}
void AppSettings::SetLastWholeRead(Foundation::DateTime value) {
  SetText(Key::LastWholeRead, value.Format(), false);
}

int AppSettings::LibraryVersion() { return Number(Key::LibraryVersion); }
void AppSettings::SetLibraryVersion(int value) { SetNumber(Key::LibraryVersion, value, false); }

int AppSettings::LibraryCheckValue() { return Number(Key::LibraryCheckValue); }
void AppSettings::SetLibraryCheckValue(int value) { SetNumber(Key::LibraryCheckValue, value, false); }

// The bool setters never call Synchronize either.
bool AppSettings::Shuffle() { return Defaults().BoolForKey(Key::Shuffle); }
void AppSettings::SetShuffle(bool value) { Defaults().SetBool(Key::Shuffle, value); }

bool AppSettings::DownloadFlag() { return Defaults().BoolForKey(Key::DownloadFlag); }
void AppSettings::SetDownloadFlag(bool value) { Defaults().SetBool(Key::DownloadFlag, value); }

int AppSettings::RepeatMode() { return Number(Key::RepeatMode); }
void AppSettings::SetRepeatMode(int value) { SetNumber(Key::RepeatMode, value, false); }

bool AppSettings::PlaybackOption() { return Defaults().BoolForKey(Key::PlaybackOption); }
void AppSettings::SetPlaybackOption(bool value) { Defaults().SetBool(Key::PlaybackOption, value); }

// Zero or negative falls back to the default; for example a stored -5 gives 1073741824.
std::int64_t AppSettings::DownloadLengthCap() {
  const std::int64_t bytes = Defaults().IntegerForKey(Key::DownloadLengthCap);
  return bytes > 0 ? bytes : kDefaultDownloadLengthCap;
}
// Stores any value unchecked; a non-positive one reads back as the default.
void AppSettings::SetDownloadLengthCap(std::int64_t bytes) { Defaults().SetInteger(Key::DownloadLengthCap, bytes); }

}  // namespace Melodeck
