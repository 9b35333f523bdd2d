#pragma once
// The client of the music-library service: the base address, the session
// token, the sign-in transport (web pages whose cookies go into the shared
// cookie store), the stream address and the song request, and the four
// alerts.
//
// The sign-in exchange (MusicServiceSignIn.cpp) runs on the caller's worker
// thread. The library sync (MusicServiceLibrary.cpp: pages and playlists;
// MusicServiceRefresh.cpp: the refresh and its threads) runs on the client's
// two refresh threads, which the client owns: destroying it asks them to
// stop (checked between pages), aborts the page request in flight and waits
// for them. It may be destroyed on the main thread while they refresh: once it
// is stopping, their waits on the main thread (the list reloads) give up, so
// neither waits for the other. The library edits
// (MusicServiceEdits.cpp) need the client to be owned by a std::shared_ptr:
// each running edit holds one.
// Thread-safe as MusicServiceBase says; the session token has its own lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/ProgressDisplay.h"
#include "Melodeck/Service/ChallengePrompt.h"
#include "Melodeck/Service/LibraryImport.h"
#include "Melodeck/Service/MusicServiceBase.h"
#include "Melodeck/Service/PlaylistNames.h"
#include "Melodeck/Service/RefreshRunner.h"
#include "Platform/Net/FormEncoding.h"

namespace Melodeck {

class EditReply;
class OverlappedCachesRebuild;

class MusicService : public MusicServiceBase, public std::enable_shared_from_this<MusicService> {
 public:
  // Reads the cookie file at `cookieFile` (none when empty). The base
  // address is the service address setting at this moment.
  explicit MusicService(std::string cookieFile = {});
  // Asks the refresh threads to stop, aborts the requests in flight
  // (StopTransfers) and waits for the threads. Any thread, the main thread
  // too: the threads' waits for the main thread give up once this has begun.
  ~MusicService() override;

  // The service's base address; every fixed service address derives from it.
  const std::string& BaseAddress() const noexcept { return baseAddress_; }
  // The session token, "name=value", appended to every library address; ""
  // until a sign-in sets it.
  std::string SessionToken() const;
  void SetSessionToken(std::string token);

  Net::HttpRequest CreateSongRequest(const std::string& streamAddress, std::int64_t offset) override;
  std::string GetStreamUrl(const std::string& songId, std::shared_ptr<Net::AbortSignal> abort = {}) override;
  void NotSupported1() override;
  void NotSupported2() override;
  void NotSupported3() override;
  void NotSupported4() override;

  // --- Sign-in -------------------------------------------------------------

  void SignIn(const std::string& accountName, const std::string& password, DoneCallback done) override;
  // The exchange: true when signed in and a library refresh was started or
  // joined. Throws MusicServiceError (SignInRefused, with
  // ServiceTexts::SignInRefusedMessage) for a refused account name or
  // password, Net::HttpException when a page cannot be loaded (Aborted once
  // PauseRefreshes is called), and MusicServiceError (BadReply) for a status
  // reply that is not a JSON object. Never on the main thread: a second step
  // waits for the user's answer there. Runs in this client's sign-in turn
  // (below): a second sign-in waits for the one under way.
  bool SignInCore(const std::string& accountName, const std::string& password);
  // One sign-in of this client at a time: the exchange writes the shared
  // cookie store and the session token, so two at once (the stored
  // account's at start-up and one from the settings screen) would mix their
  // sessions. Waits (logged) while another thread holds the turn; the
  // thread holding it may take it again (SignInCore within a caller's turn).
  // A caller that changes the session around a sign-in (sets it aside and
  // gives it back) holds the turn across both. The holder's requests end
  // with the client's stop and with PauseRefreshes, so no wait outlasts
  // them. Not on the main thread.
  std::unique_lock<std::recursive_mutex> WaitForSignInTurn();
  // The session token, "name=value": the session cookie the store holds for
  // the service, else the first fitting cookie the token page sets; "".
  std::string GetSessionToken(const std::string& tokenPageAddress);

