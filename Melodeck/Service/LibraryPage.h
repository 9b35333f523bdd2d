#pragma once
// One library page's reply read by the protocol's type rules, before any of
// it is imported: the refresh reads the next page on its request thread
// while the database takes the one before.
//
// The reply is read event by event, in time linear in its size and within
// the reply limits (ReplyReadLimits): members the import does not read are
// passed over, and the songs are kept compactly (PageSongs), so a page read
// costs about its own size once more until it is imported. The events come
// from the reply parsed whole (Foundation::JsonTape), whose parsed form costs
// about three times the page more while it is read, at most five; a reply
// that parse refuses or that would cost more is streamed instead, to the
// same page or the same error.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Melodeck/Service/PageSongs.h"
#include "Platform/Net/AbortSignal.h"

namespace Melodeck {

struct LibraryPage {
  std::string NextToken;                   // "" after the last page
  std::optional<std::string> UpdatePoint;  // its JSON text; none when the page has none
  bool HasSongArray = false;
  // The elements of the song array, in order, up to the first that is not an
  // object (reading the songs back raises each element's error where it
  // stands: the import writes the songs before it as it would have).
  PageSongs Songs;

  // Reads `reply`. Throws MusicServiceError (BadReply) for a reply that is
  // not JSON, not an object, nested deeper than the reply limit, holding a
  // text longer than the limit (or an update point whose JSON text is), or
  // with page members of another type than the protocol's; and
  // Net::HttpException (Aborted) once `stop` (may be null) has fired.
  static LibraryPage Parse(std::string_view reply, const std::shared_ptr<Net::AbortSignal>& stop = nullptr);
  // The same read with the reply streamed whatever it holds: what Parse falls
  // back on, and gives the same page or the same error as.
  static LibraryPage ParseStreaming(std::string_view reply, const std::shared_ptr<Net::AbortSignal>& stop = nullptr);

  friend bool operator==(const LibraryPage&, const LibraryPage&) = default;
};

}  // namespace Melodeck
