// bench/run dialog: what the table-dialog toolkit costs over a hand-written
// table source. 10,000 caption-and-value rows in 27 titled sections with a
// section index are built, shown in a window (the first screen rendered),
// then scrolled one screen per step to the end and back, laid out but not
// drawn so that the toolkit's own work shows. The baseline is a
// UITableViewSource over the same strings with the same cells, titles,
// index and steps. Rounds of the two take turns, so that the load of a
// shared machine falls on both alike; medians are reported, with the cells
// each made (goal: at most two screens' worth) and the ratios (goal: at
// most 1.3).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/Timing.h"
#include "Platform/UIKit/Backends/WindowRenderer.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "TableDialog/DialogViewController.h"
#include "TableDialog/StringElement.h"

namespace {

using namespace UIKit;
using MelodeckBench::Clock;
using MelodeckBench::Median;
using MelodeckBench::Milliseconds;

constexpr int kSections = 27;
constexpr int kRows = 10'000;
constexpr int kRounds = 31;

struct Strings {
  Strings() {
    for (int s = 0; s < kSections; ++s) {
      titles.push_back(s < 26 ? std::string(1, static_cast<char>('A' + s)) : std::string("#"));
      captions.emplace_back();
      values.emplace_back();
    }
    for (int row = 0; row < kRows; ++row) {
      const auto s = static_cast<std::size_t>(row % kSections);
      captions[s].push_back(titles[s] + " song " + std::to_string(row));
      values[s].push_back(std::to_string(row % 97) + " plays");
    }
  }
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> captions;
  std::vector<std::vector<std::string>> values;
};

// The baseline: the cells a StringElement with a value makes.
class HandWrittenSource : public UITableViewSource {
 public:
  explicit HandWrittenSource(const Strings& strings) : strings_(strings) {}
  int NumberOfSections(UITableView&) override { return kSections; }
  int NumberOfRowsInSection(UITableView&, int section) override {
    return static_cast<int>(strings_.captions[static_cast<std::size_t>(section)].size());
  }
  std::optional<std::string> TitleForHeaderInSection(UITableView&, int section) override {
    return strings_.titles[static_cast<std::size_t>(section)];
  }
  std::vector<std::string> SectionIndexTitles(UITableView&) override { return strings_.titles; }
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
    auto cell = table.DequeueReusableCellWithIdentifier("row");
    if (!cell) cell = UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Value1, "row");
    cell->SetSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->SetAccessoryType(UITableViewCellAccessoryType::None);
    const auto s = static_cast<std::size_t>(path.Section), r = static_cast<std::size_t>(path.Row);
    cell->TextLabel()->SetText(strings_.captions[s][r]);
    cell->TextLabel()->SetTextAlignment(UITextAlignment::Left);
    cell->DetailTextLabel()->SetText(strings_.values[s][r]);
    return cell;
  }

 private:
  const Strings& strings_;
};

struct Times {
  std::vector<double> build, show, scroll, total;
  std::size_t cells = 0;
  std::size_t screenRows = 0;
  void Add(double b, double s, double sc) {
    build.push_back(b);
    show.push_back(s);
    scroll.push_back(sc);
    total.push_back(b + s + sc);
  }
};

// Shows `view` in a new window and renders the first screen.
std::shared_ptr<UIWindow> ShowInWindow(const std::shared_ptr<UIView>& view, Backends::WindowRenderer& renderer) {
  auto window = UIKit::MakeView<UIWindow>(UIScreen::MainScreen().Bounds());
  window->AddSubview(view);
  window->MakeKeyAndVisible();
  renderer.Render(*window, 1);
  return window;
}