  // Who asks the user for a second-step answer; without one the step counts
  // as cancelled. Any thread.
  static void SetChallengePrompt(std::shared_ptr<ChallengePrompt> prompt);
  static std::shared_ptr<ChallengePrompt> GetChallengePrompt();
  // Runs `action` once, on the thread that first finds the service answering
  // the status request (the session stands), before that request starts any
  // refresh: an account change empties the old account's library there.
  // Set before signing in. `action` may throw: the status request then
  // counts as failed.
  void SetSessionConfirmedAction(std::function<void()> action);

  // --- Library sync: pages, playlists, refresh -----------------------------
  //
  // Settings kept: AppSettings::LibraryCheckValue (every status request),
  // LibraryVersion (the state the status request that started a library
  // refresh answered, stored at its end) and LastUpdate, UpdatePoint
  // (stored only once the last page is in, so a failed refresh never skips
  // songs next time), DownloadFlag.

  // The status request, then a library refresh when the service's state
  // number differs from the one of the last complete library refresh, else
  // a playlist refresh. True when one was started or was running already
  // (then `completion` is called at once); false when the status request
  // failed (logged) or the refreshes are paused (nothing sent, or, paused
  // while the request was on its way, nothing of its reply kept: logged);
  // `completion` has then been called. `completion` runs once,
  // on the refresh thread or on the calling thread. Not on the main thread.
  bool RefreshLibrary(Completion completion) override;
  bool RefreshLibrary() override;
  // Start the refresh thread of their kind unless one runs (then only call
  // `completion` at once). A library refresh and a playlist refresh may run
  // side by side.
  void StartLibraryRefresh(Completion completion = {});
  void StartPlaylistRefresh(Completion completion = {});
  // Holds the refreshes and sign-ins of this client while another account
  // signs in, from now on: their requests in flight (a status request, a
  // page, the playlists, a sign-in page) end at once (aborted), so a reply
  // the service holds back does not hold the other sign-in; a running
  // library refresh ends there or between pages, keeping the pages imported
  // before; a sign-in fails (a second step waiting for its answer counts as
  // cancelled), so it never writes this account's cookies among the other's;
  // RefreshLibrary sends nothing and no refresh starts (their completions
  // are called at once), and one whose status request is on its way keeps
  // nothing of the reply and returns false. Returns at once; any thread.
  void PauseRefreshes() noexcept;
  // Waits until no RefreshLibrary or SignInCore call is under way and no
  // refresh body runs (after a pause: until the running ones have stopped).
  // Not on the main thread, which a refresh may wait for, nor from a
  // refresh's completion or a sign-in of this client.
  void WaitForRefreshes();
  // Lets refreshes start again (a refresh stopped by the pause is not
  // started again).
  void ResumeRefreshes() noexcept;
  bool LibraryRefreshBusy() const { return libraryRefresh_.Busy(); }
  bool PlaylistRefreshBusy() const { return playlistRefresh_.Busy(); }
  // The most pages one library refresh reads: a service still naming a next
  // page past it fails the refresh (as a repeated token does), so no service
  // can keep it running for ever. Ten million songs at the service's 1,000 a
  // page; a client may be given a lower bound (tests), before refreshing.
  static constexpr std::size_t MaxPagesPerRefresh = 10'000;
  void SetPageLimit(std::size_t pages) noexcept { pageLimit_ = pages; }

