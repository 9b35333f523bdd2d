// The picture row: its placeholder, the thumbnail of a picked file (upright,
// rounded at the top-left only), the shared picker presented modally on the
// phone and in a popover on the tablet, and files that do not decode.

#include <gtest/gtest.h>

#include <fstream>

#include "Platform/UIKit/UIBarButtonItemView.h"
#include "Platform/UIKit/UIDevice.h"
#include "TableDialog/ImageElement.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/TableDialog/TestImages.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"

namespace TableDialog {
namespace {

// Red above, blue below: shows whether a picture comes out upright.
UIKit::UIImagePtr TwoBandImage() {
  // An opaque 96x86 picture at scale 1. Rows 0..42 are red and rows 43..85 are blue.
  UIKit::UIGraphicsBeginImageContextWithOptions({96, 86}, true, 1);
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  context->SetRGBFillColor(1, 0, 0, 1);
  context->FillRect({0, 0, 96, 43});
  context->SetRGBFillColor(0, 0, 1, 1);
  context->FillRect({0, 43, 96, 43});
  auto image = UIKit::UIGraphicsGetImageFromCurrentImageContext();
  UIKit::UIGraphicsEndImageContext();
  return image;
}

::testing::AssertionResult Near(const CoreGraphics::CGColor& actual, const CoreGraphics::CGColor& expected) {
  // A tolerance of 0.03 per channel absorbs the blending from scaling and corner rounding.
  const auto off = [](double a, double b) { return std::abs(a - b) > 0.03; };
  if (off(actual.Red, expected.Red) || off(actual.Green, expected.Green) || off(actual.Blue, expected.Blue) ||
      off(actual.Alpha, expected.Alpha)) {
    return ::testing::AssertionFailure() << "(" << actual.Red << ", " << actual.Green << ", " << actual.Blue << ", "
                                         << actual.Alpha << ")";
  }
  return ::testing::AssertionSuccess();
}

const CoreGraphics::CGColor kRed{1, 0, 0, 1};
const CoreGraphics::CGColor kBlue{0, 0, 1, 1};
// Fully transparent: what shows where the rounded corner is cut away.
const CoreGraphics::CGColor kNothing{0, 0, 0, 0};

class ImageElementTest : public DialogFixture {
 protected:
  // The picker folder holds one picture that decodes, one .jpg whose bytes are text, and one .txt
  // file.
  ImageElementTest() {
    pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    EXPECT_TRUE(TwoBandImage()->CGImage()->WritePng(pictures / "bands.png"));
    std::ofstream(pictures / "broken.jpg") << "not a picture at all";
    std::ofstream(pictures / "notes.txt") << "ignored";
    // The picker is shared across rows, so the destructor puts its folder back, together with the
    // device idiom.
    ImageElement::Picker()->SetFolder(pictures);
  }
  ~ImageElementTest() override {
    // The idiom is device-wide. A tablet test must not leave later tests in popover mode.
    UIKit::UIDevice::CurrentDevice().SetUserInterfaceIdiom(UIKit::UIUserInterfaceIdiom::Phone);
    ImageElement::Picker()->SetFolder(UIKit::UIImagePickerController::DefaultFolder());
  }

  void ShowImageRow() {
    // A row with no picture, which shows the placeholder.
    image = std::make_shared<ImageElement>(nullptr);
    auto root = std::make_shared<RootElement>("Profile");
    root->Add(std::make_shared<Section>("Picture"));
    (*root)[0]->Add(image);
    dialog = std::make_shared<DialogViewController>(root);
    Show(dialog);
  }
  // The picture the row's cell shows.
  UIKit::UIImagePtr Shown() const { return image->GetActiveCell()->ImageView()->Image(); }

