#pragma once
// The base of the five tabbed list screens (artists, albums, playlists,
// genres, songs): a plain table with a search bar as its header view and a
// pull-to-refresh header above its content, the two navigation-bar buttons
// (settings; the player while a song is current), the debounced search, and
// the first-appearance logic of the whole program (sign-in screen, sign-in
// with the stored account, first load of the library caches behind the
// loading screen; a stored-account sign-in asked for with a load that
// starts runs once that load has ended).
//
// Life cycle: made once at start-up by the program's screen factory, always
// through std::make_shared (callbacks posted to the main thread hold it
// weakly and are dropped once it is gone). A subclass constructor ends with
// SetupTable(), which makes its source; the source is made again when the
// table's header view was replaced.
//
// Threads: main thread only, except RefreshOnMainThread (any thread; waits
// for the main thread) and the work this class queues itself: the refresh
// call, the stored-account sign-in and each search run on the thread pool,
// the cache load on a pool item of its own; their results reach the views
// only through posts to the main thread.
//
// Search results are applied under a generation number: a new text, Cancel
// and SearchEnded make a new generation, and a result of an older one is
// dropped, so a search that ends while a filter is still running stays
// ended.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Melodeck/Service/MusicServiceBase.h"
#include "Melodeck/Screens/Lists/BaseViewControllerSearchDelegate.h"
#include "Melodeck/Screens/Lists/ListScreen.h"
#include "Melodeck/Screens/Lists/LoadingScreen.h"
#include "Melodeck/Screens/PopUp/PopUpView.h"
#include "Melodeck/Screens/Lists/SectionedListSource.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/ThreadPool.h"
#include "Platform/UIKit/UISearchBar.h"
#include "TableDialog/EventHandlers.h"
#include "TableDialog/PullToRefreshCycle.h"
#include "TableDialog/RefreshTableHeaderView.h"

namespace Melodeck {

class BaseViewController : public ListScreen {
 public:
  // Which screen this is; the song pop-up chooses its buttons by it.
  enum Tab : std::int32_t { Artists = 0, Albums = 1, Playlists = 2, Genres = 3, Songs = 4 };
  // The search bar's height (and its container's).
  static constexpr UIKit::CGFloat kSearchBarHeight = 44;

  ~BaseViewController() override;

  std::int32_t TabIndex() const noexcept { return tabIndex_; }
  const std::shared_ptr<Melodeck::LoadingScreen>& LoadingScreen() const noexcept { return loadingScreen_; }
  const std::shared_ptr<TableDialog::RefreshTableHeaderView>& RefreshHeader() const noexcept {
    return refresh_.Header();
  }
  const std::shared_ptr<UIKit::UISearchBar>& SearchBar() const noexcept { return searchBar_; }
  const std::shared_ptr<UIKit::UIView>& SearchHeader() const noexcept { return searchHeader_; }
  BaseViewControllerSearchDelegate& SearchDelegate() const noexcept { return *searchDelegate_; }
  // Raised (with this screen) when a refresh starts; the constructor adds
  // OnRefreshRequested.
  TableDialog::EventHandlers<BaseViewController&>& RefreshRequested() noexcept { return refreshRequested_; }
  TableDialog::PullToRefreshCycle& RefreshCycle() noexcept { return refresh_; }
  bool Reloading() const noexcept { return refresh_.Reloading(); }
  // The table has been reloaded at least once.
  bool Loaded() const noexcept { return loaded_; }

  // The first cache load of the process has been started.
  static bool FirstLoadStarted() noexcept;
  // A stored-account sign-in has been asked for and has not yet ended.
  static bool StoredSignInRunning() noexcept;
  // Forgets the process-wide state (first load, sign-in and load in
  // progress). Tests only, with no load or sign-in running.
  static void ResetForTests() noexcept;

  // --- Search -------------------------------------------------------------

