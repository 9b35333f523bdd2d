// The readers of outside input in tools/music-service: form bodies and
// queries (and the request log's masking of them), Range headers,
// continuation tokens, fault switches, and the JSON writer's escaping.
// The first byte picks the reader; the rest is its input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Melodeck/Service/ServiceProtocol.h"
#include "fuzz/IsValidUtf8.h"
#include "tools/music-service/ByteRange.h"
#include "tools/music-service/ContinuationToken.h"
#include "tools/music-service/FaultSpec.h"
#include "tools/music-service/FormCodec.h"
#include "tools/music-service/JsonWriter.h"
#include "tools/music-service/RequestLog.h"

using namespace LocalService;
namespace P = Melodeck::Protocol;

namespace {

// A secret-looking value that the input does not hold, as it stands or
// percent-decoded.
std::string SecretAbsentFrom(std::string_view input) {
  const std::string decoded = PercentDecode(input, true) + " " + PercentDecode(input, false);
  std::string secret = "k3pt0ut";
  while (input.find(secret) != std::string_view::npos || decoded.find(secret) != std::string::npos) secret += 'q';
  return secret;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: {
      // Secrets follow the input in the query, the form and the cookie; none
      // of them may reach the log, whatever the input around them holds.
      const std::string secret = SecretAbsentFrom(input);
      const std::string query = std::string(input) + "&" + std::string(P::SessionCookieName) + "=" + secret;
      const std::string form = std::string(input) + "&" + std::string(P::PasswordField) + "=" + secret;
      RequestLog log(4);
      const auto seq = log.Record("POST", "/library/songs", "/library/songs?" + query,
                                  {{"Cookie", "sid=" + secret + "; " + std::string(input)}, {"X-Control-Token", secret}});
      log.Complete(seq, "application/x-www-form-urlencoded", form, 200);
      const auto entries = nlohmann::json::parse(log.ToJson(0), nullptr, false);
      if (entries.is_discarded() || entries.size() != 1) __builtin_trap();
      // Every field of a secret's name is masked, the input's own included,
      // and the secret is in no value; header values are masked whole or by
      // cookie value.
      const auto masked = [&](const nlohmann::json& pairs, std::string_view secretName) {
        for (const auto& pair : pairs) {
          if (pair.at(0) == secretName && pair.at(1) != "***") return false;
          if (pair.at(1).get<std::string>().find(secret) != std::string::npos) return false;
        }
        return true;
      };
      const auto& entry = entries.at(0);
      if (!masked(entry.at("query"), P::SessionCookieName) || !masked(entry.at("form"), P::PasswordField)) {
        __builtin_trap();
      }
      for (const auto& header : entry.at("headers")) {
        if (header.at(1).get<std::string>().find(secret) != std::string::npos) __builtin_trap();
      }
      break;
    }
    case 1: {
      const std::uint64_t fileSize = size > 3 ? (data[1] << 8 | data[2]) : 1000;
      const ByteRange range = ResolveByteRange(input, fileSize);
      if (range.Kind == ByteRange::Extent::Part && (range.First > range.Last || range.Last >= fileSize)) __builtin_trap();
      break;
    }
    case 2: {
      const auto cursor = DecodeContinuation(input, 7);
      if (cursor && EncodeContinuation(*cursor, 7) != input) __builtin_trap();
      break;
    }
    case 3:
      try {
        ParseFaultSpec(input);
      } catch (const FaultSpecError&) {
      }
      break;
    case 4: {
      JsonWriter writer;
      writer.BeginObject();
      writer.Member(input, input);
      writer.EndObject();
      // Text that is valid UTF-8 comes back as it went in.
      const auto parsed = nlohmann::json::parse(writer.Text(), nullptr, false);
      if (MelodeckFuzz::IsValidUtf8(input)) {
        if (parsed.is_discarded() || parsed.size() != 1 || parsed.begin().key() != input ||
            parsed.begin().value() != std::string(input)) {
          __builtin_trap();
        }
      }
      break;
    }
  }
  return 0;
}
