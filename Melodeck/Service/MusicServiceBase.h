#pragma once
// The music-service client's interface and the half of it every client
// shares: the virtual operations in their slot order, the library transport,
// and the account's cookie file.
//
// One client exists per sign-in; AppState::CurrentAccount holds the current
// one. The request operations run synchronously on the calling thread (a
// sign-in worker, a refresh thread, a pool item, the download worker) and
// may be called from several threads at once: nothing in the transport
// locks, the cookie store locks itself.
//
// The library edits (5 and 10 to 18) are called on the main thread and
// return at once: the request and the database change run on the thread
// pool, the database changes only once the service has confirmed, and `done`
// (may be empty) gets true or false on the main thread. A client is shared
// (std::shared_ptr) while an edit runs: the edit keeps it alive.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Melodeck/Core/AppState.h"
#include "Platform/Net/AbortSignal.h"
#include "Platform/Net/HttpClient.h"
#include "Platform/Net/HttpHeaders.h"
#include "Platform/Net/HttpRequest.h"

namespace Net {
class CookieStore;
}

namespace Melodeck {

class Album;
class Artist;
class Genre;
class PlaylistEntry;

class MusicServiceBase {
 public:
  using DoneCallback = std::function<void(bool)>;
  using Completion = std::function<void()>;

  virtual ~MusicServiceBase();
  MusicServiceBase(const MusicServiceBase&) = delete;
  MusicServiceBase& operator=(const MusicServiceBase&) = delete;

  // --- Virtual operations, in slot order --------------------------------

  // 1. The request for a song's bytes from `offset` on (a Range header even
  // for 0), with the download worker's 50 s no-data time-out and no cookies.
  // Run it with Http().Open.
  virtual Net::HttpRequest CreateSongRequest(const std::string& streamAddress, std::int64_t offset) = 0;
  // 2. The song's stream address, or ServiceTexts::StreamFailure when the
  // service refuses the stream (after posting the refusal alert). Throws
  // MusicServiceError (NoReply) when the service sends nothing (after posting
  // the no-reply alert), Net::HttpException (Status) when the service has
  // ended the session (after posting the session-ended alert) or answers
  // with another error status, Net::HttpException (Aborted) once `abort`
  // fires, and other errors for a bad reply. Without `abort` the request
  // carries the client's own (TransferStop); one given takes its place, so
  // StopTransfers does not end that request and its caller ends it itself
  // (the download queue, which the app's stop ends right after the client's
  // requests).
  virtual std::string GetStreamUrl(const std::string& songId, std::shared_ptr<Net::AbortSignal> abort = {}) = 0;
  // 3, 4. The status request, then a library or playlists refresh; true
  // when one was started or is already running.
  virtual bool RefreshLibrary(Completion completion) = 0;
  virtual bool RefreshLibrary() = 0;
  // 5. Asks the service for a new playlist made from the song (named after
  // it) and stores it with its entries.
  virtual void CreatePlaylistFromSong(std::shared_ptr<Song> song, DoneCallback done) = 0;
  // 6 to 9. Operations the client does not support: NotImplementedError.
  virtual void NotSupported1() = 0;
  virtual void NotSupported2() = 0;
  virtual void NotSupported3() = 0;
  virtual void NotSupported4() = 0;
  // 10. Adds the songs to the playlist at the service and stores the entries
  // the service made, after the playlist's last one.
  virtual void AddSongsToPlaylist(const Playlist& playlist, SongList songs, DoneCallback done) = 0;
  // 11 to 13. The same with every song of the album (compilations too), of
  // the artist or of the genre, as the database holds them now.
  virtual void AddAlbumToPlaylist(const Playlist& playlist, const Album& album, DoneCallback done) = 0;
  virtual void AddArtistToPlaylist(const Playlist& playlist, const Artist& artist, DoneCallback done) = 0;
  virtual void AddGenreToPlaylist(const Playlist& playlist, const Genre& genre, DoneCallback done) = 0;
  // 14. Removes the playlist at the service, then its row and its entries.
  virtual void RemovePlaylist(const Playlist& playlist, DoneCallback done) = 0;
  // 15. Removes one entry from its playlist at the service, then its row.
  virtual void RemovePlaylistEntry(const PlaylistEntry& entry, DoneCallback done) = 0;
  // 16. Removes the song at the service, then its row. The songs cache is
  // rebuilt whatever the outcome.
  virtual void RemoveSong(std::shared_ptr<Song> song, DoneCallback done) = 0;
  // 17, 18. Remove every song of the artist or of the album at the service,
  // then their rows and the album, artist and genre rows left empty.
  virtual void RemoveArtistSongs(const Artist& artist, DoneCallback done) = 0;
  virtual void RemoveAlbumSongs(const Album& album, DoneCallback done) = 0;
  // 19. The sign-in exchange, on the calling thread; `done` (may be empty)
  // gets the result on the same thread. Errors reach the caller, and then
  // `done` is not called.
  virtual void SignIn(const std::string& accountName, const std::string& password, DoneCallback done) = 0;
  // 20. Writes the shared cookie store to CookieFile() (nothing without a
  // path). Throws std::system_error when the file cannot be written.
  virtual void SaveCookies();
  // 21. Makes the account's cookie file the shared store's content: the
  // store is emptied when the file does not exist (another account's
  // session never carries over) and left as it was when the file cannot be
  // read or is not a cookie file (logged). Nothing without a path.
  virtual void LoadCookies();