  // Makes the search bar the first responder.
  virtual void SearchStarted();
  // Resigns the search bar, empties its text, makes the running search
  // stale, drops the results and reloads the table.
  virtual void SearchEnded();
  // Filters the screen's cache by `text` on the thread pool; the results
  // replace the table's rows once they are in, unless stale by then.
  virtual void FilterSearch(const std::string& text) = 0;
  // Makes every search still running stale.
  void NewSearchGeneration() noexcept { ++searchGeneration_; }
  // Where searches run (the shared pool unless a test gives its own, which
  // must outlive the searches queued on it).
  void SetSearchPool(Foundation::ThreadPool& pool) noexcept { searchPool_ = &pool; }

  // --- Table ----------------------------------------------------------------

  // Puts the refresh header into the table and the search header in as the
  // table's header view. Subclasses then make their source.
  virtual void SetupTable();
  // Pushes `controller` onto this screen's navigation controller (when it
  // has one and `controller` is not a navigation controller itself), else
  // presents it modally; animated.
  void PushOrPresent(std::shared_ptr<UIKit::UIViewController> controller);
  // Pops this screen's navigation controller, else ends this screen's modal
  // presentation.
  void PopOrDismiss(bool animated);

  // --- Song pop-up ----------------------------------------------------------

  // The lists a library edit rebuilds, which reload after it succeeded.
  enum List : unsigned { ArtistsList = 1, AlbumsList = 2, PlaylistsList = 4, GenresList = 8, SongsList = 16 };
  using Edit = std::function<void(MusicServiceBase& account, MusicServiceBase::DoneCallback done)>;
  using PlaylistEdit =
      std::function<void(MusicServiceBase& account, const Playlist& playlist, MusicServiceBase::DoneCallback done)>;

  // The pop-up opened last (kept, never cleared).
  const std::shared_ptr<PopUpView>& PopUp() const noexcept { return popUp_; }
  // Opens the song pop-up over the outer navigation view, growing from
  // `anchor` (in this screen's view), with this screen's buttons.
  void ShowPopUp(UIKit::CGPoint anchor, bool offline, PopUpView::ActionHandler action,
                 PopUpView::OfflineHandler offlineSwitched);
  // Where a row's pop-up grows from: its accessory button, 50 points left of
  // the row's right edge, at the row's middle; in this screen's view.
  UIKit::CGPoint PopUpAnchorForRow(UIKit::NSIndexPath path);

  // The pop-up of the row at `path` showing `item`: its buttons go to
  // Screen::PopUpAction(item, index) and its switch to
  // Screen::OfflineSwitched(item, on, path), while the screen lives.
  template <typename Screen, typename Record>
  void ShowRowPopUp(UIKit::NSIndexPath path, std::shared_ptr<Record> item, bool offline) {
    std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
    ShowPopUp(
        PopUpAnchorForRow(path), offline,
        [weakSelf, item](int index) {
          if (const auto self = std::static_pointer_cast<Screen>(weakSelf.lock())) self->PopUpAction(item, index);
        },
        [weakSelf, item, path](bool on) {
          if (const auto self = std::static_pointer_cast<Screen>(weakSelf.lock())) self->OfflineSwitched(item, on, path);
        });
  }

  // The shared add-to-playlist action: a playlist picker is shown; the
  // playlist picked goes to `edit` on the current account. A failure (or no
  // account) shows `failureText`; success shows nothing.
  void PickPlaylistFor(PlaylistEdit edit, std::string_view failureText);
  // The shared remove action: asks `confirmText`; confirmed, runs `remove`
  // on the current account. Success reloads this table from the caches
  // (filtering again while searching) and the other lists in `rebuilt`; a
  // failure (or no account) shows `failureText` and changes nothing.
  void ConfirmRemoval(std::string_view confirmText, Edit remove, std::string_view failureText, unsigned rebuilt);
  // Runs `edit` on the current account; success reloads as ConfirmRemoval,
  // failure shows `failureText`.
  void RunEdit(Edit edit, std::string_view failureText, unsigned rebuilt);
  // The one alert of a failed action.
  static void ShowFailure(std::string_view text);

  // --- Refresh ------------------------------------------------------------

