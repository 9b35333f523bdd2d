// Styled rows: the cell each constructor gives, the reuse keys, the image
// and background pairs that replace each other, and a background fetched
// from a loopback server that holds the picture until the test lets go.

#include <gtest/gtest.h>

#include <stdexcept>

#include "TableDialog/StyledStringElement.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/TableDialog/ImageLoaderTestSupport.h"
#include "tests/TableDialog/TestImages.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/TestHttpServer.h"

namespace TableDialog {
namespace {

using UIKit::UITableViewCellStyle;

// A styled row that counts the cells it was asked for.
class CountingStyledElement : public StyledStringElement {
 public:
  using StyledStringElement::StyledStringElement;
  // Counts every request, including the ones the dialog makes when it reloads the row, then defers
  // to the base class so the cell itself is unchanged.
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& table) override {
    ++cellsAsked;
    return StyledStringElement::GetCell(dialog, table);
  }
  // Read from the test thread after pumping; it starts at zero for each element.
  int cellsAsked = 0;
};

class StyledStringElementTest : public DialogFixture {
 protected:
  // Puts the rows into a single section under a fresh root and shows the dialog, so each element
  // has an active cell to inspect.
  std::shared_ptr<DialogViewController> ShowRows(const Section::ElementList& rows) {
    auto root = std::make_shared<RootElement>("Styled");
    root->Add(std::make_shared<Section>("Rows"));
    (*root)[0]->AddAll(rows);
    auto dialog = std::make_shared<DialogViewController>(root);
    Show(dialog);
    return dialog;
  }

  MelodeckTest::TempAppRoot appRoot;
};

// Each case pairs a constructor with the cell style and detail text it should give. A caption
// alone or a caption with a tap action gives Default with no detail, a value gives Value1, and an
// explicit style is kept.
TEST_F(StyledStringElementTest, EachConstructorGivesItsCellStyleAndANewCellEveryTime) {
  struct Case {
    std::shared_ptr<StyledStringElement> element;
    UITableViewCellStyle style;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {std::make_shared<StyledStringElement>("Plain"), UITableViewCellStyle::Default, ""},
      {std::make_shared<StyledStringElement>("Tap", [] {}), UITableViewCellStyle::Default, ""},
      {std::make_shared<StyledStringElement>("Artist", std::optional<std::string>("Miles")),
       UITableViewCellStyle::Value1, "Miles"},
      {std::make_shared<StyledStringElement>("Album", std::optional<std::string>("Kind of Blue"),
                                             UITableViewCellStyle::Subtitle),
       UITableViewCellStyle::Subtitle, "Kind of Blue"},
  };
  Section::ElementList rows;
  for (const auto& c : cases) rows.push_back(c.element);
  auto dialog = ShowRows(rows);
  auto& table = *dialog->TableView();
  for (const auto& c : cases) {
    // These cells come straight from GetCell, not from the table, so a second call that returns a
    // different pointer shows that no cell is reused.
    const auto cell = c.element->GetCell(*dialog, table);
    SCOPED_TRACE(*c.element->Caption());
    EXPECT_EQ(cell->Style(), c.style);
    // The reuse identifier is the element's key for the style's numeric value.
    EXPECT_EQ(cell->ReuseIdentifier(), c.element->GetKey(static_cast<int>(c.style)));
    EXPECT_NE(c.element->GetCell(*dialog, table), cell) << "a new cell each call";
    EXPECT_EQ(cell->SelectionStyle(), UIKit::UITableViewCellSelectionStyle::Blue);
    EXPECT_EQ(cell->TextLabel()->Text(), *c.element->Caption());
    EXPECT_EQ(cell->TextLabel()->Lines(), 0);
    EXPECT_EQ(*cell->TextLabel()->TextColor(), *UIKit::UIColor::BlackColor());
    EXPECT_EQ(cell->TextLabel()->Font()->PointSize(), 17);
    // Cells without a detail label skip the detail check.
    if (cell->DetailTextLabel()) {
      EXPECT_EQ(cell->DetailTextLabel()->Text(), c.detail);
    }
    EXPECT_EQ(cell->ContentView()->BackgroundColor(), nullptr) << "no style information: no background";
    // Building a cell for an unstyled row creates no style information.
    EXPECT_FALSE(c.element->Info());
  }
  // The shown rows: white behind clear labels when nothing is set.
  for (const auto& c : cases) {
    // GetActiveCell gives the cell the table shows, not the ones made above; only the shown cells
    // get the white background and clear labels.
    const auto shown = c.element->GetActiveCell();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown->BackgroundColor(), *UIKit::UIColor::WhiteColor());
    EXPECT_EQ(*shown->TextLabel()->BackgroundColor(), *UIKit::UIColor::ClearColor());
  }
}

TEST_F(StyledStringElementTest, KeysExistForTheFourCellStylesOnly) {
  StyledStringElement element("Keys");
  // Keys 0 to 3 match kCellKeys in order.
  for (int style = 0; style < 4; ++style) EXPECT_EQ(element.GetKey(style), StyledStringElement::kCellKeys[style]);
  // -1 and 4 lie just outside the four styles, so each throws out_of_range.
  for (const int style : {-1, 4}) EXPECT_THROW(element.GetKey(style), std::out_of_range) << style;
}

