// Streams and art: the stream-address request (let in by the session cookie),
// the song bytes (let in by the token of the stream address, with ranges) and
// album art (open to anyone, as on a content server).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tools/music-service/ArtRenderer.h"
#include "tools/music-service/ByteRange.h"
#include "tools/music-service/DecimalNumber.h"
#include "tools/music-service/LibraryJson.h"
#include "tools/music-service/Replies.h"
#include "tools/music-service/Routes.h"

namespace LocalService {
namespace {

namespace P = Melodeck::Protocol;
using Clock = std::chrono::steady_clock;

// The largest read per callback, which also bounds the buffer's size.
constexpr std::size_t MediaChunk = 64 * 1024;
constexpr int DefaultArtPixels = 300;

// Owns one raw descriptor and closes it in the destructor. It is held through a shared_ptr because
// the server copies the body functor, and the file must stay open until the last copy is gone.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const noexcept { return fd_; }

 private:
  int fd_;
};

// Sends a song's bytes from `first` on, acting on the faults that bend a body
// (cut, stall, pace). Called by the server for each piece it wants.
class MediaBody {
 public:
  MediaBody(std::shared_ptr<FileDescriptor> file, std::uint64_t first, FaultPlan plan, FaultBook& faults)
      : file_(std::move(file)), first_(first), plan_(std::move(plan)), faults_(faults) {
    // A cut at byte 1000 with a range starting at 1500 would otherwise end the body at once.
    // Dropping the cut serves that range in full.
    if (plan_.CutAt && *plan_.CutAt <= first_) plan_.CutAt.reset();  // a range past the cut is not cut
  }

  bool operator()(std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    // offset counts from the start of the body, so adding first_ gives the byte position in the
    // file.
    const std::uint64_t position = first_ + offset;
    if (plan_.CutAt && position >= *plan_.CutAt) return false;  // ends the body: the connection closes
    if (plan_.StallAt && !stalled_ && position >= *plan_.StallAt) {
      stalled_ = true;
      // stalled_ is set before waiting, so the stall happens once per body. A false result from
      // Stall ends the body.
      if (!faults_.Stall(plan_.StallAtSeconds, plan_.Generation)) return false;
    }
    std::size_t chunk = std::min(length, MediaChunk);
    // Chunks stop exactly at the cut or stall point, so the next call lands on it. For example, at
    // position 900 with a cut at 1000, at most 100 bytes go out.
    if (plan_.CutAt) chunk = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, *plan_.CutAt - position));
    if (plan_.StallAt && !stalled_) {
      chunk = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, *plan_.StallAt - position));
    }
    if (plan_.Rate > 0) {
      // Pacing sends at most a twentieth of the byte rate per call and waits until the time that
      // offset is due. For example, Rate 20000 gives 1000-byte chunks, and offset 5000 is due 0.25
      // s after start_.
      chunk = std::min<std::size_t>(chunk, std::max<std::uint64_t>(1, plan_.Rate / 20));
      const auto due = start_ + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(static_cast<double>(offset) / plan_.Rate));
      if (!faults_.Pause(due - Clock::now())) return false;
    }
    buffer_.resize(chunk);
    // pread reads at an explicit position, so each call is independent of the descriptor's file
    // offset.
    const ssize_t got = pread(file_->Get(), buffer_.data(), chunk, static_cast<off_t>(position));
    // A read of zero bytes or an error ends the body.
    if (got <= 0) return false;
    return sink.write(buffer_.data(), static_cast<std::size_t>(got));
  }

 private:
  std::shared_ptr<FileDescriptor> file_;
  std::uint64_t first_;
  FaultPlan plan_;
  FaultBook& faults_;
  bool stalled_ = false;
  Clock::time_point start_ = Clock::now();
  std::string buffer_;
};

// Builds a one-member JSON object. The two fault kinds replace the string with null, or with the
// string's length as a number.
std::string StreamReply(std::string_view member, std::string_view text, JsonFault fault) {
  JsonWriter json;
  json.BeginObject();
  json.Key(member);
  if (fault == JsonFault::NullMembers) {
    json.Null();
  } else if (fault == JsonFault::WrongType) {
    json.Int(static_cast<std::int64_t>(text.size()));
  } else {
    json.String(text);
  }
  json.EndObject();
  return json.Take();
}

