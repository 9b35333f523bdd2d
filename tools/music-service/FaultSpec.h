#pragma once
// One fault switch, as written on the command line (--fault SPEC) or posted to
// the control endpoint:
//
//     KIND[:KEY=VALUE[,KEY=VALUE...]]
//
// Kinds (and the requests they act on unless `on` says otherwise):
//   refuse-stream   the stream-address reply is a refusal            (stream)
//   cut-body        song bytes end, connection closed, once the file
//                   offset `after` is reached; a range that starts at
//                   or past it is not cut                             (media)
//   stall           no reply for `seconds` (0: until a fault is
//                   removed or the service stops); on media with
//                   `after`, the body stalls at that file offset      (any)
//   ignore-range    a range request gets 200 and the whole file       (media)
//   malformed-json  the JSON reply is cut in half                      (page)
//   wrong-type      JSON members of the wrong type                     (page)
//   null-members    JSON members set to null                           (page)
//   expire-session  every session ends just before the request is
//                   checked; fires once unless `count` says otherwise  (library)
//   http-error      the reply is an HTML error page with status `code`
//                   (default 500)                                      (any)
//   slow            the body is sent at `rate` bytes per second        (media)
//
// Keys: on=KIND[+KIND...] (signin-page, signin, challenge, token, status, page,
// playlists, stream, media, art, edit, library, any), song=ID (stream and
// media requests about that song only), page=N (only page N of a listing,
// 1-based), after=BYTES, seconds=S, code=N, rate=BYTES, count=N (fires at most
// N times; 0, the default, every time), skip=N (lets N matching requests
// through first).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/music-service/RequestKind.h"

namespace LocalService {

enum class FaultKind {
  RefuseStream,
  CutBody,
  Stall,
  IgnoreRange,
  MalformedJson,
  WrongType,
  NullMembers,
  ExpireSession,
  HttpError,
  Slow,
};

struct FaultSpec {
  FaultKind Kind = FaultKind::HttpError;
  RequestKinds Targets = 0;
  std::string Song;
  std::uint32_t Page = 0;
  std::uint64_t After = 0;
  bool HasAfter = false;
  double Seconds = 0;
  int Code = 500;
  std::uint64_t Rate = 0;
  std::uint32_t Count = 0;
  std::uint32_t Skip = 0;
  std::string Text;  // the switch as it was written
};

class FaultSpecError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Throws FaultSpecError with a message that names what is wrong.
FaultSpec ParseFaultSpec(std::string_view text);

}  // namespace LocalService
