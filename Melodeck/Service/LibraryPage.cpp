#include "Melodeck/Service/LibraryPage.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/ReplyMembers.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Foundation/JsonDocumentBuilder.h"
#include "Platform/Foundation/JsonTape.h"

namespace Melodeck {
namespace {

namespace P = Protocol;

// Levels of the page: the page object, the song array, a song object.
constexpr std::size_t kPageLevel = 1;
constexpr std::size_t kSongArrayLevel = 2;
constexpr std::size_t kSongLevel = 3;

[[noreturn]] void BadMember(std::string_view name, std::string_view expected) {
  throw MusicServiceError(MusicServiceError::Kind::BadReply,
                          "reply member \"" + std::string(name) + "\" is not " + std::string(expected));
}

// The events of one page, from either parser: nlohmann-json's streaming one
// drives them through its SAX interface, a JsonTape by the same members.
// Each event passes the gate first; then what it means depends on how deep
// it stands and on the member it is the value of. Values the import does not
// read (other members, the elements after one that is not an object,
// whatever nests in a song's member) are passed over; the update point's
// value is built on its own, its size bounded, and kept as its JSON text.
class PageReader {
 public:
  PageReader(LibraryPage& page, std::size_t replySize, const std::shared_ptr<Net::AbortSignal>& stop)
      : limits_(ReplyReadLimits(stop)), gate_(limits_), page_(page), replySize_(replySize) {}

  bool null() {
    if (!gate_.Step()) return false;
    Scalar(Value::Null, [&] { builder_.Null(); });
    return true;
  }
  bool boolean(bool value) {
    if (!gate_.Step()) return false;
    Scalar(Value::Other, [&] { builder_.Bool(value); });
    return true;
  }
  bool number_integer(std::int64_t value) {
    if (!gate_.Step()) return false;
    Integer(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max(),
            value, [&] { builder_.Integer(value); });
    return true;
  }
  bool number_unsigned(std::uint64_t value) {
    if (!gate_.Step()) return false;
    const bool fits = value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    Integer(fits, fits ? static_cast<std::int64_t>(value) : 0, [&] { builder_.Unsigned(value); });
    return true;
  }
  bool number_float(double value, std::string_view) {
    if (!gate_.Step()) return false;
    Scalar(Value::Other, [&] { builder_.Float(value); });
    return true;
  }
  bool string(std::string_view value) {
    if (!gate_.Text(value.size())) return false;
    if (building_) {
      Cost(value.size());
      BuildString(value);
      return true;
    }
    if (skipping_) return true;
    const std::size_t level = gate_.Depth();
    if (level == kPageLevel && member_ == Member::Continuation) {
      page_.NextToken.assign(value);
    } else if (level == kSongLevel && field_) {
      if (IsTextField(*field_)) {
        page_.Songs.Text(*field_, value);
      } else {
        page_.Songs.WrongType(*field_);
      }
    } else {
      Scalar(Value::Other, [&] { BuildString(value); });
    }
    return true;
  }
  bool binary(nlohmann::json::binary_t&) { return gate_.Fail(Foundation::JsonReadFailure::NotJson); }
  bool key(std::string_view name) {
    if (!gate_.Text(name.size())) return false;
    if (building_) {
      Cost(name.size());
      std::string text(name);
      builder_.Key(text);
    } else if (!skipping_) {
      if (gate_.Depth() == kPageLevel) {
        member_ = MemberNamed(name);
      } else if (gate_.Depth() == kSongLevel) {
        field_ = PageSongFieldNamed(name);
      }
    }
    return true;
  }
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return gate_.Fail(Foundation::JsonReadFailure::NotJson);
  }

  Foundation::JsonReadFailure Failure() const noexcept { return gate_.Failure(); }

 private:
  enum class Member { Other, UpdatePoint, Continuation, Items };
  enum class Value { Null, Other };

  static Member MemberNamed(std::string_view name) noexcept {
    if (name == P::ItemsMember) return Member::Items;
    if (name == P::ContinuationMember) return Member::Continuation;
    if (name == P::UpdatePointMember) return Member::UpdatePoint;
    return Member::Other;
  }

  void BuildString(std::string_view value) {
    std::string text(value);
    builder_.String(text);
  }

  // A value that is no container, a string only where it is no token or
  // song text; `build` adds it to the update point.
  template <typename Build>
  void Scalar(Value kind, Build build) {
    if (building_) {
      Cost(0);
      build();
      return;
    }
    if (skipping_) return;
    switch (gate_.Depth()) {
      case 0: throw MusicServiceError(MusicServiceError::Kind::BadReply, "library page is not a JSON object");
      case kPageLevel: PageMemberScalar(kind, build); break;
      case kSongArrayLevel:
        if (!page_.Songs.Ended()) page_.Songs.NotAnObject();
        break;
      case kSongLevel:
        if (!field_) break;
        if (kind == Value::Null) {
          page_.Songs.Null(*field_);
        } else {
          page_.Songs.WrongType(*field_);
        }
        break;
      default: break;
    }
  }