void ServeStreamAddress(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const FormFields query = QueryFields(request);
  const std::string songId = FieldValue(query, "song").value_or("");
  const auto session = CookieValue(request, P::SessionCookieName);
  const auto accountName = session ? context.Sessions.SessionAccount(*session) : std::nullopt;
  const ServiceAccount* account = accountName ? FindAccount(context.Accounts, *accountName) : nullptr;
  if (account) NameRequestAccount(context, account->Name);
  // The fault is taken by song id before the session check, so a fault can answer even a request
  // with no valid session.
  const FaultPlan plan = context.Faults.Take(RequestKind::StreamAddress, songId, 0);
  if (!ApplyFaultsBeforeReply(context, plan, response)) return;
  // Checked again: a fault may have ended the sessions.
  if (!account || !context.Sessions.SessionAccount(*session)) {
    SendErrorPage(response, 401, "Your session has ended. Sign in again to continue.");
    return;
  }
  // Only a song present in the account's own library gets an address. An unknown id gets the
  // unavailable mark in a normal JSON body rather than an HTTP error.
  const bool known = account->Library->Read(
      [&](const LibraryData& library) { return library.FindPresentSong(songId) != nullptr; });
  std::string body;
  if (!known) {
    body = StreamReply(P::ErrorMember, P::StreamUnavailableMark, JsonFault::None);
  } else if (plan.RefuseStream) {
    body = StreamReply(P::ErrorMember, P::StreamRefusedMark, JsonFault::None);
  } else {
    // The address carries a new media token bound to this account and song. The media route later
    // checks it against the id in the path.
    const std::string address = "http://" + context.Origin.HostAndPort + std::string(P::MediaPathPrefix) +
                                PercentEncode(songId) + ".mp3?" + std::string(P::MediaTokenParameter) + "=" +
                                context.Sessions.IssueMediaToken(account->Name, songId);
    body = StreamReply(P::StreamUrlMember, address, plan.Json);
  }
  // The malformed-JSON fault truncates the finished body, after the media token has already been
  // issued.
  if (plan.Json == JsonFault::Malformed) body = Truncated(std::move(body));
  SendBody(context, response, std::move(body), JsonType, plan.Rate);
}

void ServeMedia(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const std::string pathSong = request.matches[1];
  const auto token = FieldValue(QueryFields(request), P::MediaTokenParameter);
  const auto grant = token ? context.Sessions.MediaSong(*token) : std::nullopt;
  const ServiceAccount* account = grant ? FindAccount(context.Accounts, grant->Account) : nullptr;
  if (account) NameRequestAccount(context, account->Name);
  const FaultPlan plan = context.Faults.Take(RequestKind::Media, pathSong, 0);
  if (!ApplyFaultsBeforeReply(context, plan, response)) return;
  // Checked again: a fault may have ended the tokens.
  if (!account || grant->Song != pathSong || !context.Sessions.MediaSong(*token)) {
    SendErrorPage(response, 401, "This stream address is not valid. Ask for a new one.");
    return;
  }
  const auto fileIndex = account->Library->Read([&](const LibraryData& library) -> std::optional<std::uint32_t> {
    const SongRecord* song = library.FindPresentSong(pathSong);
    return song ? std::optional(song->File) : std::nullopt;
  });
  if (!fileIndex) {
    SendErrorPage(response, 404, "No such song.");
    return;
  }
  const SongFile file = context.Files.File(*fileIndex);
  // O_CLOEXEC keeps the descriptor from being inherited by child processes.
  auto descriptor = std::make_shared<FileDescriptor>(open(file.Path.c_str(), O_RDONLY | O_CLOEXEC));
  if (descriptor->Get() < 0) {
    SendErrorPage(response, 500, "The song's file cannot be read.");
    return;
  }

  // The server would apply the Range header on its own; this handler answers
  // ranges itself (faults bend them), so it clears the server's parsed copy.
  // The Request object is not const; handlers only receive it as const.
  const std::string rangeHeader = request.get_header_value("Range");
  const_cast<httplib::Request&>(request).ranges.clear();

  ByteRange range = ResolveByteRange(rangeHeader, file.Size);
  // The ignore-range fault answers 200 with the whole file even when a range was asked for.
  if (plan.IgnoreRange) range = ByteRange{};
  response.set_header("Accept-Ranges", "bytes");
  if (range.Kind == ByteRange::Extent::Unsatisfiable) {
    response.status = 416;
    response.set_header("Content-Range", "bytes */" + std::to_string(file.Size));
    return;
  }
  std::uint64_t first = 0;
  std::uint64_t length = file.Size;
  response.status = 200;
  if (range.Kind == ByteRange::Extent::Part) {
    first = range.First;
    length = range.Length();
    response.status = 206;
    // For example, a 1000-byte file with First 100 and Last 199 sends "Content-Range: bytes
    // 100-199/1000", and the body starts at byte 100.
    response.set_header("Content-Range", "bytes " + std::to_string(range.First) + "-" + std::to_string(range.Last) +
                                             "/" + std::to_string(file.Size));
  }
  // The declared length must match the bytes MediaBody writes. MediaBody ends the body early only
  // for cuts, stalls or failed reads.
  response.set_content_provider(static_cast<std::size_t>(length), "audio/mpeg",
                                MediaBody(std::move(descriptor), first, plan, context.Faults));
}

