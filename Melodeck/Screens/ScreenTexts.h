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
inline constexpr std::string_view PlaylistsTabImage = "tab-playlists.png";
inline constexpr std::string_view ArtistsTabImage = "tab-artists.png";
inline constexpr std::string_view SongsTabImage = "tab-songs.png";
inline constexpr std::string_view AlbumsTabImage = "tab-albums.png";
inline constexpr std::string_view GenresTabImage = "tab-genres.png";

// The text-field alert's buttons: cancel (six characters), confirm (two).
inline constexpr std::string_view AlertCancel = "Cancel";
inline constexpr std::string_view AlertConfirm = "OK";

// The album art shown for a song whose art cannot be had (the player, the
// album cells and the song lists).
inline constexpr std::string_view DefaultAlbumArtImage = "default-album-art.png";

// The picture behind the loading screen's spinner.
inline constexpr std::string_view LoadingImage = "loading-screen.png";

}  // namespace Melodeck::ScreenTexts
