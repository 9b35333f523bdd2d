#pragma once
// The service client's own texts: header values it sends, the texts of its
// alerts and errors, and its log lines. The texts the service and the client
// share are in ServiceProtocol.h.

#include <string_view>

namespace Melodeck::ServiceTexts {

// What GetStreamUrl returns when the service refuses a stream; the download
// worker compares with it.
inline constexpr std::string_view StreamFailure = "ERROR";

// The message of the error a refused sign-in raises (a screen compares it).
inline constexpr std::string_view SignInRefusedMessage = "The account name or password is not correct.";

// The title of a song the service lists without one.
inline constexpr std::string_view PlaceholderTitle = "Untitled";

// The continuation token a page loop starts with; the page requests read it
// as "no token". The service's tokens are letters and digits only, so it
// never equals one of them.
inline constexpr std::string_view InitialContinuationToken = "--";

// Header values.
inline constexpr std::string_view UserAgent = "Melodeck/0.1 (Linux; music library client)";
inline constexpr std::string_view FormContentType = "application/x-www-form-urlencoded;charset=utf-8";
inline constexpr std::string_view LibraryAccept = "application/json";
inline constexpr std::string_view PageAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr std::string_view AcceptLanguage = "en-US,en;q=0.8";

// Alerts: a title, a message and the one button.
inline constexpr std::string_view AlertButton = "OK";
inline constexpr std::string_view ConnectionAlertTitle = "No connection";
inline constexpr std::string_view ConnectionAlertMessage =
    "The music service cannot be reached. Check the network connection and try again.";
inline constexpr std::string_view NoReplyAlertTitle = "No reply";
inline constexpr std::string_view NoReplyAlertMessage = "The music service did not answer. Please try again later.";
inline constexpr std::string_view StreamRefusedAlertTitle = "Song not available";
inline constexpr std::string_view StreamRefusedAlertMessage = "The music service would not stream this song.";
inline constexpr std::string_view SessionEndedAlertTitle = "Signed out";
inline constexpr std::string_view SessionEndedAlertMessage =
    "Your session with the music service has ended. Sign in again in the settings to play songs.";
inline constexpr std::string_view RefreshFailedAlertTitle = "Not updated";
inline constexpr std::string_view RefreshFailedAlertMessage = "The library could not be brought up to date.";

// Log lines (a fixed text, then a value).
inline constexpr std::string_view LogLibraryRequest = "Service request: ";
inline constexpr std::string_view LogCookiesNotLoaded = "Cookie file not loaded: ";
inline constexpr std::string_view LogCookiesNotSaved = "Cookie file not saved: ";
inline constexpr std::string_view LogSignInWithStoredCookies = "Signing in with stored cookies: ";
inline constexpr std::string_view LogSessionRenewal = "The service ended the session; signing in again: ";
inline constexpr std::string_view LogSessionNotRenewed = "Signing in again failed: ";
inline constexpr std::string_view LogSignInReachability = "Signing in, internet connection: ";
inline constexpr std::string_view LogNoChallengePrompt = "Sign-in second step, no one to ask: ";
inline constexpr std::string_view LogSignInWaits = "Sign-in waits: ";

inline constexpr std::string_view LogSongWithoutId = "Library song without an identifier skipped: ";
inline constexpr std::string_view LogBatchNotRolledBack = "Library batch not rolled back: ";
inline constexpr std::string_view LogLibraryPage = "Library page: ";
inline constexpr std::string_view LogStatusFailed = "Library status not read: ";
inline constexpr std::string_view LogLibraryRefreshFailed = "Library refresh failed: ";
inline constexpr std::string_view LogPlaylistRefreshFailed = "Playlist refresh failed: ";
inline constexpr std::string_view LogRefreshCallbackFailed = "Refresh completion failed: ";
inline constexpr std::string_view LogRefreshNotStarted = "Refresh not started: ";

// Library edits: the progress box titles and the log lines of failed edits.
inline constexpr std::string_view RemoveSongTitle = "Removing song";
inline constexpr std::string_view RemoveSongsTitle = "Removing songs";
inline constexpr std::string_view RemovePlaylistTitle = "Removing playlist";
inline constexpr std::string_view AddToPlaylistTitle = "Adding to playlist";
inline constexpr std::string_view NewPlaylistTitle = "Creating playlist";
inline constexpr std::string_view LogRemovalFailed = "Removal failed: ";
inline constexpr std::string_view LogAdditionFailed = "Adding to playlist failed: ";
inline constexpr std::string_view LogNewPlaylistFailed = "New playlist failed: ";
inline constexpr std::string_view LogEditNotStarted = "Edit not started: ";

}  // namespace Melodeck::ServiceTexts