void ServeArt(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const std::string key = request.matches[1];
  const std::string sizeText = request.matches[2];
  const FaultPlan plan = context.Faults.Take(RequestKind::Art, {}, 0);
  if (!ApplyFaultsBeforeReply(context, plan, response)) return;
  int pixels = DefaultArtPixels;
  if (!sizeText.empty()) {
    const auto asked = WholeNumber<int>(sizeText);
    // An empty size group uses the default of 300. A value that does not parse, or lies outside 1
    // to ArtMaxPixels, is refused.
    if (!asked || *asked < 1 || *asked > P::ArtMaxPixels) {
      SendErrorPage(response, 400, "Art is served from 1 to " + std::to_string(P::ArtMaxPixels) + " pixels.");
      return;
    }
    pixels = *asked;
  }
  // A key is served when any account's library has an album with that key. Libraries are read one
  // at a time until one matches.
  const bool known = std::any_of(context.Accounts.begin(), context.Accounts.end(), [&](const ServiceAccount& account) {
    return account.Library->Read(
        [&](const LibraryData& library) { return library.FindAlbumByArtKey(key) != nullptr; });
  });
  if (!known) {
    SendErrorPage(response, 404, "No such picture.");
    return;
  }
  response.set_header("Cache-Control", "public, max-age=86400");
  SendBody(context, response, RenderAlbumArt(key, pixels), "image/png", plan.Rate);
}

}  // namespace

void AddStreamRoutes(httplib::Server& server, ServiceContext& context) {
  std::string_view streamPath = P::StreamAddressPath;
  // The protocol's stream path may carry a query, so the route is registered on the part before
  // '?'.
  streamPath = streamPath.substr(0, streamPath.find('?'));
  server.Get(std::string(streamPath), [&context](const httplib::Request& request, httplib::Response& response) {
    ServeStreamAddress(context, request, response);
  });
  // The captured group is the song id as it appears in the path. ServeMedia compares it with the
  // token's song.
  server.Get(std::string(P::MediaPathPrefix) + "(.+)\\.mp3",
             [&context](const httplib::Request& request, httplib::Response& response) {
               ServeMedia(context, request, response);
             });
  // Group 1 is the art key and group 2 the optional size digits, up to five of them. The size
  // suffix may be left off.
  server.Get(std::string(P::ArtPathPrefix) + "([A-Za-z0-9]+)" + std::string(P::ArtSizeMarker) + "([0-9]{0,5})(?:" +
                 std::string(P::ArtSizeSuffix) + ")?",
             [&context](const httplib::Request& request, httplib::Response& response) {
               ServeArt(context, request, response);
             });
}

}  // namespace LocalService
