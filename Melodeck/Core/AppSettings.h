#pragma once
// The user's settings and the library's bookkeeping values.
//
// Every value lives in the standard user defaults, one key each, except the
// account password, which lives only in the credential store. There is no
// cache here: every get reads the store, every set writes it. Setters marked
// "synchronises" ask the user defaults to write to disk at once; the others
// reach the disk with the next flush.
//
// Thread-safe: any thread may call any accessor (the stores lock themselves).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/DateTime.h"

namespace Melodeck {

class AppSettings {
 public:
  AppSettings() = delete;

  // The account name (e-mail) used for sign-in; null by default. Synchronises.
  // Setting null removes it.
  static std::optional<std::string> UserName();
  static void SetUserName(const std::optional<std::string>& value);

  // The account password, kept in the credential store only; null by default.
  // SetPassword replaces the stored item (null deletes it) and throws
  // std::system_error when the store cannot be written.
  static std::optional<std::string> Password();
  static void SetPassword(const std::optional<std::string>& value);

  // A reserved text value; null by default. Synchronises.
  static std::optional<std::string> ReservedText();
  static void SetReservedText(const std::optional<std::string>& value);

  // A reserved number; 0 by default. Synchronises.
  static int ReservedNumber();
  static void SetReservedNumber(int value);

  // The JSON text of the update point of the last library page reply; null
  // by default. Synchronises.
  static std::optional<std::string> UpdatePoint();
  static void SetUpdatePoint(const std::optional<std::string>& value);

  // When (UTC) the last library refresh ended; DateTime::MinValue() by
  // default. Throws Foundation::FormatException when the stored text is not a
  // date and time.
  static Foundation::DateTime LastUpdate();
  static void SetLastUpdate(Foundation::DateTime value);
  // When (UTC) the last read of the whole library ended (every page in and
  // the rows it did not name removed); DateTime::MinValue() by default.
  // Throws as LastUpdate.
  static Foundation::DateTime LastWholeRead();
  static void SetLastWholeRead(Foundation::DateTime value);

  // The service's library state number at the end of the last refresh; 0.
  static int LibraryVersion();
  static void SetLibraryVersion(int value);

  // The state number the latest status request reported; 0.
  static int LibraryCheckValue();
  static void SetLibraryCheckValue(int value);

  // Shuffle play; false.
  static bool Shuffle();
  static void SetShuffle(bool value);

  // Whether the library import has run to its end (the name speaks of the
  // library, not of song downloads): set once it has; false.
  static bool DownloadFlag();
  static void SetDownloadFlag(bool value);

  // 0 no repeat, 1 repeat all, 2 repeat one; 0. Stores any integer (the play
  // queue keeps it in range).
  static int RepeatMode();
  static void SetRepeatMode(int value);

  // Whether every completely downloaded song is kept as an offline copy (a
  // storage choice, not a playback one); false.
  static bool PlaybackOption();
  static void SetPlaybackOption(bool value);

  // The largest song the download queue writes, in bytes: a service that
  // announces more, or sends more without announcing, cannot fill the disk.
  // 1 GiB by default, and whenever the stored value is not above 0.
  static std::int64_t DownloadLengthCap();
  static void SetDownloadLengthCap(std::int64_t bytes);
  static constexpr std::int64_t kDefaultDownloadLengthCap = std::int64_t{1} << 30;

  // The user-defaults key texts, all in one place. Each keeps the length the
  // stored format has always had; the two reserved keys differ from the live
  // keys of the same lengths (UpdatePoint, LibraryVersion), so neither can
  // clobber the other.
  struct Keys {
    static constexpr std::string_view UserName = "UserName";
    static constexpr std::string_view ReservedText = "AuxiliaryTextItem";
    static constexpr std::string_view ReservedNumber = "AuxNumber";
    static constexpr std::string_view UpdatePoint = "UpdatePointString";
    static constexpr std::string_view LastUpdate = "LastLibraryUpdateAt";
    static constexpr std::string_view LastWholeRead = "LastWholeLibraryReadAt";
    static constexpr std::string_view LibraryVersion = "LibVerNum";
    static constexpr std::string_view LibraryCheckValue = "LastCheckValue";
    static constexpr std::string_view Shuffle = "Random";
    static constexpr std::string_view DownloadFlag = "Fetched";
    static constexpr std::string_view RepeatMode = "RepeatMode";
    static constexpr std::string_view PlaybackOption = "KeepDownloadedSongsLocal";
    static constexpr std::string_view DownloadLengthCap = "DownloadLengthCap";
  };

  // Where the password lives in the credential store.
  static constexpr std::string_view kPasswordService = "melodeck";
  static constexpr std::string_view kPasswordAccount = "account-password";
};

}  // namespace Melodeck