  // --- State ------------------------------------------------------------

  // The full path of this account's cookie file; empty for none.
  const std::string& CookieFile() const noexcept { return cookieFile_; }
  bool IsSignedIn() const noexcept { return isSignedIn_.load(); }
  void SetIsSignedIn(bool signedIn) noexcept { isSignedIn_.store(signedIn); }
  // Ends every library and page request of this client, in flight or to
  // come (they fail with HttpErrorKind::Aborted within 100 ms), but a stream
  // address asked for with an abort of its caller's: the client is going
  // away (its destructor, the app's stop). While another account signs in
  // to take this client's place, it ends that client's requests too
  // (AccountChange forwards it until the change commits). Cannot be undone.
  // Any thread.
  void StopTransfers() noexcept { stopTransfers_->Abort(); }
  // The signal this client's requests carry unless given another.
  const std::shared_ptr<Net::AbortSignal>& TransferStop() const noexcept { return stopTransfers_; }

  // --- Library transport -------------------------------------------------

  // The header fields of every library request. Host, Content-Length and
  // the Cookie header are not among them: the HTTP client derives Host and
  // Content-Length, and library requests send the cookie store's cookies for
  // each address they reach (without taking the reply's).
  static Net::HttpHeaders BuildHeaders();
  // One exchange, counted by the network-activity indicator: the body is sent
  // as ASCII (any other character as '?'), the reply body is returned whole.
  // Throws Net::HttpException (a status of 400 or above included).
  // `abort` null: the client's own (TransferStop).
  std::string SendRequest(const std::string& address, Net::HttpMethod method, std::string_view body,
                          const Net::HttpHeaders& headers, std::shared_ptr<Net::AbortSignal> abort = {}) const;
  std::string Post(const std::string& address, std::string_view body,
                   std::shared_ptr<Net::AbortSignal> abort = {}) const;
  std::string Get(const std::string& address, std::shared_ptr<Net::AbortSignal> abort = {}) const;
  // The value of the first form field `fieldName` in `page` written as
  // name="FIELD" value="VALUE" (blanks between, at least one); "" when the
  // page has none. A linear scan: no page can make it recurse or backtrack.
  // Throws MusicServiceError (BadReply) for a value longer than
  // MaxFormValueBytes.
  static std::string ExtractFormValue(std::string_view fieldName, std::string_view page);
  // Far above any hidden value a page issues (tens of bytes).
  static constexpr std::size_t MaxFormValueBytes = 8192;
  // The longest a library request (a page, the status, an edit, a stream
  // address) and a sign-in step (one page or form with its redirects) may
  // take, however steadily the bytes come; the HTTP client's low-speed rule
  // ends a trickle sooner. A song's body has neither: it is read as it plays.
  static constexpr std::chrono::seconds LibraryRequestDeadline{120};
  static constexpr std::chrono::seconds SignInStepDeadline{60};

  // --- Shared objects ----------------------------------------------------

  // The process's HTTP client for the service.
  static const Net::HttpClient& Http();
  // The shared cookie store (AppState::Cookies), made and installed on first
  // use.
  static std::shared_ptr<Net::CookieStore> SharedCookies();
  // Where the cookie file of `accountName` lives: the documents folder and a
  // name escaped from the account name. Throws std::invalid_argument for an
  // account name too long for a file name.
  static std::filesystem::path CookieFileFor(std::string_view accountName);

 protected:
  // Reads the cookie file (LoadCookies) when `cookieFile` is not empty.
  explicit MusicServiceBase(std::string cookieFile);

 private:
  std::string cookieFile_;
  std::atomic<bool> isSignedIn_{false};
  const std::shared_ptr<Net::AbortSignal> stopTransfers_ = std::make_shared<Net::AbortSignal>();
};

}  // namespace Melodeck
