// The further row kinds, one row of each state, in one grouped dialog as a
// user sees it, against reference pictures made by this code (see
// tests/support/ReferenceImage.h to accept a deliberate change).

#include <gtest/gtest.h>

#include "TableDialog/ActivityIndicatorElement.h"
#include "TableDialog/GraphicsUtil.h"
#include "TableDialog/ImageCaptionElement.h"
#include "TableDialog/ImageRadioElement.h"
#include "TableDialog/LoadMoreElement.h"
#include "TableDialog/MessageElement.h"
#include "TableDialog/OwnerDrawnElement.h"
#include "TableDialog/RadioGroup.h"
#include "tests/TableDialog/ScreenshotFixture.h"
#include "tests/TableDialog/KnownTime.h"
#include "tests/TableDialog/TestImages.h"

namespace TableDialog {
namespace {

using RowKindsScreenshotTest = ScreenshotFixture;

// A test row drawn by hand: a blue rounded bar with an orange dot.
class BarElement : public OwnerDrawnElement {
 public:
  // Default style with the reuse identifier "bar".
  BarElement() : OwnerDrawnElement(UIKit::UITableViewCellStyle::Default, "bar") {}
  // Every bar row is 60 points high whatever the bounds.
  float Height(const UIKit::CGRect&) override { return 60; }
  // The bar is the bounds inset by 12 on each side with corners of radius 8, so a 60-high row
  // gives a 36-high bar; the 20-point dot starts 44 from the right edge and is centred vertically,
  // so it lies inside the bar's right end.
  void Draw(const UIKit::CGRect& bounds, CoreGraphics::CGContext& context, UIKit::UIView&) override {
    context.SetRGBFillColor(0.2, 0.45, 0.85, 1);
    GraphicsUtil::FillRoundedRect(context, bounds.Inset(12, 12), 8);
    context.SetRGBFillColor(1, 0.6, 0.1, 1);
    context.FillEllipseInRect({bounds.MaxX() - 44, bounds.MidY() - 10, 20, 20});
  }
};

// Builds a root titled "Rows" with one captioned section holding the given rows in order.
std::shared_ptr<RootElement> OneSection(const std::string& caption, const Section::ElementList& rows) {
  auto root = std::make_shared<RootElement>("Rows");
  auto section = std::make_shared<Section>(caption);
  section->AddAll(rows);
  root->Add(section);
  return root;
}

// Both rows get callbacks that do nothing; only the second is set animating, so the picture shows
// each state side by side.
TEST_F(RowKindsScreenshotTest, LoadMoreNormalAndLoading) {
  auto normal = std::make_shared<LoadMoreElement>("Load more songs", "Loading songs", [](LoadMoreElement&) {});
  auto loading = std::make_shared<LoadMoreElement>("Load more albums", "Loading albums", [](LoadMoreElement&) {});
  loading->SetAnimating(true);
  auto root = std::make_shared<RootElement>("Rows");
  auto section = std::make_shared<Section>("Load more");
  section->AddAll({normal, loading});
  root->Add(section);
  Show(std::make_shared<DialogViewController>(UIKit::UITableViewStyle::Grouped, root));
  ExpectLooksLike("row_kinds_load_more");
}

// The hand-drawn bar and an activity row together in one grouped dialog.
TEST_F(RowKindsScreenshotTest, OwnerDrawnAndActivity) {
  Show(std::make_shared<DialogViewController>(
      UIKit::UITableViewStyle::Grouped,
      OneSection("Drawn", {std::make_shared<BarElement>(), std::make_shared<ActivityIndicatorElement>()})));
  ExpectLooksLike("row_kinds_owner_drawn_activity");
}

}  // namespace
}  // namespace TableDialog

namespace TableDialog {
namespace {

TEST_F(RowKindsScreenshotTest, ImageCaptionAndImageRadio) {
  // The root carries a radio group built with "blue", the value the first radio row holds.
  auto root = std::make_shared<RootElement>("Rows", std::make_shared<RadioGroup>("blue"));
  auto captions = std::make_shared<Section>("Image caption");
  // A solid orange 40 by 40 image with a caption, a subtitle and an action that does nothing.
  captions->Add(std::make_shared<ImageCaptionElement>(SolidImage(UIKit::UIColor::FromRGBA(0.9, 0.5, 0.1), {40, 40}),
                                                      "Evening concert", "Recorded live", [] {}));
  auto radios = std::make_shared<Section>("Image radio");
  // Both radio rows share the group key "covers" and differ only in image, caption and value,
  // "blue" or "red".
  radios->AddAll({std::make_shared<ImageRadioElement>(SolidImage(UIKit::UIColor::BlueColor(), {40, 40}), "Blue cover",
                                                      "covers", "blue"),
                  std::make_shared<ImageRadioElement>(SolidImage(UIKit::UIColor::RedColor(), {40, 40}), "Red cover",
                                                      "covers", "red")});
  root->Add(captions);
  root->Add(radios);
  Show(std::make_shared<DialogViewController>(UIKit::UITableViewStyle::Grouped, root));
  ExpectLooksLike("row_kinds_image_caption_radio");
}

}  // namespace
}  // namespace TableDialog

namespace TableDialog {
namespace {

TEST_F(RowKindsScreenshotTest, MessagesWithAndWithoutBadgeAndNewDot) {
  // Fixes the zone and the clock at a known moment so the message dates render the same on every
  // run.
  KnownTime time{"Europe/Berlin", "2026-03-12 07:00:00"};
  auto plain = std::make_shared<MessageElement>();
  plain->Sender = "Ada Lovelace";
  plain->Subject = "Notes on the engine";
  // Long enough to run past two lines, so the picture shows how the body is cut.
  plain->Body = "The analytical engine weaves algebraic patterns just as the loom weaves flowers and leaves, "
                "and more besides that runs on past two lines.";
  // Its date string is half an hour before the pinned clock string, on the same day.
  plain->Date = Foundation::DateTime::Parse("2026-03-12 06:30:00");
  auto badged = std::make_shared<MessageElement>();
  // Sender and subject too long for the row show how they are truncated.
  badged->Sender = "Charles Babbage with a name too long for the row";
  badged->Subject = "Re: Difference engine, part two of many parts";
  badged->Body = "Short body.";
  // Dated days before the pinned time, unlike the first message.
  badged->Date = Foundation::DateTime::Parse("2026-03-08 12:00:00");
  // Marked new with a count of 7, so this row shows the dot and the badge that the first one
  // lacks.
  badged->NewFlag = true;
  badged->MessageCount = 7;
  // Plain table style, unlike the grouped dialogs above.
  Show(std::make_shared<DialogViewController>(UIKit::UITableViewStyle::Plain, OneSection("Inbox", {plain, badged})));
  ExpectLooksLike("row_kinds_messages");
}

}  // namespace
}  // namespace TableDialog
