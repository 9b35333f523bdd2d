#pragma once
// The artist, album and genre rows a library import links its songs to:
// found in the database or made there, and remembered for the rest of one
// batch so a page of songs by the same artists costs one lookup per artist.
//
// What is remembered is valid only while the batch's monitor is held (others
// may change the tables in between): Clear() at the start of every batch.
// Every row made or changed is recorded in the batch's writes.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Melodeck {

class ImportBatch;

class ImportLookups {
 public:
  void Clear() noexcept;

  // The artist whose NameKey is `key`, made with `name` when there is none.
  std::int32_t ArtistId(ImportBatch& batch, const std::string& key, const std::string& name);
  // The genre named `name`, made when there is none; 0 (no row) for "".
  std::int32_t GenreId(ImportBatch& batch, const std::string& name);
  // The album of `title` by the album artist `artistId` (made, with
  // `artistName`, when there is none), its art address set to `artUrl`.
  std::int32_t AlbumId(ImportBatch& batch, const std::string& title, std::int32_t artistId,
                       const std::string& artistName, const std::string& artUrl);

 private:
  struct AlbumKey {
    std::string Title;
    std::int32_t ArtistId;
    bool operator==(const AlbumKey&) const = default;
  };
  struct AlbumKeyHash {
    std::size_t operator()(const AlbumKey& key) const noexcept {
      return std::hash<std::string>()(key.Title) ^ (static_cast<std::size_t>(key.ArtistId) * 0x9E3779B97F4A7C15ULL);
    }
  };
  struct KnownAlbum {
    std::int32_t Id;
    std::string ArtUrl;
  };

  std::unordered_map<std::string, std::int32_t> artists_;
  std::unordered_map<std::string, std::int32_t> genres_;
  std::unordered_map<AlbumKey, KnownAlbum, AlbumKeyHash> albums_;
};

}  // namespace Melodeck