TEST_F(StyledStringElementTest, AnImageAndAnAddressReplaceEachOtherAsDoColourAndBackgroundAddress) {
  StyledStringElement element("Pairs");
  EXPECT_EQ(element.Image(), nullptr);
  EXPECT_EQ(element.BackgroundUri(), std::nullopt);
  // Reading the image and the background address leaves Info unset.
  EXPECT_FALSE(element.Info()) << "getters make no style information";

  const auto picture = SolidImage(UIKit::UIColor::RedColor());
  // Setting the address and then the image keeps the image and clears the address; setting the
  // address again clears the image.
  element.SetImageUri("http://127.0.0.1:1/cover.png");
  element.SetImage(picture);
  EXPECT_EQ(element.Image(), picture);
  EXPECT_EQ(element.ImageUri(), std::nullopt);
  element.SetImageUri("http://127.0.0.1:1/cover.png");
  EXPECT_EQ(element.Image(), nullptr);
  EXPECT_EQ(element.ImageUri(), "http://127.0.0.1:1/cover.png");

  // The background pair behaves the same way: a colour clears the address, and an address clears
  // the colour.
  element.SetBackgroundUri("http://127.0.0.1:1/paper.png");
  element.SetBackgroundColor(UIKit::UIColor::BlueColor());
  EXPECT_EQ(element.BackgroundColor(), UIKit::UIColor::BlueColor());
  EXPECT_EQ(element.BackgroundUri(), std::nullopt);
  element.SetBackgroundUri("http://127.0.0.1:1/paper.png");
  EXPECT_EQ(element.BackgroundColor(), nullptr);
  EXPECT_EQ(element.ImageUri(), "http://127.0.0.1:1/cover.png") << "the pairs are independent";
}

// Every look setter is applied before the row is shown, and each is then checked on the cell the
// table shows.
TEST_F(StyledStringElementTest, AFixedImageColoursAndLookShowInTheCell) {
  auto element = std::make_shared<StyledStringElement>("Look", std::optional<std::string>("value"));
  const auto picture = SolidImage(UIKit::UIColor::RedColor());
  element->SetImage(picture);
  element->SetDetailColor(UIKit::UIColor::GreenColor());
  element->SetTextColor(UIKit::UIColor::BlueColor());
  element->SetFont(UIKit::UIFont::SystemFontOfSize(12));
  element->SetBackgroundColor(UIKit::UIColor::YellowColor());
  element->SetAccessory(UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
  element->SetAlignment(UIKit::UITextAlignment::Center);
  ShowRows({element});
  const auto cell = element->GetActiveCell();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->ImageView()->Image(), picture);
  EXPECT_EQ(cell->DetailTextLabel()->TextColor(), UIKit::UIColor::GreenColor());
  EXPECT_EQ(cell->TextLabel()->TextColor(), UIKit::UIColor::BlueColor());
  EXPECT_EQ(cell->TextLabel()->Font()->PointSize(), 12);
  EXPECT_EQ(cell->TextLabel()->TextAlignment(), UIKit::UITextAlignment::Center);
  EXPECT_EQ(cell->AccessoryType(), UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
  EXPECT_EQ(cell->BackgroundColor(), UIKit::UIColor::YellowColor());
  // The label stays clear, so the yellow cell background shows through behind the text.
  EXPECT_EQ(*cell->TextLabel()->BackgroundColor(), *UIKit::UIColor::ClearColor());
}

// Both handlers wait on the stall gate, so the row is first shown with neither picture fetched.
// Opening the gate lets both pictures arrive.
TEST_F(StyledStringElementTest, AFetchedBackgroundIsWhiteUntilItArrivesThenTheRowReloadsOnceAsAPattern) {
  MelodeckTest::TestHttpServer server;
  const std::string png = TableDialogTest::PngBytes(8, 8);
  auto& http = server.Server();
  // Each connection serves only one request before it is closed.
  http.set_keep_alive_max_count(1);
  http.Get("/paper.png", [&](const httplib::Request&, httplib::Response& reply) {
    server.StallGate().Wait();
    reply.set_content(png, "image/png");
  });
  http.Get("/cover.png", [&](const httplib::Request&, httplib::Response& reply) {
    server.StallGate().Wait();
    reply.set_content(png, "image/png");
  });
  server.Start();

  auto element = std::make_shared<CountingStyledElement>("Fetched");
  element->SetBackgroundUri(server.Url("/paper.png"));
  element->SetImageUri(server.Url("/cover.png"));
  ShowRows({element});
  // Baseline after the first show; any later rise comes only from reloads.
  const int asked = element->cellsAsked;
  auto cell = element->GetActiveCell();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(*cell->BackgroundColor(), *UIKit::UIColor::WhiteColor());
  EXPECT_EQ(cell->ImageView()->Image(), nullptr);

  server.StallGate().Open();
  // Waits for at least two more cells, one per picture. The Settle after it drains anything still
  // pending, so the exact count below also catches a third reload.
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return element->cellsAsked > asked + 1; }));
  ui->Settle();
  EXPECT_EQ(element->cellsAsked, asked + 2) << "one reload per arriving picture";
  cell = element->GetActiveCell();
  ASSERT_NE(cell, nullptr);
  // The fetched 8 by 8 PNG becomes a pattern colour behind the row, replacing the white.
  ASSERT_NE(cell->BackgroundColor()->PatternImage(), nullptr);
  EXPECT_EQ(cell->BackgroundColor()->PatternImage()->CGImage()->Width(), 8);
  ASSERT_NE(cell->ImageView()->Image(), nullptr);
  EXPECT_EQ(cell->ImageView()->Image()->CGImage()->Width(), 8);

  // Told about an address while detached: nothing happens.
  auto detached = std::make_shared<StyledStringElement>("Detached");
  detached->SetImageUri(server.Url("/cover.png"));
  // The row was never shown, so there is no table to reload; this call only has to return.
  detached->UpdatedImage(server.Url("/cover.png"));
}

}  // namespace
}  // namespace TableDialog
