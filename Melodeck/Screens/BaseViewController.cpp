#include "Melodeck/Screens/BaseViewController.h"

#include <atomic>
#include <exception>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Screens/LibraryScreenFactory.h"
#include "Melodeck/Screens/NowPlayingButton.h"
#include "Melodeck/Screens/OneButtonAlert.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SongPopUpActions.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"

namespace Melodeck {
namespace {

using TableDialog::PullRefreshState;

// Process-wide: the first cache load has been started; a cache load and a
// stored-account sign-in are running (one of each at a time).
std::atomic<bool> firstLoadStarted{false};
std::atomic<bool> cacheLoadRunning{false};
std::atomic<bool> storedSignInRunning{false};
// The stored account turned out to have no password (the credential store
// lost it, or it was never written): from then on the sign-in screen asks,
// as without an account, instead of a sign-in with an empty password.
std::atomic<bool> storedPasswordMissing{false};

// The stored-account sign-in, on a pool thread: a client for the account's
// cookie file unless one is there, then the sign-in exchange, then the
// missing offline copies are queued. A refused
// sign-in is also told to the user; any failure is logged and leaves the
// client in place (it is not retried). The pool still runs queued items
// while the app stops, which stops the main queue first: from then on this
// does nothing, so no client is made and nothing goes out during the stop.
// The client is read once: the stop may release the current one meanwhile.
// A stored account without a stored password is logged and never signs in:
// `screen` (when it is still there) presents the sign-in screen instead.
// The password is read here, off the main thread: the credential store may
// ask the keyring.
void SignInWithStoredAccount(const std::weak_ptr<UIKit::UIResponder>& screen) {
  if (Foundation::NSRunLoop::Main().IsStopped()) {
    storedSignInRunning = false;
    return;
  }
  try {
    const std::string userName = AppSettings::UserName().value_or("");
    const std::string password = AppSettings::Password().value_or("");
    if (password.empty()) {
      Foundation::Log(ScreenTexts::LogStoredAccountWithoutPassword);
      storedPasswordMissing = true;
      storedSignInRunning = false;
      Foundation::NSRunLoop::Main().InvokeAsync([screen] {
        const auto self = std::static_pointer_cast<BaseViewController>(screen.lock());
        if (!self || self->ModalViewController() || AppState::CurrentAccount()) return;
        if (auto signIn = LibraryScreenFactory::SignIn()) self->PresentModalViewController(std::move(signIn), true);
      });
      return;
    }
    std::shared_ptr<MusicServiceBase> account = AppState::CurrentAccount();
    if (!account) {
      account = std::make_shared<MusicService>(MusicServiceBase::CookieFileFor(userName).string());
      AppState::SetCurrentAccount(account);
    }
    account->SignIn(userName, password, {});
    // Offline copies the last run did not finish are fetched now that the
    // client can.
    if (const auto downloads = std::dynamic_pointer_cast<OfflineManager>(AppState::Downloads())) {
      downloads->QueueMissingOfflineCopies();
    }
  } catch (const std::exception& error) {
    if (error.what() == ServiceTexts::SignInRefusedMessage) {
      Foundation::NSRunLoop::Main().InvokeAsync(
          [message = std::string(error.what())] { ShowOneButtonAlert(ScreenTexts::SignInFailedTitle, message); });
    }
    Foundation::Log(ScreenTexts::LogStoredSignInFailed, error.what());
  }
  storedSignInRunning = false;
}

// Main thread: every list screen of the root controller reloads from the
// caches; a failure is logged.
void ReloadEveryList() {
  try {
    ReloadRebuiltLists(BaseViewController::ArtistsList | BaseViewController::AlbumsList |
                       BaseViewController::PlaylistsList | BaseViewController::GenresList |
                       BaseViewController::SongsList);
  } catch (const std::exception& error) {
    Foundation::Log(ScreenTexts::LogCacheLoadFailed, error.what());
  }
}

void QueueStoredSignIn(std::weak_ptr<UIKit::UIResponder> screen) {
  if (!Foundation::ThreadPool::Shared().QueueWorkItem([screen = std::move(screen)] { SignInWithStoredAccount(screen); })) {
    storedSignInRunning = false;
  }
}

}  // namespace

BaseViewController::BaseViewController(Tab tab, std::string title) : tabIndex_(tab) {
  SetTitle(std::move(title));
  const UIKit::CGRect bounds = View()->Bounds();
  refresh_.SetHeader(UIKit::MakeView<TableDialog::RefreshTableHeaderView>(
      UIKit::CGRect(0, -bounds.Size.Height, bounds.Size.Width, bounds.Size.Height)));
  refreshRequested_.Add([this](BaseViewController&) { OnRefreshRequested(); });
  const UIKit::CGFloat width = TableView()->Bounds().Size.Width;
  searchBar_ = UIKit::MakeView<UIKit::UISearchBar>(UIKit::CGRect(0, 0, width, kSearchBarHeight));
  searchBar_->SetPlaceholder(std::string(ScreenTexts::SearchPlaceholder));
  searchDelegate_ = std::make_shared<BaseViewControllerSearchDelegate>(*this);
  searchBar_->SetDelegate(searchDelegate_);
  searchBar_->SetTintColor(UIKit::UIColor::BlackColor());
  searchHeader_ = UIKit::MakeView<UIKit::UIView>(UIKit::CGRect(0, 0, width, kSearchBarHeight));
  searchHeader_->AddSubview(searchBar_);
}

BaseViewController::~BaseViewController() = default;

bool BaseViewController::FirstLoadStarted() noexcept { return firstLoadStarted.load(); }

bool BaseViewController::StoredSignInRunning() noexcept { return storedSignInRunning.load(); }

void BaseViewController::ResetForTests() noexcept {
  firstLoadStarted = false;
  cacheLoadRunning = false;
  storedSignInRunning = false;
  storedPasswordMissing = false;
}

void BaseViewController::SetupTable() {
  const auto& table = TableView();
  table->AddSubview(refresh_.Header());
  table->SetTableHeaderView(searchHeader_);
}

// Results shown name records of the list they were found in: over a new
// list the same text is searched again, so that rows the rebuild added,
// changed or removed are shown as they now are.
void BaseViewController::ReloadTable() {
  Source().Reload();
  TableView()->ReloadData();
  loaded_ = true;
  FinishRefresh();
  if (Source().IsSearching()) FilterSearch(searchDelegate_->SearchText());
}

void BaseViewController::SearchStarted() { searchBar_->BecomeFirstResponder(); }

void BaseViewController::SearchEnded() {
  searchBar_->ResignFirstResponder();
  // The text goes with the results: the field never shows a text the list
  // is not filtered by, and a later Search key filters by what it shows.
  searchBar_->SetText("");
  searchDelegate_->ForgetText();
  NewSearchGeneration();
  Source().EndSearch();
  TableView()->ReloadData();
}

void BaseViewController::LogSearchFailure(const std::exception& error) {
  Foundation::Log(ScreenTexts::LogSearchFailed, error.what());
}

void BaseViewController::PushOrPresent(std::shared_ptr<UIKit::UIViewController> controller) {
  if (!controller) return;
  UIKit::UINavigationController* navigation = NavigationController();
  if (navigation && !std::dynamic_pointer_cast<UIKit::UINavigationController>(controller)) {
    navigation->PushViewController(std::move(controller), true);
  } else {
    PresentModalViewController(std::move(controller), true);
  }
}

void BaseViewController::PopOrDismiss(bool animated) {
  if (UIKit::UINavigationController* navigation = NavigationController()) {
    navigation->PopViewControllerAnimated(animated);
  } else if (UIKit::UIViewController* presenter = ParentViewController()) {
    presenter->DismissModalViewControllerAnimated(animated);
  }
}

// --- Refresh ------------------------------------------------------------------

void BaseViewController::StartRefresh(bool animated) {
  if (!refreshRequested_.HasHandlers()) return;
  refresh_.Begin(TableView().get(), animated, [this] { refreshRequested_.Raise(*this); });
}

// Closing the inset does not move the content: a table still showing the
// loading header scrolls back to the top of the list.
void BaseViewController::FinishRefresh() {
  const auto& table = TableView();
  refresh_.Complete(table.get());
  const UIKit::CGPoint offset = table->ContentOffset();
  const UIKit::CGFloat top = -table->ContentInset().Top;
  if (offset.Y < top && !refresh_.Dragging()) table->SetContentOffset({offset.X, top});
}

void BaseViewController::PostFinishRefresh() {
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  Foundation::NSRunLoop::Main().InvokeAsync([weakSelf] {
    if (const auto self = std::static_pointer_cast<BaseViewController>(weakSelf.lock())) self->FinishRefresh();
  });
}

// Without a client there is nothing to refresh from: the refresh ends at
// once. The client calls the completion also when it fails or when a
// refresh of the kind already runs.
void BaseViewController::OnRefreshRequested() {
  const auto account = AppState::CurrentAccount();
  if (!account) {
    FinishRefresh();
    return;
  }
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  const bool queued = Foundation::ThreadPool::Shared().QueueWorkItem([weakSelf, account] {
    const auto finish = [weakSelf] {
      Foundation::NSRunLoop::Main().InvokeAsync([weakSelf] {
        if (const auto self = std::static_pointer_cast<BaseViewController>(weakSelf.lock())) self->FinishRefresh();
      });
    };
    try {
      account->RefreshLibrary(finish);
    } catch (const std::exception& error) {
      Foundation::Log(ScreenTexts::LogRefreshFailed, error.what());
      finish();
    }
  });
  if (!queued) FinishRefresh();
}

// --- First appearance -----------------------------------------------------------

void BaseViewController::CheckAccountAndLoad() {
  if (!loaded_ && !refresh_.Reloading()) {
    const auto& table = TableView();
    // The release text first, then the loading state over it: until its
    // first reload the screen shows that it is loading.
    refresh_.Header()->SetStatus(PullRefreshState::ReleaseToRefresh);
    refresh_.Begin(table.get(), false, {});
    table->SetContentInset({TableDialog::PullToRefreshCycle::kLoadingInset, 0, 0, 0});
  }
  bool storedSignIn = false;
  if (AppSettings::UserName().value_or("").empty() || (storedPasswordMissing && !AppState::CurrentAccount())) {
    if (auto signIn = LibraryScreenFactory::SignIn()) PresentModalViewController(std::move(signIn), true);
  } else {
    storedSignIn = !AppState::CurrentAccount() && !storedSignInRunning.exchange(true);
  }
  const bool first = !firstLoadStarted.load();
  const bool load = first || (AppState::AllSongs().empty() && AppSettings::LibraryVersion() > 0);
  // A load that starts now runs the sign-in after it; otherwise it runs now.
  const bool signInAfterLoad = load && StartCacheLoad(first, storedSignIn);
  if (storedSignIn && !signInAfterLoad) QueueStoredSignIn(weak_from_this());
}

// The cache load reloads every screen through the root controller (a load
// that fails has them reload from the caches as they are); whatever
// happens, the loading screen goes away afterwards. The stored-account
// sign-in waits for the load's end: its first step opens the network
// library, and while its dozens of files are mapped and relocated under the
// loader's lock no thread can start, so the song read's thread waited for
// it (about 30 ms, on the way to the first list).
bool BaseViewController::StartCacheLoad(bool withLoadingScreen, bool thenSignIn) {
  if (cacheLoadRunning.exchange(true)) return false;
  firstLoadStarted = true;
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  // The load is queued before the loading screen is made: decoding its
  // full-screen picture takes a while on this thread, and the read should not
  // wait for it. The slot is filled below and read only on the main thread,
  // where the load's end runs after this call has returned. The pool's item
  // hands the slot on to the main thread, so the screen is released there.
  auto loading = std::make_shared<std::shared_ptr<Melodeck::LoadingScreen>>();
  const bool queued = Foundation::ThreadPool::Shared().QueueWorkItem([weakSelf, loading, thenSignIn]() mutable {
    bool rebuilt = false;
    try {
      AppState::RebuildCaches(true);
      rebuilt = true;
    } catch (const std::exception& error) {
      Foundation::Log(ScreenTexts::LogCacheLoadFailed, error.what());
    }
    cacheLoadRunning = false;
    if (thenSignIn) QueueStoredSignIn(weakSelf);
    Foundation::NSRunLoop::Main().InvokeAsync([weakSelf, loading = std::move(loading), rebuilt] {
      if (*loading) (*loading)->RemoveFromSuperview();
      // A failed load reloaded no screen: each shows what the caches hold,
      // so none keeps the first appearance's loading header (which would
      // also turn every pull away).
      if (!rebuilt) ReloadEveryList();
      const auto self = std::static_pointer_cast<BaseViewController>(weakSelf.lock());
      if (self && *loading && self->loadingScreen_ == *loading) self->loadingScreen_.reset();
      if (!rebuilt && self && !self->loaded_) self->FinishRefresh();
    });
  });
  if (!queued) {
    cacheLoadRunning = false;
    return false;
  }
  if (withLoadingScreen) {
    *loading = UIKit::MakeView<Melodeck::LoadingScreen>();
    loadingScreen_ = *loading;
    if (UIKit::UIWindow* window = UIKit::UIApplication::SharedApplication().KeyWindow()) {
      window->AddSubview(loadingScreen_);
    }
  }
  return true;
}

// --- Appearance ---------------------------------------------------------------------

void BaseViewController::ViewWillAppear(bool animated) {
  if (TableView()->TableHeaderView() != searchHeader_) SetupTable();
  ListScreen::ViewWillAppear(animated);
  if (UIKit::UINavigationController* navigation = NavigationController()) {
    navigation->NavigationBar()->SetBarStyle(UIKit::UIBarStyle::Black);
  }
  NavigationItem()->SetHidesBackButton(false);
  UpdateBarButtons();
  CheckAccountAndLoad();
}

void BaseViewController::UpdateBarButtons() {
  const auto& item = NavigationItem();
  item->SetRightBarButtonItem(NowPlayingButton());
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  item->SetLeftBarButtonItem(std::make_shared<UIKit::UIBarButtonItem>(
      UIKit::UIImage::FromBundle(ScreenTexts::SettingsButtonImage), UIKit::UIBarButtonItemStyle::Bordered,
      [weakSelf](UIKit::UIBarButtonItem&) {
        const auto self = std::static_pointer_cast<BaseViewController>(weakSelf.lock());
        if (!self) return;
        if (auto settings = LibraryScreenFactory::Settings()) self->PresentModalViewController(std::move(settings), true);
      }));
}

void BaseViewController::ViewDidAppear(bool animated) {
  ListScreen::ViewDidAppear(animated);
  UIKit::UIApplication::SharedApplication().BeginReceivingRemoteControlEvents();
  BecomeFirstResponder();
}

void BaseViewController::DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) {
  const UIKit::CGFloat width = TableView()->Bounds().Size.Width;
  searchBar_->SetFrame(UIKit::CGRect(0, 0, width, kSearchBarHeight));
  searchHeader_->SetFrame(UIKit::CGRect(0, 0, width, kSearchBarHeight));
  ListScreen::DidRotateFromInterfaceOrientation(fromOrientation);
}

}  // namespace Melodeck
