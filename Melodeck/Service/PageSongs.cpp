/*
 * Stores a page's song objects as one byte string and reads them back as PageSong values. The
 * writing methods append a tag byte per member: kind in the high nibble, slot in the low one. A
 * text is followed by its length in 7-bit groups and its bytes; an integer by four raw bytes.
 * EndSong adds the title's section key and an end marker. Between a title text and EndSong,
 * titleAt_ and titleLength_ locate that title, so the key is worked out while writing.
 * Cursor::Next collects a song's records into slots, the last record per slot counting, then
 * applies the protocol's type checks and fallbacks.
 */
#include "Melodeck/Service/PageSongs.h"

#include <array>
#include <cstring>

#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Melodeck/Service/TrimWhiteSpace.h"

namespace Melodeck {
namespace {

namespace P = Protocol;

// In field order.
constexpr std::array<std::string_view, kPageSongFields> kFieldNames{
    P::IdMember,     P::TitleMember,  P::ArtistMember,      P::ArtistKeyMember,      P::GenreMember,
    P::AlbumMember,  P::ArtUrlMember, P::AlbumArtistMember, P::AlbumArtistKeyMember, P::TrackMember,
    P::DurationMember, P::PlayCountMember, P::RatingMember};

// A record's tag: the kind in the high nibble, the slot in the low one (a
// field's slot is its number; the title's section key has the one after).
enum Kind : std::uint8_t { kText = 0, kInteger = 1, kNull = 2, kWrong = 3 };
// Slot 13 for the section key, so all 14 slots fit the 4-bit low nibble.
constexpr std::uint8_t kTitleSectionKeySlot = kPageSongFields;
constexpr std::size_t kSlots = kPageSongFields + 1;
// Markers use kind nibble 15, which no Kind has, so they can never be mistaken for a member's tag.
constexpr std::uint8_t kEndOfSong = 0xF0;
constexpr std::uint8_t kNotAnObject = 0xF1;
constexpr std::size_t kNoTitle = std::string::npos;

// What a song's records say of one field, the last record counting.
struct Slot {
  // Defaults to kNull, so a field a song gave no record for reads as absent.
  Kind kind = kNull;
  std::string_view text;
  std::int32_t value = 0;
};

[[noreturn]] void BadRecords() {
  throw MusicServiceError(MusicServiceError::Kind::BadReply, "library song records are damaged");
}

}  // namespace

std::optional<PageSongField> PageSongFieldNamed(std::string_view name) noexcept {
  for (std::size_t field = 0; field < kFieldNames.size(); ++field) {
    if (kFieldNames[field] == name) return static_cast<PageSongField>(field);
  }
  return std::nullopt;
}

void PageSongs::AppendTag(std::uint8_t slot, std::uint8_t kind) {
  // For example, an integer (kind 1) for Track (slot 9) gives the tag 0x19.
  records_.push_back(static_cast<char>((kind << 4) | slot));
}

void PageSongs::Tag(PageSongField field, std::uint8_t kind) {
  // A null, integer or wrong-typed title record forgets an earlier title text, so the last title
  // record decides whether EndSong writes a key.
  if (field == PageSongField::Title) titleAt_ = kNoTitle;
  AppendTag(static_cast<std::uint8_t>(field), kind);
}

void PageSongs::Text(PageSongField field, std::string_view text) {
  AppendText(static_cast<std::uint8_t>(field), text);
  if (field == PageSongField::Title) {
    // An offset rather than a pointer, since later appends may reallocate records_.
    titleAt_ = records_.size() - text.size();
    titleLength_ = text.size();
  }
}

void PageSongs::AppendText(std::uint8_t slot, std::string_view text) {
  AppendTag(slot, kText);
  // The length in 7-bit groups, lowest first.
  for (std::size_t length = text.size();; length >>= 7) {
    const auto group = static_cast<std::uint8_t>(length & 0x7F);
    if (length < 0x80) {
      records_.push_back(static_cast<char>(group));
      break;
    }
    records_.push_back(static_cast<char>(group | 0x80));
  }
  records_.append(text);
}

void PageSongs::Integer(PageSongField field, std::int32_t value) {
  Tag(field, kInteger);
  // Host byte order; Next copies the bytes back the same way.
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  records_.append(bytes, sizeof bytes);
}

void PageSongs::Null(PageSongField field) { Tag(field, kNull); }

void PageSongs::WrongType(PageSongField field) { Tag(field, kWrong); }

void PageSongs::EndSong() {
  if (titleAt_ != kNoTitle) {
    // The key of the title as the reader gives it: trimmed, the placeholder
    // when blank.
    const std::string_view title = TrimWhiteSpace(std::string_view(records_).substr(titleAt_, titleLength_));
    // Written after every member record of the song, so Next finds it in slot 13.
    AppendText(kTitleSectionKeySlot, AppState::SectionKeyOf(title.empty() ? ServiceTexts::PlaceholderTitle : title));
    titleAt_ = kNoTitle;
  }
  records_.push_back(static_cast<char>(kEndOfSong));
  ++count_;
}

void PageSongs::NotAnObject() {
  records_.push_back(static_cast<char>(kNotAnObject));
  ++count_;
  // Once set, Ended reports the list as finished, and the element still counts in Count.
  ended_ = true;
  titleAt_ = kNoTitle;
}

void PageSongs::Clear() noexcept {
  records_.clear();
  count_ = 0;
  ended_ = false;
  titleAt_ = kNoTitle;
}

bool PageSongs::Cursor::Next(PageSong& song) {
  // Returns false only when at_ sits exactly at the end; a song cut short throws instead.
  if (at_ == records_.size()) return false;
  // Fresh for each call, so no member of the previous song leaks into this one.
  std::array<Slot, kSlots> slots;
  std::size_t at = at_;
  const auto byte = [&]() -> std::uint8_t {
    // Running out before an end marker means the records are damaged.
    if (at == records_.size()) BadRecords();
    return static_cast<std::uint8_t>(records_[at++]);
  };
  for (;;) {
    const std::uint8_t tag = byte();
    // Thrown before at_ moves, so every later call reaches this marker and throws again.
    if (tag == kNotAnObject) {
      throw MusicServiceError(MusicServiceError::Kind::BadReply, "library song is not a JSON object");
    }
    if (tag == kEndOfSong) break;
    const std::size_t slotNumber = tag & 0x0F;
    // Tags for slots 14 and 15 can be encoded in the nibble but name no slot.
    if (slotNumber >= kSlots) BadRecords();
    Slot& slot = slots[slotNumber];
    slot.kind = static_cast<Kind>(tag >> 4);
    if (slot.kind == kText) {
      std::size_t length = 0;
      // Reverses AppendText's encoding: 0xAC then 0x02 gives 44 | (2 << 7) = 300.
      for (int shift = 0;; shift += 7) {
        const std::uint8_t group = byte();
        length |= static_cast<std::size_t>(group & 0x7F) << shift;
        if (!(group & 0x80)) break;
      }
      // Compared against what remains rather than summing at + length, which could overflow.
      if (length > records_.size() - at) BadRecords();
      slot.text = records_.substr(at, length);
      at += length;
    } else if (slot.kind == kInteger) {
      if (records_.size() - at < sizeof slot.value) BadRecords();
      std::memcpy(&slot.value, records_.data() + at, sizeof slot.value);
      at += sizeof slot.value;
    }
  }
  // Advanced only after a whole song is read.
  at_ = at;

  // Read in the order the protocol's rules name the members: the first one
  // of another type fails the song; a song without an identifier is skipped
  // before its other members are looked at.
  const auto text = [&](PageSongField field) -> std::optional<std::string_view> {
    const Slot& slot = slots[static_cast<std::size_t>(field)];
    // A text field fails on an integer record too, as integers would not fit the string.
    if (slot.kind == kWrong || slot.kind == kInteger) {
      throw MusicServiceError(MusicServiceError::Kind::BadReply, "reply member \"" +
                                                                     std::string(kFieldNames[static_cast<std::size_t>(field)]) +
                                                                     "\" is not a text");
    }
    if (slot.kind == kNull) return std::nullopt;
    return slot.text;
  };
  const auto integer = [&](PageSongField field) -> std::optional<std::int32_t> {
    const Slot& slot = slots[static_cast<std::size_t>(field)];
    if (slot.kind == kWrong || slot.kind == kText) {
      throw MusicServiceError(MusicServiceError::Kind::BadReply,
                              "reply member \"" + std::string(kFieldNames[static_cast<std::size_t>(field)]) +
                                  "\" is not a 32-bit integer");
    }
    if (slot.kind == kNull) return std::nullopt;
    return slot.value;
  };
  using F = PageSongField;
  // Every member is written anew, so the strings of the song read before
  // keep their room for this one.
  const auto set = [](std::string& to, std::optional<std::string_view> from) {
    // An absent member becomes the empty string.
    const std::string_view value = from.value_or(std::string_view());
    // assign reuses the string's existing capacity.
    to.assign(value.data(), value.size());
  };
  const auto setTrimmed = [&](std::string& to, std::optional<std::string_view> from) {
    set(to, TrimWhiteSpace(from.value_or(std::string_view())));
  };
  set(song.Id, text(F::Id));
  // The title is checked before the identifier, so a wrong-typed title fails even a song that is
  // then skipped.
  const std::optional<std::string_view> title = text(F::Title);
  if (title) {
    if (!song.Title) song.Title.emplace();
    set(*song.Title, title);
  } else {
    song.Title.reset();
  }
  // A skipped song still has every member reset, so the caller never sees the previous song's
  // values.
  if (song.Id.empty()) {
    song.TitleSectionKey.clear();
    for (std::string* member : {&song.ArtistName, &song.ArtistKey, &song.GenreName, &song.AlbumTitle, &song.ArtUrl,
                                &song.AlbumArtistName, &song.AlbumArtistKey}) {
      member->clear();
    }
    song.Track = song.DurationMs = song.PlayCount = song.Rating = std::nullopt;
    return true;
  }
  setTrimmed(song.ArtistName, text(F::Artist));
  setTrimmed(song.ArtistKey, text(F::ArtistKey));
  setTrimmed(song.GenreName, text(F::Genre));
  setTrimmed(song.AlbumTitle, text(F::Album));
  set(song.ArtUrl, text(F::ArtUrl));
  set(song.AlbumArtistName, text(F::AlbumArtist));
  set(song.AlbumArtistKey, text(F::AlbumArtistKey));
  song.Track = integer(F::Track);
  song.DurationMs = integer(F::DurationMs);
  song.PlayCount = integer(F::PlayCount);
  song.Rating = integer(F::Rating);

  // With no album artist name, both the name and the key come from the artist.
  if (song.AlbumArtistName.empty()) {
    song.AlbumArtistKey = song.ArtistKey;
    song.AlbumArtistName = song.ArtistName;
  }
  // A missing album title takes the artist name and also sets the album artist key to the artist
  // key, whatever the album artist was.
  if (song.AlbumTitle.empty()) {
    song.AlbumTitle = song.ArtistName;
    song.AlbumArtistKey = song.ArtistKey;
  }
  // Trimmed here, after the fallbacks above, which do not read the title.
  if (title) {
    setTrimmed(*song.Title, title);
    if (song.Title->empty()) set(*song.Title, ServiceTexts::PlaceholderTitle);
    const Slot& key = slots[kTitleSectionKeySlot];
    // EndSong writes a key whenever the last title record is a text, so its absence means damaged
    // records.
    if (key.kind != kText) BadRecords();
    set(song.TitleSectionKey, key.text);
  } else {
    song.TitleSectionKey.clear();
  }
  return true;
}

}  // namespace Melodeck
