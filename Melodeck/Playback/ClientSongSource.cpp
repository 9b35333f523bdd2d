/*
 * Turns the signed-in service client into a song source. StreamUrl asks the client for the song's
 * address. FetchRange opens it as a ranged GET, passes the reply's status and length headers to
 * `head`, and then passes the body to `body` chunk by chunk until a callback returns false or the
 * reply ends.
 */
#include "Melodeck/Playback/ClientSongSource.h"

#include <array>
#include <optional>
#include <stdexcept>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Service/MusicServiceBase.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Net/ContentRange.h"
#include "Platform/Net/HttpException.h"
#include "Platform/Net/HttpResponseHead.h"
#include "Platform/Net/HttpResponseStream.h"

namespace Melodeck {
namespace {

constexpr int kRangeNotSatisfiable = 416;

// Builds the head from raw headers, with -1 where the headers give no length or range total.
// RangeUnreadable is set only when a Content-Range header is present but cannot be parsed.
SongReplyHead HeadOf(int status, const Net::HttpHeaders& headers) {
  Net::HttpResponseHead reply;
  reply.Status = status;
  reply.Headers = headers;
  SongReplyHead head;
  head.Status = status;
  head.ContentLength = reply.ContentLength().value_or(-1);
  if (const auto range = reply.ContentRange()) {
    head.RangeFirst = range->First;
    head.RangeTotal = range->CompleteLength.value_or(-1);
  } else {
    head.RangeUnreadable = headers.Contains("Content-Range");
  }
  return head;
}

// Unlike StreamUrl, which returns an empty address, a fetch with nobody signed in throws before
// any request is made.
std::shared_ptr<MusicServiceBase> SignedInClient() {
  auto account = AppState::CurrentAccount();
  if (!account) throw std::runtime_error("nobody is signed in to the music service");
  return account;
}

}  // namespace

std::string ClientSongSource::StreamUrl(const Song& song, const std::shared_ptr<Net::AbortSignal>& abort) {
  const auto account = AppState::CurrentAccount();
  if (!account) {
    Foundation::Log("Download without a signed-in client: ", song.ToString());
    return {};
  }
  std::string address = account->GetStreamUrl(song.Id, abort);
  // The client's failure text becomes an empty address, which is the value the caller takes as a
  // refusal.
  if (address == ServiceTexts::StreamFailure) return {};
  return address;
}

void ClientSongSource::FetchRange(const std::string& url, std::int64_t offset, std::chrono::milliseconds timeout,
                                  const std::shared_ptr<Net::AbortSignal>& abort,
                                  const std::function<bool(const SongReplyHead&)>& head,
                                  const std::function<bool(std::span<const std::byte>)>& body) {
  Net::HttpRequest request = SignedInClient()->CreateSongRequest(url, offset);
  request.NoDataTimeout = timeout;
  request.Abort = abort;
  std::optional<Net::HttpResponseStream> reply;
  try {
    reply.emplace(MusicServiceBase::Http().Open(request));
  } catch (const Net::HttpException& error) {
    // A range past the end is an answer, not a failure: the file may be
    // complete already.
    if (error.Kind() != Net::HttpErrorKind::Status || error.Status() != kRangeNotSatisfiable) throw;
    head(HeadOf(error.Status(), error.Headers()));
    return;
  }
  if (!head(HeadOf(reply->Status(), reply->Head().Headers))) return;
  // The chunk buffer is reused, and each pass hands on only the `got` bytes just read, never older
  // bytes left from a longer read.
  std::array<std::byte, OfflineManager::kChunkBytes> chunk{};
  while (const std::size_t got = reply->Read(chunk)) {
    if (!body(std::span<const std::byte>(chunk.data(), got))) return;
  }
}

}  // namespace Melodeck
