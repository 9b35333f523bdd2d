// The readers of outside input in tools/music-service: form bodies and
// queries (and the request log's masking of them), Range headers,
// continuation tokens, fault switches, and the JSON writer's escaping.
// The first byte picks the reader; the rest is its input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/music-service/ByteRange.h"
#include "tools/music-service/ContinuationToken.h"
#include "tools/music-service/FaultSpec.h"
#include "tools/music-service/FormCodec.h"
#include "tools/music-service/JsonWriter.h"
#include "tools/music-service/RequestLog.h"

using namespace LocalService;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: {
      RequestLog log(4);
      const auto seq = log.Record("POST", "/library/songs", "/library/songs?" + std::string(input),
                                  {{"Cookie", std::string(input)}, {"X-Control-Token", "t"}});
      log.Complete(seq, "application/x-www-form-urlencoded", input, 200);
      (void)nlohmann::json::parse(log.ToJson(0), nullptr, false);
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
      (void)nlohmann::json::parse(writer.Text(), nullptr, false);
      break;
    }
  }
  return 0;
}
