// The activity row: a centred grey indicator spinning from the start, its
// Animating switch and its height.

#include <gtest/gtest.h>

#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITableView.h"
#include "TableDialog/ActivityIndicatorElement.h"
#include "tests/TableDialog/DialogFixture.h"

namespace TableDialog {
namespace {

using ActivityIndicatorElementTest = DialogFixture;

TEST_F(ActivityIndicatorElementTest, CentredSpinningAndSwitchable) {
  auto activity = std::make_shared<ActivityIndicatorElement>();
  auto dialog = ShowRows({activity});
  auto indicator = std::dynamic_pointer_cast<UIKit::UIActivityIndicatorView>(activity->View());
  ASSERT_TRUE(indicator);
  EXPECT_EQ(indicator->Style(), UIKit::UIActivityIndicatorViewStyle::Gray);
  EXPECT_TRUE(activity->Animating());
  const auto size = indicator->Bounds().Size;
  EXPECT_EQ(indicator->Frame().Origin.Y, 4);
  EXPECT_EQ(indicator->Frame().Size, size);
  EXPECT_FLOAT_EQ(activity->GetHeight(*dialog->TableView(), {0, 0}), size.Height + 8);
  EXPECT_EQ(activity->Caption(), std::optional<std::string>(""));

  activity->SetAnimating(false);
  EXPECT_FALSE(activity->Animating());
  EXPECT_FALSE(indicator->IsAnimating());
  activity->SetAnimating(true);
  EXPECT_TRUE(indicator->IsAnimating());
  // Centred on the screen when made; the flexible margins keep it so.
  EXPECT_EQ(indicator->AutoresizingMask(),
            UIKit::UIViewAutoresizingFlexibleLeftMargin | UIKit::UIViewAutoresizingFlexibleRightMargin);
}

}  // namespace
}  // namespace TableDialog