  // Requests, reads and imports one library page. `token` is the previous
  // page's continuation token, or ServiceTexts::InitialContinuationToken (or
  // "") for the first page, which then asks for what changed after the stored
  // update point (the whole library without one). Rebuilds the caches after a
  // page with new songs once the library has been imported to its end.
  // Throws Net::HttpException, MusicServiceError (BadReply) and
  // SQLite::SQLiteException.
  LibraryImport FetchLibraryPage(const std::string& sessionToken, const std::string& token);
  // The page `reply` holds, imported. Throws MusicServiceError (BadReply) when
  // it is not a JSON object, and what LibraryImport throws.
  static LibraryImport ParsePage(std::string_view reply);
  // Requests and imports the playlists (the token as for FetchLibraryPage);
  // returns the reply's continuation token, which nothing follows. Throws as
  // FetchLibraryPage. `abort` null: the client's own (TransferStop).
  // `named`, when given, gets the playlists and entries the reply names.
  std::string FetchPlaylistPage(const std::string& sessionToken, const std::string& token,
                                std::shared_ptr<Net::AbortSignal> abort = {}, PlaylistNames* named = nullptr);
  // Imports one playlist object of the playlists reply, with its entries, in
  // one batch; a playlist without an identifier is skipped. `automatic`:
  // made by the service (Playlist::SourceFlag). Throws as ParsePage.
  static void ImportPlaylistList(const nlohmann::json& playlist, bool automatic);
  // Imports one entry object into the playlist `playlistId` (service
  // identifier `playlistRemoteId`) at `position`. Takes the database
  // monitor itself. Throws as ParsePage.
  static void ImportPlaylistEntry(const nlohmann::json& entry, std::int32_t playlistId,
                                  const std::string& playlistRemoteId, std::int32_t position);

  // --- Library transport --------------------------------------------------

  // The fields form-encoded in order and posted with Post (`abort` as there).
  std::string PostForm(const std::string& address, std::span<const Net::FormField> fields,
                       std::shared_ptr<Net::AbortSignal> abort = {}) const;
  static std::string EncodeFormPair(std::string_view name, std::string_view value) {
    return Net::EncodeFormPair(name, value);
  }

  // --- Sign-in transport: web pages, cookies kept in the shared store ---------

  // A page request: our User-Agent, page Accept and language headers,
  // redirects followed (never re-posting a form to another origin),
  // compressed replies decoded, the shared cookie store's cookies sent and
  // the reply's kept; the Referer header when `referer` is not empty; ended
  // by the client's stop and by PauseRefreshes.
  Net::HttpRequest CreateWebRequest(const std::string& address, std::string_view referer) const;
  // CreateWebRequest with the session-token page as Referer and the
  // connection asked to stay open for the next page.
  Net::HttpRequest CreateKeepAliveRequest(const std::string& address) const;
  // The page at `address`, asked with CreateWebRequest (`referer` as there).
  // Throws Net::HttpException.
  std::string GetPage(const std::string& address, std::string_view referer) const;
  // Posts the form-encoded fields with CreateWebRequest and returns the page.
  std::string PostFormWithClient(const std::string& address, std::span<const Net::FormField> fields) const;
  std::string PostFormWithClient(const std::string& address, std::string_view referer,
                                 std::span<const Net::FormField> fields) const;
  // Runs a page request and returns the reply's body. Throws
  // Net::HttpException.
  std::string ReadResponse(const Net::HttpRequest& request) const;

  // --- Library edits (MusicServiceEdits.cpp) ------------------------------
  //
  // Started on the main thread (which shows the progress box and, for the
  // group forms, reads the group's songs); the rest runs on a pool item.

  void CreatePlaylistFromSong(std::shared_ptr<Song> song, DoneCallback done) override;
  void AddSongsToPlaylist(const Playlist& playlist, SongList songs, DoneCallback done) override;
  void AddAlbumToPlaylist(const Playlist& playlist, const Album& album, DoneCallback done) override;
  void AddArtistToPlaylist(const Playlist& playlist, const Artist& artist, DoneCallback done) override;
  void AddGenreToPlaylist(const Playlist& playlist, const Genre& genre, DoneCallback done) override;
  void RemovePlaylist(const Playlist& playlist, DoneCallback done) override;
  void RemovePlaylistEntry(const PlaylistEntry& entry, DoneCallback done) override;
  void RemoveSong(std::shared_ptr<Song> song, DoneCallback done) override;
  void RemoveArtistSongs(const Artist& artist, DoneCallback done) override;
  void RemoveAlbumSongs(const Album& album, DoneCallback done) override;
  // The removal behind the artist and album forms: removes the songs at the
  // service, then their rows and the album, artist and genre rows left
  // empty. Main thread; `completion` gets the outcome on the pool thread
  // (never empty, called once) and must not throw.
  void RemoveSongs(SongList songs, DoneCallback completion);

