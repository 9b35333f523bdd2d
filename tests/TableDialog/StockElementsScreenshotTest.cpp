// Every stock row kind in one grouped dialog, as a user sees it, against
// reference pictures made by this code (see tests/support/ReferenceImage.h
// to accept a deliberate change).

#include <gtest/gtest.h>

#include "TableDialog/BooleanImageElement.h"
#include "TableDialog/CheckboxElement.h"
#include "TableDialog/EntryElement.h"
#include "TableDialog/HtmlElement.h"
#include "TableDialog/ImageElement.h"
#include "TableDialog/ImageStringElement.h"
#include "TableDialog/MultilineElement.h"
#include "TableDialog/RadioElement.h"
#include "TableDialog/RadioGroup.h"
#include "TableDialog/SliderElement.h"
#include "TableDialog/StyledMultilineElement.h"
#include "TableDialog/SwitchElement.h"
#include "tests/TableDialog/TestImages.h"
#include "tests/TableDialog/ScreenshotFixture.h"

namespace TableDialog {
namespace {

using StockElementsScreenshotTest = ScreenshotFixture;

// Builds one dialog holding every stock row kind, spread over four sections, then compares two
// screenshots: the top of the list as first shown, and the end of the list after scrolling.
TEST_F(StockElementsScreenshotTest, EveryKindInOneGroupedDialog) {
  auto root = std::make_shared<RootElement>("Every row", std::make_shared<RadioGroup>(1));

  auto text = std::make_shared<Section>("Text");
  // A caption with a value, plus both colour setters, so the picture shows a styled row with its
  // text and background colour changed.
  auto styled = std::make_shared<StyledStringElement>("Styled", std::optional<std::string>("value"));
  styled->SetTextColor(UIKit::UIColor::BlueColor());
  styled->SetBackgroundColor(UIKit::UIColor::FromRGBA(1, 0.95, 0.8));
  text->AddAll({styled, std::make_shared<EntryElement>("Name", "Your name", "Ada"),
                std::make_shared<EntryElement>("Password", "Secret", "hidden", true),
                std::make_shared<StyledMultilineElement>("A styled caption long enough to wrap onto a second line"),
                std::make_shared<MultilineElement>("Notes", std::optional<std::string>("Two lines\nof notes"))});

  auto switches = std::make_shared<Section>("On and off");
  // The slider has no images on either end and starts at 0.6. Its caption appears only because
  // SetShowCaption is turned on after SetCaption.
  auto slider = std::make_shared<SliderElement>(nullptr, nullptr, 0.6f);
  slider->SetCaption("Level");
  slider->SetShowCaption(true);
  switches->AddAll({std::make_shared<SwitchElement>("Shuffle", true),
                    std::make_shared<BooleanImageElement>("Favourite", true, SolidImage(UIKit::UIColor::GreenColor()),
                                                          SolidImage(UIKit::UIColor::RedColor())),
                    slider, std::make_shared<CheckboxElement>("Downloads", true)});

  auto choices = std::make_shared<Section>("Choices");
  choices->AddAll({std::make_shared<RadioElement>("High"), std::make_shared<RadioElement>("Medium")});

  auto more = std::make_shared<Section>("More");
  // This picture is 24 by 24, not SolidImage's default of 20 by 20.
  auto picture = std::make_shared<ImageStringElement>("Picture row", std::optional<std::string>("with a value"),
                                                      SolidImage(UIKit::UIColor::OrangeColor(), {24, 24}));
  // The last row is an ImageElement given no picture.
  more->AddAll({picture, std::make_shared<HtmlElement>("Help page", "https://example.org/help"),
                std::make_shared<ImageElement>(nullptr)});

  root->AddAll({text, switches, choices, more});
  auto dialog = std::make_shared<DialogViewController>(root);
  Show(dialog);
  ExpectLooksLike("stock-elements-top");
  // Index path {3, 2} is section 3 ("More"), row 2, the ImageElement and last row. Scrolling it to
  // the bottom without animation brings the end of the list into view.
  dialog->TableView()->ScrollToRowAtIndexPath({3, 2}, UIKit::UITableViewScrollPosition::Bottom, false);
  // Settle comes before the second screenshot so the scroll has taken effect when the picture is
  // taken.
  ui->Settle();
  ExpectLooksLike("stock-elements-bottom");
}

}  // namespace
}  // namespace TableDialog
