// A library database file that cannot be opened: the launch goes on, one
// alert says so, the lists stay empty and the file is left as it was.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Melodeck/App/AppTexts.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Platform/UIKit/UIAlertView.h"
#include "tests/Melodeck/App/AppFixture.h"

namespace MelodeckTest {
namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

class AppUnusableDatabaseTest : public AppFixture {};

TEST_F(AppUnusableDatabaseTest, LaunchShowsOneAlertAndLeavesTheFileAlone) {
  const auto database = root_->Path() / "melodeck-lib.db";
  const std::string garbage(8192, 'x');
  std::ofstream(database, std::ios::binary) << garbage;
  std::vector<Melodeck::LaunchStep> steps;
  options.StepDone = [&](Melodeck::LaunchStep step) { steps.push_back(step); };
  Launch();
  EXPECT_EQ(steps.size(), 17u);
  const auto alerts = UIKit::UIAlertView::ShownAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->Title(), Melodeck::AppTexts::DatabaseUnusableTitle);
  EXPECT_THROW(Melodeck::AppState::RebuildCaches(true), std::exception);
  EXPECT_TRUE(Melodeck::AppState::AllSongs()->empty());
  EXPECT_EQ(Contents(database), garbage);
}

}  // namespace
}  // namespace MelodeckTest