  MelodeckTest::TempAppRoot folder;
  std::filesystem::path pictures;
  std::shared_ptr<ImageElement> image;
  std::shared_ptr<DialogViewController> dialog;
};

TEST_F(ImageElementTest, ThePlaceholderIsHalfTransparentRedWithTheTopLeftCornerRounded) {
  ShowImageRow();
  ASSERT_NE(image->Scaled(), nullptr);
  EXPECT_EQ(image->Value(), image->Scaled());
  EXPECT_EQ(image->Caption(), "");
  EXPECT_TRUE(Near(PixelOf(*image->Scaled(), 0, 0), {1, 0, 0, 0.5}));
  const auto shown = Shown();
  ASSERT_NE(shown, nullptr);
  // The thumbnail is 48x43, half of 96x86, for the placeholder as well as for picked pictures.
  EXPECT_EQ(shown->Size(), UIKit::CGSize(48, 43));
  EXPECT_TRUE(Near(PixelOf(*shown, 0, 0), kNothing)) << "rounded away";
  EXPECT_TRUE(Near(PixelOf(*shown, 24, 20), {1, 0, 0, 0.5}));
  // Only the top-left corner is rounded. The other three corners keep the placeholder colour.
  for (const auto& [x, y] : {std::pair{47, 0}, std::pair{0, 42}, std::pair{47, 42}}) {
    EXPECT_TRUE(Near(PixelOf(*shown, x, y), {1, 0, 0, 0.5})) << "square corner " << x << ", " << y;
  }
}

TEST_F(ImageElementTest, PickingAFileGivesAnUprightThumbnailClosesThePickerAndReloadsTheRow) {
  ShowImageRow();
  ui->Tap(*image->GetActiveCell());
  const auto& picker = ImageElement::Picker();
  ASSERT_EQ(dialog->ModalViewController(), picker.get()) << "presented modally";
  EXPECT_EQ(image->CurrentController(), dialog);
  // Only the .png and .jpg files are listed; notes.txt is left out.
  EXPECT_EQ(picker->PictureFiles(), (std::vector<std::filesystem::path>{pictures / "bands.png", pictures / "broken.jpg"}));

  ui->Tap(*ui->FindByText("bands.png"));
  EXPECT_EQ(dialog->ModalViewController(), nullptr);
  ASSERT_NE(image->Value(), nullptr);
  EXPECT_EQ(image->Value()->Size(), UIKit::CGSize(96, 86));
  // Value keeps the full 96x86 picture, while Scaled is the 48x43 thumbnail the cell shows.
  EXPECT_EQ(image->Scaled()->Size(), UIKit::CGSize(48, 43));
  const auto shown = Shown();
  EXPECT_TRUE(Near(PixelOf(*shown, 0, 0), kNothing));
  // Red at the top right and blue along the bottom show the picture was not flipped on the way.
  EXPECT_TRUE(Near(PixelOf(*shown, 47, 0), kRed)) << "upright: red on top";
  EXPECT_TRUE(Near(PixelOf(*shown, 0, 42), kBlue));
  EXPECT_TRUE(Near(PixelOf(*shown, 47, 42), kBlue));
  // (12, 8) lies in the top-left corner's area but inside its curve, so the picture shows there.
  EXPECT_TRUE(Near(PixelOf(*shown, 12, 8), kRed)) << "inside the rounded corner";
}

TEST_F(ImageElementTest, AFileThatDoesNotDecodePicksNothingAndCancelCloses) {
  ShowImageRow();
  const auto before = image->Value();
  ui->Tap(*image->GetActiveCell());
  // Capture starts before the tap, so the decode failure that names the file is recorded.
  MelodeckTest::LogCapture log;
  ui->Tap(*ui->FindByText("broken.jpg"));
  EXPECT_EQ(image->Value(), before);
  EXPECT_TRUE(log.Contains("broken.jpg"));
  // A failed pick keeps the picker up, so the user can choose again.
  EXPECT_EQ(dialog->ModalViewController(), ImageElement::Picker().get()) << "still picking";

  // A file that does not exist changes nothing either.
  ImageElement::Picker()->PickFile(pictures / "missing.png");
  EXPECT_EQ(image->Value(), before);
  // Finds the picker's Cancel button by its system item, not by its text.
  const auto cancel = ui->Find<UIKit::UIBarButtonItemView>([](const UIKit::UIBarButtonItemView& view) {
    return view.Item()->SystemItem() == UIKit::UIBarButtonSystemItem::Cancel;
  });
  ASSERT_NE(cancel, nullptr);
  ui->Tap(*cancel);
  EXPECT_EQ(dialog->ModalViewController(), nullptr);
  EXPECT_EQ(image->Value(), before);
}

TEST_F(ImageElementTest, OnATabletThePickerShowsInAPopoverFromTheCellAndAPickClosesIt) {
  // On the tablet idiom the picker opens in a popover, not modally.
  UIKit::UIDevice::CurrentDevice().SetUserInterfaceIdiom(UIKit::UIUserInterfaceIdiom::Pad);
  ShowImageRow();
  const auto cell = image->GetActiveCell();
  ui->Tap(*cell);
  const auto popover = image->Popover();
  ASSERT_NE(popover, nullptr);
  EXPECT_TRUE(popover->PopoverVisible());
  EXPECT_EQ(popover->ContentViewController(), ImageElement::Picker());
  EXPECT_EQ(popover->ArrowDirections(), UIKit::UIPopoverArrowDirectionAny);
  // The popover points at the cell's bounds, converted into window coordinates.
  EXPECT_EQ(*popover->PresentedFrom(), cell->ConvertRectToView(cell->Bounds(), window.get()));
  EXPECT_EQ(dialog->ModalViewController(), nullptr);

  ImageElement::Picker()->PickFile(pictures / "bands.png");
  EXPECT_FALSE(popover->PopoverVisible());
  // A pick dismisses the popover and takes the picker's view out of the hierarchy.
  EXPECT_EQ(ImageElement::Picker()->View()->Superview(), nullptr);
  EXPECT_EQ(image->Value()->Size(), UIKit::CGSize(96, 86));
  // Lets the row reload before the cell's new picture is checked.
  ui->Settle();
  EXPECT_TRUE(Near(PixelOf(*Shown(), 47, 0), kRed));
}

}  // namespace
}  // namespace TableDialog
