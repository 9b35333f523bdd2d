// bench/run songs: scrolling the songs screen over 100,000 songs in their
// sections, one screen per step for 2,000 frames, rendered headless at
// scale 2, against drawing one still songs screen 2,000 times in the same
// run (bench/table's method: each still frame marks its cells' texts as
// changed, so it draws as much). The ratio is what the screen's table adds:
// tiling, cell reuse and its source's calls over the published sections.
// Both screens are shown as after sign-in and the first load, each the only
// view of its window (checked). The still screen stands where the first
// scrolled frame does, a screen down, so that it too shows rows where the
// search bar was and its section's floating header. The kinds of frame take
// turns; medians are reported, and how many cells the scrolled screen ever
// showed against the rows on one screen. Goals:
// frame_ms ratio under 1.3; cells within two screens.

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "Melodeck/Screens/SongViewController.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/Backends/WindowRenderer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UIWindow.h"
#include "bench/SignedInLibrary.h"
#include "bench/SongLibrary.h"
#include "bench/Timing.h"

namespace {

using namespace Melodeck;
using MelodeckBench::Clock;
using MelodeckBench::Median;
using MelodeckBench::Milliseconds;

constexpr int kSongs = 100'000;
constexpr int kFrames = 2000;
constexpr double kScale = 2;

// The songs screen alone in a window of its own.
struct Screen {
  Screen() {
    screen->View()->SetFrame(UIKit::CGRect(0, 20, 320, 460));
    window->AddSubview(screen->View());
    window->MakeKeyAndVisible();
  }
  bool ShowsOnlyItsTable() const {
    return window->Subviews().size() == 1 && window->Subviews().front() == screen->View() &&
           screen->TableView()->Window() == window.get() && !screen->TableView()->VisibleCells().empty();
  }
  std::shared_ptr<UIKit::UIWindow> window = UIKit::MakeView<UIKit::UIWindow>(UIKit::CGRect(0, 0, 320, 480));
  std::shared_ptr<SongViewController> screen = std::make_shared<SongViewController>();
};

}  // namespace

int main() {
  Foundation::NSRunLoop::Main().AdoptCurrentThread();
  MelodeckBench::SignedInLibrary library;
  Screen scrolling, still;
  library.FinishFirstLoad({scrolling.screen.get(), still.screen.get()});
  MelodeckBench::PublishSongLibrary(kSongs);
  scrolling.screen->RefreshOnMainThread();
  still.screen->RefreshOnMainThread();
  if (!scrolling.ShowsOnlyItsTable() || !still.ShowsOnlyItsTable()) {
    std::fprintf(stderr, "bench songs: a window shows more than its songs table\n");
    return 1;
  }
  UIKit::Backends::WindowRenderer renderer;
  renderer.Render(*scrolling.window, kScale);  // warm-up: fonts, glyph caches, buffers
  renderer.Render(*still.window, kScale);
  const auto& table = scrolling.screen->TableView();
  const int screenRows = static_cast<int>(table->IndexPathsForVisibleRows().size());

  const double page = table->Bounds().Height();
  const double end = table->MaximumContentOffset().Y;
  double offset = 0;
  still.screen->TableView()->SetContentOffset({0, page});
  renderer.Render(*still.window, kScale);
  std::set<const UIKit::UITableViewCell*> cellsShown;
  std::vector<double> scrolled, fixed;
  scrolled.reserve(kFrames);
  fixed.reserve(kFrames);
  for (int frame = 0; frame < kFrames; ++frame) {
    offset = offset + page > end ? 0 : offset + page;
    auto start = Clock::now();
    table->SetContentOffset({0, offset});
    renderer.Render(*scrolling.window, kScale);
    scrolled.push_back(Milliseconds(Clock::now() - start));
    for (const auto& cell : table->VisibleCells()) cellsShown.insert(cell.get());

    start = Clock::now();
    for (const auto& cell : still.screen->TableView()->VisibleCells()) {
      cell->TextLabel()->SetNeedsDisplay();
      cell->DetailTextLabel()->SetNeedsDisplay();
    }
    renderer.Render(*still.window, kScale);
    fixed.push_back(Milliseconds(Clock::now() - start));
  }
  const double scrolledMs = Median(scrolled), fixedMs = Median(fixed);
  std::printf("bench songs frame_ms %.3f ms\n", scrolledMs);
  std::printf("bench songs static_frame_ms %.3f ms\n", fixedMs);
  std::printf("bench songs cells_created %zu cells\n", cellsShown.size());
  std::printf("bench songs rows_per_screen %d rows\n", screenRows);
  std::printf("ratio songs frame_ms %.3f\n", scrolledMs / fixedMs);
  return 0;
}
