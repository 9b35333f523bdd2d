// Dialogs as a user sees them, against reference pictures made by this
// code (see tests/support/ReferenceImage.h to accept a deliberate change):
// a grouped settings-like dialog in a navigation controller, and a plain
// indexed list with its search bar, unfiltered and filtered.

#include <gtest/gtest.h>

#include "Platform/UIKit/UILabel.h"
#include "tests/TableDialog/ScreenshotFixture.h"

namespace TableDialog {
namespace {

// A list screen: the toolkit's way to a plain table.
class PlainDialog : public DialogViewController {
 public:
  using DialogViewController::DialogViewController;
  std::shared_ptr<UIKit::UITableView> MakeTableView(const UIKit::CGRect& bounds, UIKit::UITableViewStyle) override {
    return DialogViewController::MakeTableView(bounds, UIKit::UITableViewStyle::Plain);
  }
};

using DialogScreenshotTest = ScreenshotFixture;

TEST_F(DialogScreenshotTest, AGroupedDialogInANavigationController) {
  auto root = std::make_shared<RootElement>("Settings");
  auto account = std::make_shared<Section>("Account", "Signed in since Monday");
  account->AddAll({std::make_shared<StringElement>("Name", std::optional<std::string>("alice")),
                   std::make_shared<StringElement>("Service", std::optional<std::string>("127.0.0.1"))});
  auto playback = std::make_shared<Section>("Playback");
  playback->AddAll({std::make_shared<StringElement>("Shuffle", std::optional<std::string>("Off")),
                    std::make_shared<StringElement>("About")});
  auto banner = UIKit::MakeView<UIKit::UILabel>(UIKit::CGRect(10, 0, 280, 60));
  banner->SetText("A view of its own in a row");
  banner->SetTextAlignment(UIKit::UITextAlignment::Center);
  banner->SetBackgroundColor(UIKit::UIColor::ClearColor());
  playback->AddView(banner);
  root->AddAll({account, playback});
  Show(std::make_shared<DialogViewController>(root));
  ExpectLooksLike("grouped-dialog");
}

TEST_F(DialogScreenshotTest, APlainIndexedListWithItsSearchBar) {
  auto root = std::make_shared<RootElement>("Artists");
  for (const char* letter : {"A", "B", "C", "D", "E"}) {
    auto section = std::make_shared<Section>(letter);
    for (int i = 1; i <= 3; ++i) {
      section->Add(std::make_shared<StringElement>(std::string(letter) + "rtist " + std::to_string(i),
                                                   std::optional<std::string>(std::to_string(i * 4) + " songs")));
    }
    root->Add(section);
  }
  auto dialog = std::make_shared<PlainDialog>(root);
  dialog->SetEnableSearch(true);
  dialog->SetSearchPlaceholder("Search artists");
  dialog->SetEnableSectionIndex(true);
  Show(dialog);
  ExpectLooksLike("indexed-list");

  ui->Tap(*dialog->SearchBar()->TextField());
  ui->Type("2");
  ExpectLooksLike("indexed-list-filtered");
}

}  // namespace
}  // namespace TableDialog
