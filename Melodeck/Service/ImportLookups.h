#pragma once
// The artist, album and genre rows a library import links its songs to:
// found in the database or made there, and remembered so a library of songs
// by the same artists costs one lookup per artist.
//
// What is remembered stays valid from one batch to the next only while
// nobody else writes the library: BeginBatch at the start of every batch
// keeps it when the database's write count is where it stood when this
// object last saw a batch of its own commit (Committed), and forgets it
// otherwise (another thread's write, or a batch that rolled back: its rows
// are gone, and its writes were counted). Every row made or changed is
// recorded in the batch's writes. Used by one import at a time, with the
// batch's monitor held.
//
// A table that was empty when the lookups (re)started is known whole from
// then on: every row in it was made through these lookups, so a name they
// do not hold is made without asking the table first (a first import makes
// every artist, album and genre).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Melodeck {

class ImportBatch;

class ImportLookups {
 public:
  // With `batch` just begun: forgets what is remembered unless nothing has
  // written the library since the last Committed.
  // Throws SQLite::SQLiteException.
  void BeginBatch(const ImportBatch& batch);
  // After `batch` committed: what it found and made is the library's. A
  // batch inside somebody else's transaction (which may still roll back)
  // keeps nothing for the next one.
  void Committed(const ImportBatch& batch) noexcept;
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

  // The tables whose every row is remembered.
  struct KnownWhole {
    bool Artists = false;
    bool Albums = false;
    bool Genres = false;
  };

  // The write count after the last batch of ours that committed, while
  // what is remembered is valid.
  std::optional<std::int64_t> validThrough_;
  KnownWhole knownWhole_;
  std::unordered_map<std::string, std::int32_t> artists_;
  std::unordered_map<std::string, std::int32_t> genres_;
  std::unordered_map<AlbumKey, KnownAlbum, AlbumKeyHash> albums_;
};

}  // namespace Melodeck
