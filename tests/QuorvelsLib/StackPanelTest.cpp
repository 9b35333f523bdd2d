// The stack panel: subviews stacked in its bounds with the padding between
// them, full width, the owner's content size, and a removal closing its gap.

#include <gtest/gtest.h>

#include <memory>

#include "QuorvelsLib/StackPanel.h"
#include "Platform/UIKit/UIScrollView.h"

namespace QuorvelsLib {
namespace {

using UIKit::CGRect;

// Name becomes the test suffix, Top is the panel's y in its owner, and FullWidth switches on
// stretching.
struct PanelCase {
  const char* Name;
  UIKit::CGFloat Top;
  bool FullWidth;
};

class StackPanelTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(StackPanelTest, StacksInItsBoundsAndSizesItsOwner) {
  const PanelCase& panelCase = GetParam();
  const auto owner = UIKit::MakeView<UIKit::UIScrollView>(CGRect(0, 0, 320, 480));
  const auto panel = UIKit::MakeView<StackPanel>(CGRect(0, panelCase.Top, 300, 400));
  panel->SetFullWidth(panelCase.FullWidth);
  panel->SetOwner(owner);
  owner->AddSubview(panel);
  // The default padding is 10, which every expected frame below is built from.
  EXPECT_EQ(panel->Padding(), 10);
  // The frame's own origin (50, 70) is ignored: the panel places the view itself.
  const auto first = UIKit::MakeView<UIKit::UIView>(CGRect(50, 70, 120, 30));
  const auto second = UIKit::MakeView<UIKit::UIView>(CGRect(0, 0, 200, 40));
  panel->AddSubview(first);
  panel->AddSubview(second);

  // The full width is 280, which is the 300-point panel less 10 of padding on each side.
  const UIKit::CGFloat firstWidth = panelCase.FullWidth ? 280 : 120;
  const UIKit::CGFloat secondWidth = panelCase.FullWidth ? 280 : 200;
  EXPECT_EQ(first->Frame(), CGRect(10, 10, firstWidth, 30));
  // The second view starts at y = 10 + 30 + 10 = 50.
  EXPECT_EQ(second->Frame(), CGRect(10, 50, secondWidth, 40));
  // The height is 100 = 50 + 40 + 10 of bottom padding. It is the same for Top 0 and Top 20. The
  // width is that of the widest view.
  EXPECT_EQ(owner->ContentSize(), UIKit::CGSize(secondWidth, 100)) << "the panel's own top is not counted";
}

INSTANTIATE_TEST_SUITE_P(Panels, StackPanelTest,
                         ::testing::Values(PanelCase{"at_0", 0, false}, PanelCase{"at_20", 20, false},
                                           PanelCase{"full_width", 20, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(StackPanelRemovalTest, ARemovedSubviewLeavesNoGap) {
  const auto owner = UIKit::MakeView<UIKit::UIScrollView>(CGRect(0, 0, 320, 480));
  const auto panel = UIKit::MakeView<StackPanel>(CGRect(0, 0, 300, 400));
  panel->SetOwner(owner);
  const auto first = UIKit::MakeView<UIKit::UIView>(CGRect(0, 0, 100, 30));
  const auto middle = UIKit::MakeView<UIKit::UIView>(CGRect(0, 0, 150, 40));
  const auto last = UIKit::MakeView<UIKit::UIView>(CGRect(0, 0, 100, 50));
  panel->AddSubview(first);
  panel->AddSubview(middle);
  panel->AddSubview(last);
  // The last view starts at y = 10 + 30 + 10 + 40 + 10 = 100.
  ASSERT_EQ(last->Frame().Y(), 100);

  middle->RemoveFromSuperview();
  EXPECT_EQ(last->Frame().Y(), 50) << "moved up into the gap";
  // The height is 50 + 50 + 10 = 110. The width falls back to 100 because the 150-wide middle view
  // no longer counts.
  EXPECT_EQ(owner->ContentSize(), UIKit::CGSize(100, 110)) << "neither the height nor the width of the one gone";
}

TEST(StackPanelRemovalTest, AnOwnerGoneIsNotKeptAlive) {
  const auto panel = UIKit::MakeView<StackPanel>();
  auto owner = UIKit::MakeView<UIKit::UIScrollView>(CGRect(0, 0, 10, 10));
  panel->SetOwner(owner);
  owner.reset();
  // The panel holds its owner weakly: once the last shared_ptr is reset, Owner() gives nullptr.
  EXPECT_EQ(panel->Owner(), nullptr);
  // Adding a view with no owner left must run without failing.
  panel->AddSubview(UIKit::MakeView<UIKit::UIView>(CGRect(0, 0, 5, 5)));
}

}  // namespace
}  // namespace QuorvelsLib