  // Starts a refresh unless one runs or nobody listens: the header loads,
  // RefreshRequested is raised and, `animated`, the inset opens.
  void StartRefresh(bool animated);
  // A refresh ended (also when none ran): the header's date becomes now and
  // a running refresh returns to idle.
  void FinishRefresh();
  // The first-appearance logic, run at every appearance.
  void CheckAccountAndLoad();

  void ViewWillAppear(bool animated) override;
  void ViewDidAppear(bool animated) override;
  void DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) override;

 protected:
  BaseViewController(Tab tab, std::string title);

  // The navigation bar's buttons before each appearance: settings at the
  // left, the player at the right while a song is current.
  virtual void UpdateBarButtons();
  // A screen that never shows the first-load state (a picker) counts as
  // loaded from the start.
  void MarkLoaded() noexcept { loaded_ = true; }

  // The source SetupTable made last.
  virtual ListSource& Source() = 0;
  // Reloads the table from the caches: the source takes new snapshots, the
  // table reloads, Loaded is set and the refresh finishes; while results are
  // shown, the search runs again over the new snapshot.
  void ReloadTable() override;

  // Runs `prepare` (work that makes a later search quicker) where searches
  // run; a failure is logged.
  void PrepareSearch(std::function<void()> prepare) {
    searchPool_->QueueWorkItem([prepare = std::move(prepare)] {
      try {
        prepare();
      } catch (const std::exception& error) {
        LogSearchFailure(error);
      }
    });
  }

  // Runs `match` where searches run and shows its results in `source`,
  // unless the search has gone stale by then (a new generation starts
  // here). `match` must read only what it captured (a snapshot taken on the
  // main thread); a failure is logged and shows nothing.
  template <typename Record>
  void RunSearch(std::shared_ptr<SectionedListSource<Record>> source,
                 std::function<SearchResults<Record>()> match) {
    const std::uint64_t generation = ++searchGeneration_;
    std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
    searchPool_->QueueWorkItem([weakSelf, generation, source = std::move(source),
                                                    match = std::move(match)]() mutable {
      auto results = RunMatch(match);
      Foundation::NSRunLoop::Main().InvokeAsync(
          [weakSelf, generation, source = std::move(source), results = std::move(results)]() mutable {
            const auto self = std::static_pointer_cast<BaseViewController>(weakSelf.lock());
            if (!self || generation != self->searchGeneration_ || !results) return;
            source->ShowResults(std::move(*results));
            self->TableView()->ReloadData();
          });
    });
  }

 private:
  // The results of `match`, or none (logged) when it throws.
  template <typename Result>
  static std::optional<Result> RunMatch(const std::function<Result()>& match) {
    try {
      return match();
    } catch (const std::exception& error) {
      LogSearchFailure(error);
      return std::nullopt;
    }
  }
  static void LogSearchFailure(const std::exception& error);

  void OnRefreshRequested();
  void PostFinishRefresh();
  // Queues the cache load unless one runs; `thenSignIn`: the stored-account
  // sign-in is queued once it has ended. False when nothing was queued.
  bool StartCacheLoad(bool withLoadingScreen, bool thenSignIn);

  const std::int32_t tabIndex_;
  // After a successful edit: the rebuilt lists of the other screens, then
  // this table from the caches.
  void ReloadAfterEdit(unsigned rebuilt);

  std::shared_ptr<Melodeck::LoadingScreen> loadingScreen_;
  std::shared_ptr<PopUpView> popUp_;
  TableDialog::PullToRefreshCycle refresh_;
  std::shared_ptr<UIKit::UISearchBar> searchBar_;
  std::shared_ptr<UIKit::UIView> searchHeader_;
  std::shared_ptr<BaseViewControllerSearchDelegate> searchDelegate_;
  TableDialog::EventHandlers<BaseViewController&> refreshRequested_;
  std::uint64_t searchGeneration_ = 0;
  Foundation::ThreadPool* searchPool_ = &Foundation::ThreadPool::Shared();
  bool loaded_ = false;
};

}  // namespace Melodeck
