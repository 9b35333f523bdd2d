// bench/run table: scrolling a 100,000-row table in 27 sections, one screen
// per step for 2,000 frames, rendered headless at scale 2, against two
// baselines in the same run:
//
//   static_frame_ms  one static screen of the same kind of cells drawn by our
//                    own renderer 2,000 times. Every scrolled frame shows
//                    rows it has not shown before, so its cells are taken
//                    from the reuse pool, given new texts and drawn again; so
//                    that the baseline draws as much, each static frame marks
//                    the texts of its cells as changed before drawing. The
//                    ratio frame_ms is what the table's own work (tiling,
//                    reuse, the data source's calls) adds.
//   direct_frame_ms  the very cells each scrolled frame showed (their frames
//                    and texts, read after the frame), the floating header
//                    and the section index, drawn straight with Cairo and
//                    Pango (bench/table/DirectCells). The ratio
//                    frame_vs_direct is what our whole view and drawing code
//                    costs over plain drawing.
//
// The kinds of frame take turns, so that the load of a shared machine falls
// on all alike; medians are reported, with the number of cells the data
// source had to make.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/Timing.h"
#include "bench/table/DirectCells.h"
#include "Platform/UIKit/Backends/WindowRenderer.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWindow.h"

namespace {

using namespace UIKit;
using MelodeckBench::Clock;
using MelodeckBench::Median;
using MelodeckBench::Milliseconds;

constexpr int kSections = 27;
constexpr int kRows = 100'000;
constexpr int kFrames = 2000;
constexpr double kScale = 2;

class SongsSource : public UITableViewSource {
 public:
  int NumberOfSections(UITableView&) override { return kSections; }
  int NumberOfRowsInSection(UITableView&, int section) override {
    const int base = kRows / kSections;
    return section < kRows % kSections ? base + 1 : base;
  }
  std::optional<std::string> TitleForHeaderInSection(UITableView&, int section) override {
    return section < 26 ? std::string(1, static_cast<char>('A' + section)) : std::string("#");
  }
  std::vector<std::string> SectionIndexTitles(UITableView& table) override {
    std::vector<std::string> titles;
    for (int s = 0; s < kSections; ++s) titles.push_back(*TitleForHeaderInSection(table, s));
    return titles;
  }
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
    auto cell = table.DequeueReusableCellWithIdentifier("song");
    if (!cell) {
      ++cellsMade;
      cell = UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Subtitle, "song");
      cell->SetAccessoryType(UITableViewCellAccessoryType::DetailDisclosureButton);
    }
    cell->TextLabel()->SetText("Song " + std::to_string(path.Section) + "." + std::to_string(path.Row));
    cell->DetailTextLabel()->SetText("Artist " + std::to_string(path.Row % 97) + " - Album " +
                                     std::to_string(path.Row % 13));
    return cell;
  }
  int cellsMade = 0;
};

// What the scrolled table shows now, in window points (the cells are the
// table's subviews, placed in its content).
TableBench::ScreenPicture PictureOf(UITableView& table, SongsSource& source) {
  TableBench::ScreenPicture picture;
  const CGRect frame = table.Frame();
  const double top = frame.Y() - table.ContentOffset().Y;
  int firstSection = -1;
  for (const NSIndexPath& path : table.IndexPathsForVisibleRows()) {
    if (firstSection < 0) firstSection = path.Section;
    const auto cell = table.CellForRowAtIndexPath(path);
    if (!cell) continue;
    const CGRect at = cell->Frame();
    picture.Cells.push_back({at.X() + frame.X(), at.Y() + top, at.Width(), at.Height(), cell->TextLabel()->Text(),
                             cell->DetailTextLabel()->Text()});
  }
  if (firstSection >= 0) {
    picture.HeaderY = frame.Y();
    picture.HeaderHeight = table.RectForHeaderInSection(firstSection).Height();
    picture.HeaderTitle = source.TitleForHeaderInSection(table, firstSection).value_or("");
  }
  picture.IndexTitles = table.VisibleSectionIndexTitles();
  return picture;
}

struct Screen {
  Screen() {
    table->SetSource(source);
    window->AddSubview(table);
    window->MakeKeyAndVisible();
  }
  std::shared_ptr<UIWindow> window = UIKit::MakeView<UIWindow>(CGRect(0, 0, 320, 480));
  std::shared_ptr<UITableView> table = UIKit::MakeView<UITableView>(CGRect(0, 20, 320, 460));
  std::shared_ptr<SongsSource> source = std::make_shared<SongsSource>();
};

}  // namespace

int main() {
  Screen scrolling, still;
  Backends::WindowRenderer renderer;
  renderer.Render(*scrolling.window, kScale);  // warm-up: fonts, glyph caches, buffers
  renderer.Render(*still.window, kScale);
  const int screenRows = static_cast<int>(scrolling.table->IndexPathsForVisibleRows().size());

  const double page = scrolling.table->Bounds().Height();
  const double end = scrolling.table->MaximumContentOffset().Y;
  double offset = 0;
  TableBench::DirectCells direct(scrolling.window->Bounds().Width(), scrolling.window->Bounds().Height(),
                                 scrolling.table->Frame().Y(), kScale);
  direct.Draw(PictureOf(*scrolling.table, *scrolling.source));  // warm-up, as above
  std::vector<double> scrolled, fixed, plain;
  scrolled.reserve(kFrames);
  fixed.reserve(kFrames);
  plain.reserve(kFrames);
  for (int frame = 0; frame < kFrames; ++frame) {
    offset = offset + page > end ? 0 : offset + page;
    auto start = Clock::now();
    scrolling.table->SetContentOffset({0, offset});
    renderer.Render(*scrolling.window, kScale);
    scrolled.push_back(Milliseconds(Clock::now() - start));

    start = Clock::now();
    for (const auto& cell : still.table->VisibleCells()) {
      cell->TextLabel()->SetNeedsDisplay();
      cell->DetailTextLabel()->SetNeedsDisplay();
    }
    renderer.Render(*still.window, kScale);
    fixed.push_back(Milliseconds(Clock::now() - start));

    const TableBench::ScreenPicture picture = PictureOf(*scrolling.table, *scrolling.source);
    start = Clock::now();
    direct.Draw(picture);
    plain.push_back(Milliseconds(Clock::now() - start));
  }
  const double scrolledMs = Median(scrolled), fixedMs = Median(fixed), directMs = Median(plain);
  std::printf("bench table frame_ms %.3f ms\n", scrolledMs);
  std::printf("bench table static_frame_ms %.3f ms\n", fixedMs);
  std::printf("bench table cells_created %d cells\n", scrolling.source->cellsMade);
  std::printf("bench table rows_per_screen %d rows\n", screenRows);
  std::printf("bench table direct_frame_ms %.3f ms\n", directMs);
  std::printf("ratio table frame_ms %.3f\n", scrolledMs / fixedMs);
  std::printf("ratio table frame_vs_direct %.3f\n", scrolledMs / directMs);
  return 0;
}
