/*
 * Parses one fault switch: the text before the first ':' selects a row of Kinds, which gives the
 * kind and its default targets. Each comma-separated KEY=VALUE pair then sets one field, with a
 * repeated key overwriting the earlier one. Checks that need the whole switch run after the last
 * pair, so keys may come in any order. Every error is a FaultSpecError whose message quotes the
 * whole switch.
 */
#include "tools/music-service/FaultSpec.h"

#include <array>
#include <cmath>
#include <utility>

#include "tools/music-service/DecimalNumber.h"

namespace LocalService {
namespace {

// DefaultTargets apply when there is no on=; on= may name only requests within AllowedTargets.
struct KindInfo {
  std::string_view Name;
  FaultKind Kind;
  RequestKinds DefaultTargets;
  RequestKinds AllowedTargets;
};

constexpr RequestKinds Media = KindBit(RequestKind::Media);
constexpr RequestKinds Stream = KindBit(RequestKind::StreamAddress);
constexpr RequestKinds Page = KindBit(RequestKind::Page);

constexpr std::array<KindInfo, 10> Kinds{{
    {"refuse-stream", FaultKind::RefuseStream, Stream, Stream},
    {"cut-body", FaultKind::CutBody, Media, Media},
    {"stall", FaultKind::Stall, AllKinds, AllKinds},
    {"ignore-range", FaultKind::IgnoreRange, Media, Media},
    {"malformed-json", FaultKind::MalformedJson, Page, JsonKinds},
    {"wrong-type", FaultKind::WrongType, Page, JsonKinds},
    {"null-members", FaultKind::NullMembers, Page, JsonKinds},
    {"expire-session", FaultKind::ExpireSession, LibraryKinds, AllKinds},
    {"http-error", FaultKind::HttpError, AllKinds, AllKinds},
    {"slow", FaultKind::Slow, Media, AllKinds},
}};

// Fail("slow", "slow wants rate=BYTES") throws with the message: fault "slow": slow wants
// rate=BYTES.
[[noreturn]] void Fail(std::string_view spec, std::string_view problem) {
  throw FaultSpecError("fault \"" + std::string(spec) + "\": " + std::string(problem));
}

template <typename Number>
Number ParseUnsigned(std::string_view spec, std::string_view key, std::string_view text) {
  const auto value = WholeNumber<Number>(text);
  if (!value) Fail(spec, std::string(key) + " wants a whole number, not \"" + std::string(text) + "\"");
  return *value;
}

// Accepts digits with at most one point: "2.5" builds 2, then adds 5 * 0.1. "5." and ".5" pass;
// "", ".", "1.2.3" and "-1" fail.
double ParseSeconds(std::string_view spec, std::string_view text) {
  // from_chars for double is missing from some standard libraries; parse by hand:
  // digits, an optional point and digits.
  double value = 0;
  double scale = 0;
  bool anyDigit = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if (c == '.' && scale == 0) {
      scale = 0.1;
    } else {
      anyDigit = false;
      break;
    }
  }
  // isfinite catches a value that overflowed from a very long run of digits.
  if (!anyDigit || !std::isfinite(value) || value > 86400) Fail(spec, "seconds wants a number of seconds up to 86400");
  return value;
}

// "page+media" gives the OR of both kinds' bits; every name between '+' signs must be known to
// KindsByName.
RequestKinds ParseTargets(std::string_view spec, std::string_view text) {
  RequestKinds kinds = 0;
  while (true) {
    const std::size_t plus = text.find('+');
    const std::string_view name = text.substr(0, plus);
    const auto named = KindsByName(name);
    if (!named) Fail(spec, "no request kind named \"" + std::string(name) + "\"");
    kinds |= *named;
    if (plus == std::string_view::npos) break;
    text.remove_prefix(plus + 1);
  }
  return kinds;
}

}  // namespace

FaultSpec ParseFaultSpec(std::string_view text) {
  FaultSpec spec;
  spec.Text = std::string(text);
  const std::size_t colon = text.find(':');
  const std::string_view kindName = text.substr(0, colon);
  const KindInfo* info = nullptr;
  for (const auto& candidate : Kinds) {
    if (candidate.Name == kindName) info = &candidate;
  }
  if (!info) Fail(text, "no fault named \"" + std::string(kindName) + "\"");
  spec.Kind = info->Kind;
  spec.Targets = info->DefaultTargets;
  // expire-session defaults to firing once; a later count= overrides it, and count=0 makes it fire
  // every time.
  if (spec.Kind == FaultKind::ExpireSession) spec.Count = 1;

  bool hasRate = false;
  // A switch without ':' has no pairs and keeps every default.
  std::string_view rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view pair = rest.substr(0, comma);
    const std::size_t equals = pair.find('=');
    // Rejects a pair without '=' or with an empty key, such as an empty pair between ",," or "=5";
    // an empty value is left to each key's own check.
    if (equals == std::string_view::npos || equals == 0) Fail(text, "expected KEY=VALUE, got \"" + std::string(pair) + "\"");
    const std::string_view key = pair.substr(0, equals);
    const std::string_view value = pair.substr(equals + 1);
    if (key == "on") {
      // on= replaces the kind's default targets rather than adding to them.
      spec.Targets = ParseTargets(text, value);
    } else if (key == "song") {
      if (value.empty()) Fail(text, "song wants an identifier");
      spec.Song = std::string(value);
    } else if (key == "page") {
      spec.Page = ParseUnsigned<std::uint32_t>(text, key, value);
      if (spec.Page == 0) Fail(text, "pages are counted from 1");
    } else if (key == "after") {
      spec.After = ParseUnsigned<std::uint64_t>(text, key, value);
      spec.HasAfter = true;
    } else if (key == "seconds") {
      spec.Seconds = ParseSeconds(text, value);
    } else if (key == "code") {
      spec.Code = ParseUnsigned<int>(text, key, value);
      if (spec.Code < 400 || spec.Code > 599) Fail(text, "code wants an error status from 400 to 599");
    } else if (key == "rate") {
      spec.Rate = ParseUnsigned<std::uint64_t>(text, key, value);
      if (spec.Rate == 0) Fail(text, "rate wants bytes per second above 0");
      hasRate = true;
    } else if (key == "count") {
      spec.Count = ParseUnsigned<std::uint32_t>(text, key, value);
    } else if (key == "skip") {
      spec.Skip = ParseUnsigned<std::uint32_t>(text, key, value);
    } else {
      Fail(text, "unknown key \"" + std::string(key) + "\"");
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }

  // For example "cut-body:on=page" fails, as page is outside cut-body's media-only targets.
  if ((spec.Targets & ~info->AllowedTargets) != 0) Fail(text, "this fault does not apply to the requests named by on=");
  if (spec.Kind == FaultKind::CutBody && !spec.HasAfter) Fail(text, "cut-body wants after=BYTES");
  if (spec.Kind == FaultKind::Slow && !hasRate) Fail(text, "slow wants rate=BYTES");
  // "stall:after=100" fails because stall's default targets are all kinds;
  // "stall:on=media,after=100" passes.
  if (spec.Kind == FaultKind::Stall && spec.HasAfter && spec.Targets != Media) {
    Fail(text, "stall with after= applies to media only");
  }
  return spec;
}

}  // namespace LocalService