  // --- Alerts, posted to the main thread ----------------------------------

  void ShowConnectionAlert() const;
  // None while the last one shown is still up (the download worker asks
  // again and again of a service that is down).
  void ShowNoReplyAlert() const;
  void ShowStreamRefusedAlert() const;
  // The service has ended the session: the user must sign in again. None
  // while the last one shown is still up, as for ShowNoReplyAlert.
  void ShowSessionEndedAlert() const;
  // A refresh the user asked for (one with a completion) has failed. None
  // while the last one shown is still up.
  void ShowRefreshFailedAlert() const;

 private:
  // Shows the question on the main thread and waits for the answer, polling
  // every 100 ms; "" when the user cancelled (or nobody can ask).
  std::string AskChallengeAnswer() const;
  void SaveCookiesOrLog();
  // Appended rather than added with `+`: GCC 12's -Wrestrict misreads the
  // sum at -O3.
  std::string Address(std::string_view path) const {
    std::string address = baseAddress_;
    address += path;
    return address;
  }

  // Library sync.
  // One library page's reply, read (FetchLibraryPage's request and reading,
  // before the import). Throws as FetchLibraryPage. `abort` as for Post.
  // `whole`: the request asks for the whole library (no update point).
  LibraryPage RequestLibraryPage(const std::string& sessionToken, const std::string& token,
                                 std::shared_ptr<Net::AbortSignal> abort = {}, bool whole = false);
  // Imports a page read by RequestLibraryPage, then rebuilds the caches as
  // FetchLibraryPage does. Throws as FetchLibraryPage. A refresh passes the
  // lookups it keeps from page to page, for a whole read the set the page's
  // song identifiers are added to, and the rebuild its pages' cache
  // rebuilds start on (see LibraryImport), which may then still be under way
  // on return.
  static LibraryImport ImportLibraryPage(LibraryPage page);
  static LibraryImport ImportLibraryPage(LibraryPage page, ImportLookups& lookups,
                                         std::unordered_set<std::string>* namedSongs,
                                         OverlappedCachesRebuild* rebuild = nullptr);
  // `startState`: the library state stored as the version once every page
  // is in. `asked`: a caller waits for the refresh (a pull), and is told
  // when it fails (ShowRefreshFailedAlert).
  void LibraryRefreshWorker(std::int32_t startState, bool asked);
  // Whether the next library refresh reads the whole library: no usable
  // update point is stored, or the last whole read is kWholeReadDays old.
  static bool WholeReadDue();
  static constexpr int kWholeReadDays = 7;
  void PlaylistRefreshWorker(bool asked);
  // The client is going away or its refreshes are paused.
  bool RefreshStopping() const noexcept { return stopping_.stop_requested() || paused_; }
  // What the requests of the refreshes and of the sign-in carry: fired by
  // the pause and whenever the client's own stop (TransferStop) fires; a
  // fresh one after each pause.
  std::shared_ptr<Net::AbortSignal> PauseStop() const;
  // A signal the client's own stop fires too. Throws std::bad_alloc.
  std::shared_ptr<Net::AbortSignal> NewPauseStop() const;
  // The status request (the sign-in's and every refresh's): the service's
  // library state number; none when the reply has none. Throws for a failed
  // request, and MusicServiceError (BadReply) for a reply that is not a JSON
  // object. `abort` as for Post.
  std::optional<std::int32_t> ReadLibraryState(std::shared_ptr<Net::AbortSignal> abort = {});

