#pragma once
// A JSON text parsed whole by simdjson's vectorised parser, then sent as the
// events of nlohmann-json's SAX interface, so that one reader of those events
// serves both parsers.
//
// The whole-text parse is several times faster than the streaming one, but
// refuses some texts the streaming parser reads (a leading byte order mark, an
// integer beyond 64 bits, nesting deeper than asked) and holds the text's
// parsed form while it is walked: a padded copy of the text, an index of its
// punctuation and a tape of its values (together about three times a text of
// songs; at most kMaxCostPerByte times the text beyond the copy and the
// decoded strings, else the text is not parsed at all). A caller reads what
// Parse refuses with the streaming parser, whose verdict on it stands.
//
// Events come in document order, the members of an object in the order the
// text gives them (repeated names each in their place), numbers as the
// streaming parser gives them: number_unsigned for an integer without a minus
// sign, number_integer for one with it (but "-0" comes as number_unsigned(0)),
// number_float for a fraction or an exponent. Strings and member names come
// as views into the parsed form, valid during their event. One tape belongs
// to one thread.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <simdjson.h>

namespace Foundation {

class JsonTape {
 public:
  // The most the index and the tape may cost, in bytes per byte of the text.
  static constexpr std::size_t kMaxCostPerByte = 3;

  // Parses `text`, nested at most `maxDepth` levels (the outermost array or
  // object counts one); false, with nothing held, for a text refused as
  // above. Throws only std::bad_alloc.
  bool Parse(std::string_view text, std::size_t maxDepth);

  // Sends the parsed value's events to `events` (whose members are those of
  // nlohmann-json's SAX interface, string and key taking std::string_view);
  // false as soon as one of them returns false. Exceptions pass through.
  template <typename Events>
  bool Send(Events& events) const {
    return SendElement(root_, events);
  }

 private:
  template <typename Events>
  static bool SendElement(simdjson::dom::element element, Events& events);

  simdjson::dom::parser parser_;
  simdjson::dom::element root_;
};

template <typename Events>
bool JsonTape::SendElement(simdjson::dom::element element, Events& events) {
  using Type = simdjson::dom::element_type;
  // The streaming parser knows no container's size when it opens.
  constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);
  switch (element.type()) {
    case Type::ARRAY: {
      if (!events.start_array(kUnknownSize)) return false;
      const simdjson::dom::array items = element.get_array().value_unsafe();
      for (const simdjson::dom::element item : items) {
        if (!SendElement(item, events)) return false;
      }
      return events.end_array();
    }
    case Type::OBJECT: {
      if (!events.start_object(kUnknownSize)) return false;
      const simdjson::dom::object members = element.get_object().value_unsafe();
      for (const simdjson::dom::key_value_pair member : members) {
        if (!events.key(member.key) || !SendElement(member.value, events)) return false;
      }
      return events.end_object();
    }
    case Type::INT64: {
      const std::int64_t value = element.get_int64().value_unsafe();
      return value < 0 ? events.number_integer(value) : events.number_unsigned(static_cast<std::uint64_t>(value));
    }
    case Type::UINT64: return events.number_unsigned(element.get_uint64().value_unsafe());
    case Type::DOUBLE: return events.number_float(element.get_double().value_unsafe(), std::string_view());
    case Type::STRING: return events.string(element.get_string().value_unsafe());
    case Type::BOOL: return events.boolean(element.get_bool().value_unsafe());
    case Type::NULL_VALUE: return events.null();
  }
  return false;
}

}  // namespace Foundation
