// The header scroll view driven by drags in a window: sideways content
// scrolls move the header row (every time, not only the first), a header
// drag moves the content, no column starts the content at x = 0, zooming
// stays within its range with the headers following, and how a scrolled
// grid looks (reference pictures made by this code).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/ScrollViewWithHeader.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace QuorvelsLib {
namespace {

using UIKit::CGPoint;
using UIKit::CGRect;
using UIKit::UIColor;
using UIKit::UIView;

// Reference pictures live in the source tree, found through the build's MELODECK_SOURCE_DIR.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/QuorvelsLib/reference";

// Content cells are 80 by 30 and header column cells are 50 wide, so the content is 8 x 80 = 640
// wide and 12 x 30 = 360 high.
constexpr UIKit::CGFloat kCell = 80, kRowHeight = 30, kColumnWidth = 50;
constexpr int kColumns = 8, kRows = 12;

// A grid of labelled cells, `columns` x `rows` cells of `width` x `height`.
std::shared_ptr<UIView> Grid(int columns, int rows, UIKit::CGFloat width, UIKit::CGFloat height,
                             const std::string& prefix, UIKit::UIColorPtr shade) {
  // Sized to hold every cell exactly, so its size becomes the scroll view's content size.
  auto grid = UIKit::MakeView<UIView>(CGRect{0, 0, columns * width, rows * height});
  grid->SetBackgroundColor(UIColor::WhiteColor());
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Each label is inset one point on every side, leaving a 2-point gap between cells.
      auto label = UIKit::MakeView<UIKit::UILabel>(CGRect{column * width + 1, row * height + 1, width - 2, height - 2});
      // Labels are numbered from 1, row then column: row 0, column 2 with the prefix "Col " reads
      // "Col 1.3".
      label->SetText(prefix + std::to_string(row + 1) + "." + std::to_string(column + 1));
      label->SetFont(UIKit::UIFont::SystemFontOfSize(12));
      label->SetTextAlignment(UIKit::UITextAlignment::Center);
      // Cells alternate between the shade and white, in a checkerboard set by row plus column.
      label->SetBackgroundColor((row + column) % 2 ? shade : UIColor::WhiteColor());
      grid->AddSubview(label);
    }
  }
  return grid;
}

class ScrollViewWithHeaderTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Builds a new window and view on each call, so a test may call it once per row; the fixture's
  // counters are not reset here.
  void Make(bool withColumn, bool zoom) {
    window_ = UIKit::MakeView<UIKit::UIWindow>();
    window_->SetBackgroundColor(UIColor::WhiteColor());
    window_->MakeKeyAndVisible();
    auto content = Grid(kColumns, kRows, kCell, kRowHeight, "", UIColor::FromRGBA(0.9, 0.93, 1, 1));
    // The header row holds the same columns as the content, in one row.
    auto row = Grid(kColumns, 1, kCell, kRowHeight, "Col ", UIColor::FromRGBA(0.8, 0.8, 0.8, 1));
    auto column = withColumn ? Grid(1, kRows, kColumnWidth, kRowHeight, "R", UIColor::FromRGBA(0.8, 0.8, 0.8, 1))
                             : nullptr;
    // The view is 320 by 300 at y 20; without a column, the overload that takes no column argument
    // is used.
    view_ = withColumn ? UIKit::MakeView<ScrollViewWithHeader>(CGRect{0, 20, 320, 300}, content, row, column, zoom)
                       : UIKit::MakeView<ScrollViewWithHeader>(CGRect{0, 20, 320, 300}, content, row, zoom);
    view_->SetScrolled([this] { ++scrolled_; });
    view_->SetZoomEnded([this] { ++zoomEnded_; });
    window_->AddSubview(view_);
    // Settle lets layout finish before the test reads frames.
    ui_.Settle();
  }
  // A finger drag across the content by (dx, dy), from the middle.
  void DragContent(UIKit::CGFloat dx, UIKit::CGFloat dy) {
    // The scroll view's own coordinates include its offset.
    const CGRect visible = view_->ContentScroll()->Bounds();
    // Taken in the scroll view's bounds, which start at its content offset. Bounds of
    // {100,0,270,270} give a middle of {235,135}, so the drag starts in the middle of what is
    // visible.
    const CGPoint middle{visible.X() + visible.Width() / 2, visible.Y() + visible.Height() / 2};
    ui_.Drag(*view_->ContentScroll(), middle, {middle.X + dx, middle.Y + dy}, 8);
    ui_.Settle();
  }
  CGPoint Offset(const std::shared_ptr<UIKit::UIScrollView>& scroll) const { return scroll->ContentOffset(); }

  std::shared_ptr<UIKit::UIWindow> window_;
  std::shared_ptr<ScrollViewWithHeader> view_;
  MelodeckTest::UIKitDriver ui_;
  int scrolled_ = 0;
  int zoomEnded_ = 0;
};

