#pragma once
// The texts and image names the library screens show that are this
// program's own wording, in one place.

#include <string_view>

namespace Melodeck::ScreenTexts {

// The five tabs, in tab order: title and compiled-in image.
inline constexpr std::string_view PlaylistsTitle = "Playlists";
inline constexpr std::string_view ArtistsTitle = "Artists";
inline constexpr std::string_view SongsTitle = "Songs";
inline constexpr std::string_view AlbumsTitle = "Albums";
inline constexpr std::string_view GenresTitle = "Genres";
// The artist-albums row that opens every song of the artist.
inline constexpr std::string_view AllSongsTitle = "All songs";
inline constexpr std::string_view PlaylistsTabImage = "tab-playlists.png";
inline constexpr std::string_view ArtistsTabImage = "tab-artists.png";
inline constexpr std::string_view SongsTabImage = "tab-songs.png";
inline constexpr std::string_view AlbumsTabImage = "tab-albums.png";
inline constexpr std::string_view GenresTabImage = "tab-genres.png";

// The text-field alert's buttons: cancel (six characters), confirm (two).
inline constexpr std::string_view AlertCancel = "Cancel";
inline constexpr std::string_view AlertConfirm = "OK";

// The picture behind the loading screen's spinner.
inline constexpr std::string_view LoadingImage = "loading-screen.png";

// The list screens' navigation-bar pictures: the now-playing player and the
// settings screen.
inline constexpr std::string_view NowPlayingButtonImage = "bar-now-playing.png";
inline constexpr std::string_view SettingsButtonImage = "bar-settings.png";
// An album's picture while it has no art of its own (the album cells, the
// song lists and the player).
inline constexpr std::string_view DefaultAlbumImage = "album-default.png";
// A row marked as having no art (75 points).
inline constexpr std::string_view NoArtAlbumImage = "album-none.png";
// The search bar's placeholder.
inline constexpr std::string_view SearchPlaceholder = "Search";

// Every failure alert of the list screens: title and its one button.
inline constexpr std::string_view FailureTitle = "Melodeck";
inline constexpr std::string_view FailureButton = "OK";
// The alert when the music service's host cannot be reached: title and its
// one button (no message).
inline constexpr std::string_view NoConnectionTitle = "No connection to the music service";
inline constexpr std::string_view NoConnectionButton = "OK";
// The confirmation before a removal: title and the confirming button (the
// other is AlertCancel).
inline constexpr std::string_view RemoveTitle = "Remove";
inline constexpr std::string_view RemoveConfirm = "Remove";
// What each screen asks before removing, and says when an action failed.
inline constexpr std::string_view ConfirmRemoveArtist = "Remove all songs of this artist from your library?";
inline constexpr std::string_view ConfirmRemoveAlbum = "Remove all songs of this album from your library?";
inline constexpr std::string_view ConfirmRemovePlaylist = "Remove this playlist?";
inline constexpr std::string_view ConfirmRemoveSong = "Remove this song from your library?";
inline constexpr std::string_view ArtistAddFailed = "The artist's songs could not be added to the playlist.";
inline constexpr std::string_view AlbumAddFailed = "The album's songs could not be added to the playlist.";
inline constexpr std::string_view GenreAddFailed = "The genre's songs could not be added to the playlist.";
inline constexpr std::string_view SongAddFailed = "The song could not be added to the playlist.";
inline constexpr std::string_view NewPlaylistFailed = "The playlist could not be made.";
inline constexpr std::string_view ArtistRemoveFailed = "The artist's songs could not be removed.";
inline constexpr std::string_view AlbumRemoveFailed = "The album's songs could not be removed.";
inline constexpr std::string_view PlaylistRemoveFailed = "The playlist could not be removed.";
inline constexpr std::string_view SongRemoveFailed = "The song could not be removed.";
// The stored-account sign-in was refused (its message is the service's).
inline constexpr std::string_view SignInFailedTitle = "Sign-in failed";

// The song pop-up: its five buttons, the available-offline label (seven
// characters) and its two animations.
inline constexpr std::string_view PopUpPlay = "Play";
inline constexpr std::string_view PopUpPlayNext = "Play next";
inline constexpr std::string_view PopUpAddToPlaylist = "Add to playlist";
inline constexpr std::string_view PopUpNewPlaylist = "New playlist";
inline constexpr std::string_view PopUpRemove = "Remove";
inline constexpr std::string_view PopUpOffline = "Offline";
inline constexpr std::string_view PopUpFadeInAnimation = "PopUpFadeIn";
inline constexpr std::string_view PopUpFadeOutAnimation = "PopUpFadeOut";

// The sign-in and settings screens.
inline constexpr std::string_view AccountTitle = "Sign in";
inline constexpr std::string_view AccountSignInButton = "Sign in";
inline constexpr std::string_view SettingsTitle = "Settings";
inline constexpr std::string_view SettingsDoneButton = "Done";
inline constexpr std::string_view AccountBackgroundImage = "account-background.png";
inline constexpr std::string_view EmailPlaceholder = "Account (e-mail address)";
inline constexpr std::string_view PasswordPlaceholder = "Password";
inline constexpr std::string_view PlaybackOptionLabel = "Keep songs offline";
inline constexpr std::string_view SigningInHud = "Signing in";
inline constexpr std::string_view MissingFieldsTitle = "Sign in";
inline constexpr std::string_view MissingFieldsMessage = "Please enter both your account name and your password.";
inline constexpr std::string_view SignInErrorTitle = "Sign-in failed";
// A sign-in that failed without a message of the service's.
inline constexpr std::string_view SignInFailedMessage = "The sign-in did not succeed.";
// An error text that begins with this (25 characters) is shown as this alone:
// the rest names addresses and transport details.
inline constexpr std::string_view ServiceUnreachableMessage = "Cannot reach the service.";
// The service's second sign-in step: the alert's title (it has no message:
// the field sits right under the title).
inline constexpr std::string_view ChallengeTitle = "Verification code";

// Console lines (a fixed text, then a value).
inline constexpr std::string_view LogStoredSignInFailed = "Sign-in with the stored account failed: ";
inline constexpr std::string_view LogStoredAccountWithoutPassword =
    "The stored account has no stored password: not signing in; the sign-in screen asks for it";
inline constexpr std::string_view LogCacheLoadFailed = "Loading the library caches failed: ";
inline constexpr std::string_view LogRefreshFailed = "Library refresh failed: ";
inline constexpr std::string_view LogSearchWaiting = "Search waiting, seconds since the last key: ";
inline constexpr std::string_view LogSearchRunning = "Filtering, search text bytes: ";
inline constexpr std::string_view LogSearchFailed = "Search failed: ";
inline constexpr std::string_view LogPopUpAnchor = "Pop-up: ";
inline constexpr std::string_view LogRemoteEvent = "Remote control event, subtype: ";
inline constexpr std::string_view LogOfflineSwitchFailed = "Offline switch failed: ";
inline constexpr std::string_view LogOfflineDeleteFailed = "Deleting an offline copy failed: ";
inline constexpr std::string_view LogSignInFailed = "Sign-in failed: ";
inline constexpr std::string_view LogSignInSucceeded = "Signed in as: ";
inline constexpr std::string_view LogAccountNotRestored = "The old account's state could not be put back: ";
inline constexpr std::string_view LogDownloadsNotResumed = "The download worker could not start again: ";

}  // namespace Melodeck::ScreenTexts
