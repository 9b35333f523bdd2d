/*
 * Checks the refresh header on its own: its starting look, the status text for each state, the
 * arrow's half turns, the swap between arrow and activity indicator while loading, the local-time
 * text of the last update, and where layout puts the subviews. Each test gets a fresh 480-point
 * header placed above the origin, as it sits over a table's first row.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "Platform/CoreGraphics/CATransform3D.h"
#include "Platform/Foundation/DateTime.h"
#include "TableDialog/DialogUtilities.h"
#include "TableDialog/RefreshTableHeaderView.h"
#include "tests/TableDialog/PinnedTimeZone.h"
#include "tests/support/MainQueue.h"

namespace TableDialog {
namespace {

using QuartzCore::CATransform3D;
using UIKit::CGRect;

// A turn of the given angle about the z axis, the form the arrow's transform is compared against.
CATransform3D Turned(double angle) { return CATransform3D::MakeRotation(angle, 0, 0, 1); }

class RefreshTableHeaderViewTest : public MelodeckTest::MainQueueFixture {
 protected:
  std::shared_ptr<RefreshTableHeaderView> header = UIKit::MakeView<RefreshTableHeaderView>(CGRect(0, -480, 320, 480));
};

TEST_F(RefreshTableHeaderViewTest, ANewHeaderAsksForAPullWithTheArrowTurnedDown) {
  // Status reads back as an int, so the enum is cast for the comparison.
  EXPECT_EQ(header->Status(), static_cast<int>(PullRefreshState::PullToRefresh));
  EXPECT_EQ(header->StatusLabel()->Text(), "Pull down to update");
  EXPECT_EQ(header->LastUpdateLabel()->Text(), "Not updated yet");
  EXPECT_EQ(header->LastUpdated(), DialogUtilities::ZeroDate());
  EXPECT_FALSE(header->Flipped());
  // A new arrow already carries a half turn of pi.
  EXPECT_EQ(header->ArrowView()->Layer().Transform(), Turned(std::numbers::pi));
  ASSERT_TRUE(header->ArrowView()->Image());
  EXPECT_FALSE(header->ArrowView()->Hidden());
  EXPECT_FALSE(header->Activity()->IsAnimating());
  EXPECT_TRUE(header->Activity()->Hidden());
  EXPECT_EQ(header->AutoresizingMask(), UIKit::UIViewAutoresizingFlexibleWidth);
}

TEST_F(RefreshTableHeaderViewTest, StatusTextsFollowTheStateAndTheSameStateChangesNothing) {
  // The marker proves that setting the state the header already has leaves the label alone.
  header->StatusLabel()->SetText("marker");
  header->SetStatus(PullRefreshState::PullToRefresh);
  EXPECT_EQ(header->StatusLabel()->Text(), "marker");
  struct Case {
    int state;
    const char* text;
  };
  // Values outside the three states (7 and -3) get the same text as state 0, and Status still
  // returns the raw value.
  const Case cases[] = {{0, "Release to update"}, {2, "Updating\u2026"}, {1, "Pull down to update"},
                        {7, "Release to update"}, {-3, "Release to update"}};
  for (const Case& c : cases) {
    header->SetStatus(static_cast<PullRefreshState>(c.state));
    EXPECT_EQ(header->StatusLabel()->Text(), c.text) << c.state;
    EXPECT_EQ(header->Status(), c.state);
  }
}

TEST_F(RefreshTableHeaderViewTest, TwoFlipsBringTheArrowBack) {
  // Flipping adds a further half turn, pi to 2 pi; unflipping goes back to pi, the starting
  // transform.
  header->FlipArrow(true);
  EXPECT_TRUE(header->Flipped());
  EXPECT_EQ(header->ArrowView()->Layer().Transform(), Turned(2 * std::numbers::pi));
  header->FlipArrow(false);
  EXPECT_FALSE(header->Flipped());
  EXPECT_EQ(header->ArrowView()->Layer().Transform(), Turned(std::numbers::pi));
}

TEST_F(RefreshTableHeaderViewTest, LoadingSwapsTheArrowForTheIndicatorAndLeavesTheTextAfterwards) {
  header->SetLoading(true);
  EXPECT_TRUE(header->Loading());
  EXPECT_TRUE(header->ArrowView()->Hidden());
  EXPECT_TRUE(header->Activity()->IsAnimating());
  EXPECT_FALSE(header->Activity()->Hidden());
  EXPECT_EQ(header->StatusLabel()->Text(), "Updating\u2026");
  // Leaving loading brings the arrow back and stops the indicator, but the label keeps "Updating…"
  // until the state is set again.
  header->SetLoading(false);
  EXPECT_FALSE(header->Loading());
  EXPECT_FALSE(header->ArrowView()->Hidden());
  EXPECT_FALSE(header->Activity()->IsAnimating());
  EXPECT_EQ(header->StatusLabel()->Text(), "Updating\u2026");
}

TEST_F(RefreshTableHeaderViewTest, TheLastUpdateIsShownInLocalTimeAndOnlyWhenItChanges) {
  // 12:30:59 UTC in summer reads 14:30 local with the seconds dropped; setting the same time again
  // does not rewrite the label.
  header->SetLastUpdated(Foundation::DateTime::FromParts(2026, 7, 1, 12, 30, 59));
  EXPECT_EQ(header->LastUpdateLabel()->Text(), "Last updated: 2026-07-01 14:30");  // summer: UTC+2
  header->LastUpdateLabel()->SetText("marker");
  header->SetLastUpdated(Foundation::DateTime::FromParts(2026, 7, 1, 12, 30, 59));
  EXPECT_EQ(header->LastUpdateLabel()->Text(), "marker");
  // 23:05 UTC in winter becomes 00:05 the next day, which also crosses into the next year.
  header->SetLastUpdated(Foundation::DateTime::FromParts(2026, 12, 31, 23, 5, 0));
  EXPECT_EQ(header->LastUpdateLabel()->Text(), "Last updated: 2027-01-01 00:05");  // winter: UTC+1
  // The zero date stands for never updated.
  header->SetLastUpdated(DialogUtilities::ZeroDate());
  EXPECT_EQ(header->LastUpdateLabel()->Text(), "Not updated yet");
}

TEST_F(RefreshTableHeaderViewTest, SubviewsSitAtTheBottomOfTheHeader) {
  // For a 480-high header the labels and the indicator sit 48, 30 and 38 points above its bottom
  // (432, 450, 442), and the arrow's 55-high box starts 65 above it, at 415.
  header->LayoutIfNeeded();
  EXPECT_EQ(header->StatusLabel()->Frame(), CGRect(0, 432, 320, 20));
  EXPECT_EQ(header->LastUpdateLabel()->Frame(), CGRect(0, 450, 320, 20));
  EXPECT_EQ(header->Activity()->Frame(), CGRect(25, 442, 20, 20));
  // The arrow is turned about its centre: its box is the same.
  const CGRect arrow = header->ArrowView()->Frame();
  EXPECT_NEAR(arrow.X(), 20, 1e-9);
  EXPECT_NEAR(arrow.Y(), 415, 1e-9);
  EXPECT_NEAR(arrow.Width(), 30, 1e-9);
  EXPECT_NEAR(arrow.Height(), 55, 1e-9);
  // Wider, the labels follow; the arrow and indicator keep their place.
  header->SetFrame({0, -480, 480, 480});
  header->LayoutIfNeeded();
  EXPECT_EQ(header->StatusLabel()->Frame(), CGRect(0, 432, 480, 20));
  EXPECT_EQ(header->Activity()->Frame(), CGRect(25, 442, 20, 20));
}

}  // namespace
}  // namespace TableDialog