  // A library request in an ended session. `send` (session token) sends the
  // request with the token and returns the reply. When the service answers
  // that the session has ended, the client signs in again once with the
  // stored account (RenewSession) and sends the request again with the new
  // token; when that sign-in fails the session-ended alert is posted and the
  // first answer's error is thrown. Other errors pass through.
  std::string SendInSession(const std::string& sessionToken,
                            const std::function<std::string(const std::string& sessionToken)>& send);
  // Signs in again with the stored account and password (AppSettings), in
  // this client's sign-in turn, without starting a refresh: true when a new
  // session stands, also when another request renewed `staleToken`
  // meanwhile. False (nothing tried) inside a sign-in exchange on this
  // thread, while refreshes are paused or stopping, and for a client of
  // another account than the stored one (an account change's new client
  // before its account is stored).
  bool RenewSession(const std::string& staleToken);
  // The sign-in exchange from the sign-in page on (no kept session tried);
  // then a library refresh when `thenRefresh`. SignInCore's result and
  // errors; in the caller's sign-in turn.
  bool SignInWithForms(const std::string& accountName, const std::string& password, bool thenRefresh);
  // The service's answer for a library request in an ended session.
  static bool IsSessionEnded(const std::exception& error) noexcept;

  // The edits' pool items. Each sets `outcome` as soon as the service's reply
  // decides it and then changes the database; it throws for a failed
  // exchange, a bad reply or a database error.
  void RemoveSongWorker(const Song& song, bool& outcome);
  void RemoveSongsWorker(const SongList& songs, bool& outcome);
  void RemovePlaylistWorker(const Playlist& playlist, bool& outcome);
  void RemovePlaylistEntryWorker(const PlaylistEntry& entry, bool& outcome);
  void AddSongsToPlaylistWorker(const Playlist& playlist, const SongList& songs, bool& outcome);
  void CreatePlaylistFromSongWorker(const Song& song, bool& outcome);
  // Shows a box titled `title` and queues `work` on the pool. There, an error
  // of `work` is logged after `failureLog`; then `finish` gets the outcome on
  // the pool thread, then the box is hidden.
  using EditWork = std::function<void(MusicService& client, bool& outcome)>;
  void StartEdit(std::string_view title, std::string_view failureLog, EditWork work,
                 std::function<void(bool)> finish);
  // `done` with `outcome`, posted to the main thread (nothing when empty).
  static std::function<void(bool)> OnMainThread(DoneCallback done);
  // Posts one edit's JSON value to `path` and reads the reply.
  EditReply PostEdit(std::string_view path, const std::string& value);

  const std::string baseAddress_;
  std::recursive_mutex signInTurn_;
  std::mutex confirmedMutex_;
  std::function<void()> sessionConfirmed_;  // guarded by confirmedMutex_
  mutable std::mutex tokenMutex_;
  std::string sessionToken_;

  // Library sync: the refresh lock guards both kinds' busy flags and
  // completions. Declared last, so the threads are gone before the rest.
  std::stop_source stopping_;
  std::atomic<bool> paused_{false};
  mutable std::mutex pauseStopMutex_;
  std::shared_ptr<Net::AbortSignal> pauseStop_ = NewPauseStop();  // guarded by pauseStopMutex_
  std::atomic<std::size_t> pageLimit_{MaxPagesPerRefresh};
  std::mutex refreshLock_;
  std::size_t callsUnderWay_ = 0;   // RefreshLibrary and SignInCore calls; guarded by refreshLock_
  std::condition_variable callsDone_;  // signalled, under refreshLock_, when one returns
  RefreshRunner libraryRefresh_{refreshLock_, stopping_.get_token()};
  RefreshRunner playlistRefresh_{refreshLock_, stopping_.get_token()};
};

}  // namespace Melodeck
