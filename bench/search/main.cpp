// bench/run search: the songs screen's search over 100,000 songs, headless,
// with no debounce delay: 6-letter queries typed into the search field a key
// at a time, each key timed from the typed character to the table reloaded
// with its results (the filter on the thread pool, the post back, the
// reload of the visible rows). The baseline, in the same run and taking
// turns with it: a plain loop over the same titles, lowered once before any
// timing, that finds the same songs for the same text; every key's results
// are checked to be the baseline's, in one section. The screen is shown as
// after sign-in and the first load, its table in the window (checked).
// Medians and the screen's 99th percentile are reported. Goals: search_ms
// ratio at most 2, p99 under 5 ms.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Screens/Lists/SearchText.h"
#include "Melodeck/Screens/Lists/SongViewController.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UITextField.h"
#include "bench/SignedInLibrary.h"
#include "bench/SongLibrary.h"
#include "bench/Timing.h"
#include "tests/Melodeck/Screens/WindowDelegate.h"

namespace {

using namespace Melodeck;
using MelodeckBench::Clock;
using MelodeckBench::Median;
using MelodeckBench::Milliseconds;

constexpr int kSongs = 100'000;
constexpr int kQueries = 60;
constexpr std::size_t kQueryLetters = 6;
constexpr auto kResultWait = std::chrono::seconds(10);

// Six-letter pieces of titles of the library (whole UTF-8 characters).
std::vector<std::string> Queries(const SongList& songs) {
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, songs.size() - 1);
  std::vector<std::string> queries;
  while (queries.size() < kQueries) {
    const std::string& title = songs[pick(random)]->Title;
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t i = 0; i < title.size(); ++i) {
      if ((static_cast<unsigned char>(title[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    if (starts.size() < kQueryLetters) continue;
    std::uniform_int_distribution<std::size_t> from(0, starts.size() - kQueryLetters);
    const std::size_t first = from(random);
    const std::size_t end = first + kQueryLetters < starts.size() ? starts[first + kQueryLetters] : title.size();
    queries.push_back(title.substr(starts[first], end - starts[first]));
  }
  return queries;
}

// The first `letters` characters of `text`.
std::string Prefix(const std::string& text, std::size_t letters) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size(); ++end) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == letters) break;
  }
  return text.substr(0, end);
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
  return values[std::min(rank, values.size() - 1)];
}

}  // namespace

int main() {
  Foundation::NSRunLoop::Main().AdoptCurrentThread();
  MelodeckBench::SignedInLibrary library;
  const auto delegate = std::make_shared<MelodeckTest::WindowDelegate>();
  UIKit::UIApplication::SharedApplication().SetDelegate(delegate);
  const auto screen = std::make_shared<SongViewController>();
  screen->SearchDelegate().SetDelay(Foundation::Duration::zero());
  screen->View()->SetFrame(UIKit::CGRect(0, 20, 320, 460));
  delegate->window->AddSubview(screen->View());
  delegate->window->MakeKeyAndVisible();
  library.FinishFirstLoad({screen.get()});
  MelodeckBench::PublishSongLibrary(kSongs);
  screen->RefreshOnMainThread();
  if (screen->TableView()->Window() != delegate->window.get()) {
    std::fprintf(stderr, "bench search: the songs table is not in the window\n");
    return 1;
  }
  const auto songs = AppState::AllSongs();

  std::vector<std::string> lowered;
  lowered.reserve(songs.size());
  for (const auto& song : songs) lowered.push_back(SearchText::Lowered(song->Title));
  const auto& source = screen->TableSource();
  const auto& table = screen->TableView();
  const auto& field = screen->SearchBar()->TextField();

  // Untimed: the first search, which also makes the lowered names, as a
  // person's first tap on the field would before any key.
  field->BecomeFirstResponder();
  field->InsertText("a");
  Foundation::NSRunLoop::Main().RunUntil([&] { return source->IsSearching(); }, kResultWait);
  field->ResignFirstResponder();
  Foundation::NSRunLoop::Main().RunUntilIdle();

  std::vector<double> typed, looped;
  for (const std::string& query : Queries(*songs)) {
    // A person taps the field, then types; the field starts empty.
    field->SetText("");
    field->BecomeFirstResponder();
    Foundation::NSRunLoop::Main().RunUntilIdle();
    for (std::size_t letters = 1; letters <= kQueryLetters; ++letters) {
      const std::string text = Prefix(query, letters);

      auto start = Clock::now();
      const std::string loweredText = SearchText::Lowered(text);
      SongList expected;
      for (std::size_t i = 0; i < lowered.size(); ++i) {
        if (lowered[i].find(loweredText) != std::string::npos) expected.push_back(songs[i]);
      }
      looped.push_back(Milliseconds(Clock::now() - start));

      start = Clock::now();
      field->InsertText(text.substr(Prefix(query, letters - 1).size()));
      const bool arrived = Foundation::NSRunLoop::Main().RunUntil(
          [&] { return source->IsSearching() && source->Results().Query() == loweredText; }, kResultWait);
      typed.push_back(Milliseconds(Clock::now() - start));

      const auto& results = source->Results();
      if (!arrived || !std::equal(results.begin(), results.end(), expected.begin(), expected.end()) ||
          table->NumberOfSections() != 1 ||
          table->NumberOfRowsInSection(0) != static_cast<int>(expected.size())) {
        std::fprintf(stderr, "bench search: the screen's results for \"%s\" differ from the loop's\n", text.c_str());
        return 1;
      }
    }
    field->ResignFirstResponder();
    Foundation::NSRunLoop::Main().RunUntilIdle();
  }

  const double typedMs = Median(typed), loopedMs = Median(looped);
  std::printf("bench search keystroke_ms %.3f ms\n", typedMs);
  std::printf("bench search keystroke_p99_ms %.3f ms\n", Percentile(typed, 0.99));
  std::printf("bench search loop_ms %.3f ms\n", loopedMs);
  std::printf("bench search loop_p99_ms %.3f ms\n", Percentile(looped, 0.99));
  std::printf("bench search keystrokes %zu keys\n", typed.size());
  std::printf("ratio search keystroke_ms %.3f\n", typedMs / loopedMs);
  return 0;
}