// One screen per step to the end and back, laid out each step; answers the
// cells seen.
std::size_t ScrollThrough(UITableView& table) {
  std::unordered_set<const UITableViewCell*> cells;
  const double page = table.Bounds().Height();
  const double end = table.MaximumContentOffset().Y;
  const auto step = [&](double y) {
    table.SetContentOffset({0, y});
    table.LayoutIfNeeded();
    for (const auto& cell : table.VisibleCells()) cells.insert(cell.get());
  };
  for (double y = 0; y < end; y += page) step(y);
  for (double y = end; y > 0; y -= page) step(y);
  step(0);
  return cells.size();
}

void DialogRound(const Strings& strings, Backends::WindowRenderer& renderer, Times& times) {
  auto start = Clock::now();
  auto root = std::make_shared<TableDialog::RootElement>("Songs");
  for (int s = 0; s < kSections; ++s) {
    auto section = std::make_shared<TableDialog::Section>(strings.titles[static_cast<std::size_t>(s)]);
    const auto& captions = strings.captions[static_cast<std::size_t>(s)];
    const auto& values = strings.values[static_cast<std::size_t>(s)];
    for (std::size_t r = 0; r < captions.size(); ++r) {
      section->Add(std::make_shared<TableDialog::StringElement>(captions[r], std::optional<std::string>(values[r])));
    }
    root->Add(std::move(section));
  }
  auto dialog = std::make_shared<TableDialog::DialogViewController>(root);
  dialog->SetEnableSectionIndex(true);
  const double build = Milliseconds(Clock::now() - start);

  start = Clock::now();
  auto window = ShowInWindow(dialog->View(), renderer);
  const double show = Milliseconds(Clock::now() - start);

  start = Clock::now();
  times.cells = ScrollThrough(*dialog->TableView());
  const double scroll = Milliseconds(Clock::now() - start);
  times.screenRows = dialog->TableView()->IndexPathsForVisibleRows().size();
  times.Add(build, show, scroll);
}

void BaselineRound(const Strings& strings, Backends::WindowRenderer& renderer, Times& times) {
  auto start = Clock::now();
  auto source = std::make_shared<HandWrittenSource>(strings);
  auto table = UIKit::MakeView<UITableView>(UIScreen::MainScreen().Bounds(), UITableViewStyle::Grouped);
  table->SetSectionIndexMinimumDisplayRowCount(0);
  table->SetSource(source);
  const double build = Milliseconds(Clock::now() - start);

  start = Clock::now();
  auto window = ShowInWindow(table, renderer);
  const double show = Milliseconds(Clock::now() - start);

  start = Clock::now();
  times.cells = ScrollThrough(*table);
  const double scroll = Milliseconds(Clock::now() - start);
  times.Add(build, show, scroll);
}

}  // namespace

int main() {
  const Strings strings;
  Backends::WindowRenderer renderer;
  Times dialog, baseline;
  for (int round = 0; round < kRounds; ++round) {
    DialogRound(strings, renderer, dialog);
    BaselineRound(strings, renderer, baseline);
  }
  std::printf("bench dialog build_ms %.3f ms\n", Median(dialog.build));
  std::printf("bench dialog show_ms %.3f ms\n", Median(dialog.show));
  std::printf("bench dialog scroll_ms %.3f ms\n", Median(dialog.scroll));
  std::printf("bench dialog cells_created %zu cells\n", dialog.cells);
  std::printf("bench dialog rows_per_screen %zu rows\n", dialog.screenRows);
  std::printf("bench dialog baseline_build_ms %.3f ms\n", Median(baseline.build));
  std::printf("bench dialog baseline_show_ms %.3f ms\n", Median(baseline.show));
  std::printf("bench dialog baseline_scroll_ms %.3f ms\n", Median(baseline.scroll));
  std::printf("bench dialog baseline_cells_created %zu cells\n", baseline.cells);
  std::printf("ratio dialog total_ms %.3f\n", Median(dialog.total) / Median(baseline.total));
  std::printf("ratio dialog scroll_ms %.3f\n", Median(dialog.scroll) / Median(baseline.scroll));
  return 0;
}
