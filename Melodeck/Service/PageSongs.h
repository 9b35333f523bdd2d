#pragma once
// The song objects of one library page, kept compactly until they are
// imported, and read back one at a time as PageSong.
//
// Each member a song object gives is kept as one tag byte, then its length
// and bytes (a text) or four bytes (an integer), and a song with a title also
// keeps its title's section key, worked out as the song ends so that the
// thread that imports the songs need not: a page's songs never cost more
// than the page's text, whatever it holds. The page's reader writes the
// songs in order (the member events of one song, then EndSong); the import
// reads them back with a Cursor, which applies the page's rules for missing
// album artists, album titles and titles, and raises the error of an
// element that could not be read where that element stands. One thread
// writes, then any one thread reads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Melodeck {

// One song object of a page, with the page's rules for missing album
// artists and album titles already applied.
struct PageSong {
  std::string Id;                    // "" for a song the import skips
  std::optional<std::string> Title;  // trimmed, the placeholder when blank; none when the page has none
  std::string TitleSectionKey;       // the section key of Title, when there is one
  std::string ArtistName;            // trimmed
  std::string ArtistKey;             // trimmed
  std::string GenreName;             // trimmed
  std::string AlbumTitle;            // trimmed; the artist name when the page has none
  std::string ArtUrl;
  std::string AlbumArtistName;       // the artist's when the page has none
  std::string AlbumArtistKey;
  std::optional<std::int32_t> Track;  // the place on its album
  std::optional<std::int32_t> DurationMs;
  std::optional<std::int32_t> PlayCount;
  std::optional<std::int32_t> Rating;
};

// The members of a song object the import reads; the texts come first.
enum class PageSongField : std::uint8_t {
  Id, Title, Artist, ArtistKey, Genre, Album, ArtUrl, AlbumArtist, AlbumArtistKey,  // texts
  Track, DurationMs, PlayCount, Rating,                                               // integers
};
inline constexpr std::size_t kPageSongFields = 13;
inline constexpr bool IsTextField(PageSongField field) noexcept { return field < PageSongField::Track; }
// The field of the member named `name`; none for a member the import does
// not read.
std::optional<PageSongField> PageSongFieldNamed(std::string_view name) noexcept;

class PageSongs {
 public:
  // Writing. The member events of one song object (a later one for the same
  // field replaces an earlier one, as the last of repeated names counts),
  // then EndSong.
  void Text(PageSongField field, std::string_view text);
  void Integer(PageSongField field, std::int32_t value);
  // A null member: read as absent.
  void Null(PageSongField field);
  // A member of another type than the protocol gives it (for an integer
  // field also a fraction or a number beyond 32 bits).
  void WrongType(PageSongField field);
  void EndSong();
  // An element that is not an object: the list ends there, with its error.
  void NotAnObject();
  // Whether NotAnObject ended the list (nothing more may be written).
  bool Ended() const noexcept { return ended_; }
  // The elements written (songs and the one not an object).
  std::size_t Count() const noexcept { return count_; }
  void Clear() noexcept;
  // Room for `bytes` of records, so that writing a page's songs moves none
  // of them (memory is only taken as it is written).
  void Reserve(std::size_t bytes) { records_.reserve(bytes); }
  // Equal when the same songs were written alike.
  friend bool operator==(const PageSongs& a, const PageSongs& b) noexcept {
    return a.records_ == b.records_ && a.count_ == b.count_ && a.ended_ == b.ended_;
  }

  // Reading, in order.
  class Cursor {
   public:
    explicit Cursor(const PageSongs& songs) noexcept : records_(songs.records_) {}
    // Reads the next song into `song`; false after the last. Throws
    // MusicServiceError (BadReply) for an element that is not an object or a
    // member of another type than the protocol's (then at every later call).
    bool Next(PageSong& song);

   private:
    std::string_view records_;
    std::size_t at_ = 0;
  };

 private:
  void AppendTag(std::uint8_t slot, std::uint8_t kind);
  // A field's tag: the title's position is forgotten by any other record of it.
  void Tag(PageSongField field, std::uint8_t kind);
  void AppendText(std::uint8_t slot, std::string_view text);

  std::string records_;
  std::size_t count_ = 0;
  bool ended_ = false;
  // Where the last title text of the song being written stands in records_;
  // npos when its last title record is not a text, or it has none.
  std::size_t titleAt_ = std::string::npos;
  std::size_t titleLength_ = 0;
};

}  // namespace Melodeck