TEST_F(ScrollViewWithHeaderTest, FramesFollowTheHeaderSizes) {
  struct Row {
    const char* Name;
    bool WithColumn;
    CGRect HeaderRow, Content;
  };
  // With a 50-wide column and a 30-high row in a 320 by 300 view, the header row is {50,0,270,30}
  // and the content {50,30,270,270}. Without a column, both start at x 0 and fill the width.
  const Row rows[] = {
      {"with a header column", true, {kColumnWidth, 0, 320 - kColumnWidth, kRowHeight},
       {kColumnWidth, kRowHeight, 320 - kColumnWidth, 300 - kRowHeight}},
      {"without a column the content starts at x = 0", false, {0, 0, 320, kRowHeight},
       {0, kRowHeight, 320, 300 - kRowHeight}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Make(row.WithColumn, false);
    EXPECT_EQ(view_->HeaderRowScroll()->Frame(), row.HeaderRow);
    EXPECT_EQ(view_->ContentScroll()->Frame(), row.Content);
    EXPECT_EQ(view_->HeaderRowFrame(), row.HeaderRow);
    EXPECT_EQ(view_->ContentScroll()->ContentSize(), (UIKit::CGSize{kColumns * kCell, kRows * kRowHeight}));
    if (row.WithColumn) {
      ASSERT_TRUE(view_->HeaderColumnScroll());
      EXPECT_EQ(view_->HeaderColumnScroll()->Frame(), (CGRect{0, kRowHeight, kColumnWidth, 300 - kRowHeight}));
    } else {
      EXPECT_FALSE(view_->HeaderColumnScroll());
    }
  }
}

TEST_F(ScrollViewWithHeaderTest, ContentDragsMoveTheHeadersEveryTime) {
  Make(true, false);
  DragContent(-100, 0);
  const CGPoint first = Offset(view_->ContentScroll());
  // Dragging left by 100 scrolls more than 50 points; the header row follows to the same x and
  // never scrolls vertically.
  EXPECT_GT(first.X, 50);
  EXPECT_EQ(Offset(view_->HeaderRowScroll()).X, first.X);
  EXPECT_EQ(Offset(view_->HeaderRowScroll()).Y, 0);

  // The second sideways scroll moves the header row again.
  DragContent(-100, 0);
  const CGPoint second = Offset(view_->ContentScroll());
  EXPECT_GT(second.X, first.X);
  EXPECT_EQ(Offset(view_->HeaderRowScroll()).X, second.X);
  // Once the drags settle, no header is marked as scrolling.
  EXPECT_FALSE(view_->HeaderScrolling());

  // Up and down: the column follows, the header row keeps its place.
  DragContent(0, -120);
  const CGPoint third = Offset(view_->ContentScroll());
  EXPECT_GT(third.Y, 50);
  EXPECT_EQ(Offset(view_->HeaderColumnScroll()).Y, third.Y);
  EXPECT_EQ(Offset(view_->HeaderColumnScroll()).X, 0);
  // The header row keeps the x from the sideways drags.
  EXPECT_EQ(Offset(view_->HeaderRowScroll()).X, third.X);
  EXPECT_GT(scrolled_, 0);
}

TEST_F(ScrollViewWithHeaderTest, HeaderDragsMoveTheContent) {
  Make(true, false);
  const auto& row = *view_->HeaderRowScroll();
  // Dragging the header row left moves both it and the content to the same x.
  ui_.Drag(row, {200, 15}, {60, 15}, 8);
  ui_.Settle();
  EXPECT_GT(Offset(view_->HeaderRowScroll()).X, 50);
  EXPECT_EQ(Offset(view_->ContentScroll()).X, Offset(view_->HeaderRowScroll()).X);
  EXPECT_FALSE(view_->HeaderScrolling());

  const auto& column = *view_->HeaderColumnScroll();
  ui_.Drag(column, {25, 200}, {25, 60}, 8);
  ui_.Settle();
  EXPECT_GT(Offset(view_->HeaderColumnScroll()).Y, 50);
  EXPECT_EQ(Offset(view_->ContentScroll()).Y, Offset(view_->HeaderColumnScroll()).Y);
  EXPECT_FALSE(view_->HeaderScrolling());

  // And the content still leads afterwards.
  DragContent(60, 0);
  EXPECT_EQ(Offset(view_->HeaderRowScroll()).X, Offset(view_->ContentScroll()).X);
}

TEST_F(ScrollViewWithHeaderTest, ZoomStaysInItsRangeAndTheHeadersFollow) {
  struct Row {
    const char* Name;
    bool Zoom;
    double Asked, Expected;
  };
  // The zoom is clamped to 0.4 through 1.3; with zoom off, the scale stays 1 whatever is asked.
  const Row rows[] = {
      {"zoom off", false, 0.5, 1},
      {"within the range", true, 0.5, 0.5},
      {"below the range", true, 0.1, 0.4},
      {"above the range", true, 3, 1.3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Make(true, row.Zoom);
    // Make creates a new view, but the counter belongs to the fixture, so it is cleared for each
    // row.
    zoomEnded_ = 0;
    view_->SetZoomScale(row.Asked);
    ui_.Settle();
    const double scale = row.Expected;
    EXPECT_DOUBLE_EQ(view_->ZoomScale(), scale);
    EXPECT_DOUBLE_EQ(view_->HeaderRowScroll()->ZoomScale(), scale);
    EXPECT_DOUBLE_EQ(view_->HeaderColumnScroll()->ZoomScale(), scale);
    EXPECT_DOUBLE_EQ(view_->HeaderRowScroll()->Frame().Height(), kRowHeight * scale);
    EXPECT_DOUBLE_EQ(view_->HeaderColumnScroll()->Frame().Width(), kColumnWidth * scale);
    // At 0.5: header row height 15, column width 25, content frame {25,15,295,285}, content width
    // 640 x 0.5 = 320.
    EXPECT_EQ(view_->ContentScroll()->Frame(),
              (CGRect{kColumnWidth * scale, kRowHeight * scale, 320 - kColumnWidth * scale, 300 - kRowHeight * scale}));
    EXPECT_DOUBLE_EQ(view_->ContentScroll()->ContentSize().Width, kColumns * kCell * scale);
    if (row.Zoom) {
      // One zoom-ended notification per zoom when zoom is on.
      EXPECT_EQ(zoomEnded_, 1);
    }
    EXPECT_FALSE(view_->IsZooming());
  }
  // Zoomed, the headers still follow a drag.
  DragContent(-80, -80);
  // The view from the last row, at scale 1.3, is the one dragged here.
  EXPECT_EQ(Offset(view_->HeaderRowScroll()).X, Offset(view_->ContentScroll()).X);
  EXPECT_EQ(Offset(view_->HeaderColumnScroll()).Y, Offset(view_->ContentScroll()).Y);
}

TEST_F(ScrollViewWithHeaderTest, AZoomBeginningBringsAHeaderZoomedOnItsOwnBackInStep) {
  Make(true, true);
  // The header row zoomed by itself (its scroll view zooms its own view).
  view_->HeaderRowScroll()->SetZoomScale(0.7);
  ASSERT_DOUBLE_EQ(view_->HeaderRowScroll()->ZoomScale(), 0.7);
  // Zooming the header on its own leaves its frame at the unzoomed height.
  ASSERT_DOUBLE_EQ(view_->HeaderRowScroll()->Frame().Height(), kRowHeight);
  // The content zooms to that same scale: the headers are laid out for it,
  // not left at their unzoomed frames because the scales already agree.
  view_->SetZoomScale(0.7);
  ui_.Settle();
  EXPECT_DOUBLE_EQ(view_->HeaderRowScroll()->Frame().Height(), kRowHeight * 0.7);
  EXPECT_DOUBLE_EQ(view_->HeaderColumnScroll()->Frame().Width(), kColumnWidth * 0.7);
  EXPECT_DOUBLE_EQ(view_->HeaderColumnScroll()->ZoomScale(), 0.7);
  EXPECT_EQ(view_->ContentScroll()->Frame(),
            (CGRect{kColumnWidth * 0.7, kRowHeight * 0.7, 320 - kColumnWidth * 0.7, 300 - kRowHeight * 0.7}));
}

TEST_F(ScrollViewWithHeaderTest, TheOwnersPointStaysAsSetThroughScrollsAndZooms) {
  // A view built from a frame alone also starts its point at {0,0}.
  EXPECT_EQ(UIKit::MakeView<ScrollViewWithHeader>(CGRect{0, 0, 100, 100})->UserPoint(), (CGPoint{0, 0}));
  Make(true, true);
  EXPECT_EQ(view_->UserPoint(), (CGPoint{0, 0}));
  view_->SetUserPoint({12, 34});
  DragContent(-100, -60);
  view_->SetZoomScale(0.5);
  ui_.Settle();
  // Neither scrolling nor zooming changes the point the owner set.
  EXPECT_EQ(view_->UserPoint(), (CGPoint{12, 34}));
}

TEST_F(ScrollViewWithHeaderTest, Screenshots) {
  Make(true, true);
  DragContent(-130, -75);
  // Rendered at scales 1 and 2 and compared with the stored pictures.
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(1), kReferences / "header-scroll.png"));
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / "header-scroll@2x.png"));
  // The zoomed picture is rendered right after setting the scale, with no Settle in between.
  view_->SetZoomScale(0.6);
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / "header-scroll-zoomed@2x.png"));
}

}  // namespace
}  // namespace QuorvelsLib