  template <typename Build>
  void PageMemberScalar(Value kind, Build build) {
    switch (member_) {
      case Member::UpdatePoint:
        if (kind == Value::Null) {
          page_.UpdatePoint.reset();
        } else {
          builder_ = Foundation::JsonDocumentBuilder();
          build();
          page_.UpdatePoint = builder_.Take().dump();
        }
        break;
      case Member::Continuation:
        if (kind != Value::Null) BadMember(P::ContinuationMember, "a text");
        page_.NextToken.clear();
        break;
      case Member::Items:
        if (kind != Value::Null) BadMember(P::ItemsMember, "an array");
        page_.HasSongArray = false;
        page_.Songs.Clear();
        break;
      case Member::Other: break;
    }
  }

  template <typename Build>
  void Integer(bool fits, std::int64_t value, Build build) {
    if (building_ || skipping_ || gate_.Depth() != kSongLevel || !field_) {
      Scalar(Value::Other, build);
    } else if (fits && !IsTextField(*field_)) {
      page_.Songs.Integer(*field_, static_cast<std::int32_t>(value));
    } else {
      page_.Songs.WrongType(*field_);
    }
  }

  bool Open(bool object) {
    if (!gate_.Open()) return false;
    const std::size_t level = gate_.Depth();  // this container's own level
    if (building_) {
      Cost(0);
      object ? builder_.StartObject() : builder_.StartArray();
      return true;
    }
    if (skipping_) return true;
    switch (level - 1) {
      case 0:
        if (!object) throw MusicServiceError(MusicServiceError::Kind::BadReply, "library page is not a JSON object");
        break;
      case kPageLevel:
        switch (member_) {
          case Member::UpdatePoint:
            building_ = level;
            updatePointCost_ = 0;
            builder_ = Foundation::JsonDocumentBuilder();
            object ? builder_.StartObject() : builder_.StartArray();
            break;
          case Member::Continuation: BadMember(P::ContinuationMember, "a text");
          case Member::Items:
            if (object) BadMember(P::ItemsMember, "an array");
            page_.HasSongArray = true;
            page_.Songs.Clear();
            page_.Songs.Reserve(replySize_);
            break;
          case Member::Other: skipping_ = level; break;
        }
        break;
      case kSongArrayLevel:
        if (object && !page_.Songs.Ended()) {
          field_.reset();
        } else {
          if (!page_.Songs.Ended()) page_.Songs.NotAnObject();
          skipping_ = level;
        }
        break;
      default:  // a song member's value, or deeper
        if (field_) page_.Songs.WrongType(*field_);
        skipping_ = level;
        break;
    }
    return true;
  }

  bool Close() {
    const std::size_t level = gate_.Depth();  // the closing container's level
    gate_.Close();
    if (building_) {
      builder_.End();
      if (level == building_) {
        building_ = 0;
        page_.UpdatePoint = builder_.Take().dump();
      }
    } else if (skipping_) {
      if (level == skipping_) skipping_ = 0;
    } else if (level == kSongLevel) {
      page_.Songs.EndSong();
    }
    return true;
  }

  // The update point is sent back with every request: its text is held to
  // the longest text a reply may hold (each value counts at least a byte).
  void Cost(std::size_t textLength) {
    updatePointCost_ += 1 + textLength;
    if (updatePointCost_ > kMaxReplyTextLength) {
      throw MusicServiceError(MusicServiceError::Kind::BadReply, "library page has an update point longer than " +
                                                                     std::to_string(kMaxReplyTextLength) + " bytes");
    }
  }

  const Foundation::JsonReadLimits limits_;
  Foundation::JsonReadGate gate_;
  LibraryPage& page_;
  const std::size_t replySize_;  // what the page's songs may cost at most
  Member member_ = Member::Other;          // the page member whose value comes next
  std::optional<PageSongField> field_;     // the song member whose value comes next
  std::size_t skipping_ = 0;               // the level of the container passed over; 0 for none
  std::size_t building_ = 0;               // the level of the update point's container; 0 for none
  std::size_t updatePointCost_ = 0;
  Foundation::JsonDocumentBuilder builder_;  // the update point, while building_
};

}  // namespace

LibraryPage LibraryPage::Parse(std::string_view reply, const std::shared_ptr<Net::AbortSignal>& stop) {
  {
    Foundation::JsonTape tape;
    // One level deeper than the reply limit, so that the gate decides on
    // depth as it does when the page is streamed.
    if (tape.Parse(reply, kMaxReplyDepth + 1)) {
      LibraryPage page;
      PageReader reader(page, reply.size(), stop);
      if (!tape.Send(reader) || reader.Failure() != Foundation::JsonReadFailure::None) {
        ThrowReplyReadFailure(reader.Failure(), "library page");
      }
      return page;
    }
  }
  return ParseStreaming(reply, stop);
}

LibraryPage LibraryPage::ParseStreaming(std::string_view reply, const std::shared_ptr<Net::AbortSignal>& stop) {
  LibraryPage page;
  PageReader reader(page, reply.size(), stop);
  if (!nlohmann::json::sax_parse(reply, &reader) || reader.Failure() != Foundation::JsonReadFailure::None) {
    ThrowReplyReadFailure(reader.Failure(), "library page");
  }
  return page;
}

}  // namespace Melodeck
