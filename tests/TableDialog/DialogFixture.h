#pragma once
// Shared set-up of the table-dialog suites: a dialog shown in a navigation
// controller in a key window, driven through the UIKit test driver, and the
// check that the table shows what the element tree holds.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"
#include "TableDialog/DialogViewController.h"
#include "TableDialog/StringElement.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace TableDialog {

// A row of kind `Base` that counts the cells it was asked for.
template <typename Base>
class Counting : public Base {
 public:
  using Base::Base;
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& table) override {
    ++cellsAsked;
    return Base::GetCell(dialog, table);
  }
  int cellsAsked = 0;
};
using CountingElement = Counting<StringElement>;

inline std::shared_ptr<CountingElement> Row(std::string caption, std::optional<std::string> value = std::nullopt) {
  return std::make_shared<CountingElement>(std::move(caption), std::move(value));
}

// Sections of rows: {{"Fruit", "Apple", "Banana"}, {"Veg", "Kale"}}; the
// first text of each list is the section's caption.
inline std::shared_ptr<RootElement> MakeTree(const std::vector<std::vector<std::string>>& sections,
                                             std::string caption = "Tree") {
  auto root = std::make_shared<RootElement>(std::move(caption));
  for (const auto& texts : sections) {
    auto section = std::make_shared<Section>(texts.front());
    for (std::size_t i = 1; i < texts.size(); ++i) section->Add(Row(texts[i]));
    root->Add(section);
  }
  return root;
}

// Captions of the tree per section: the first text is the section's caption.
inline std::vector<std::vector<std::string>> TreeTexts(const RootElement& root) {
  std::vector<std::vector<std::string>> texts;
  for (const auto& section : root) {
    texts.push_back({section->Caption().value_or("")});
    for (const auto& element : *section) texts.back().push_back(element->Caption().value_or(""));
  }
  return texts;
}

class DialogFixture : public MelodeckTest::MainQueueFixture {
 public:
  ~DialogFixture() override {
    window.reset();
    UIKit::UIApplication::ResetShared();
  }

  // Shows `dialog` as the navigation controller's root in a key window.
  void Show(const std::shared_ptr<DialogViewController>& dialog) {
    navigation = std::make_shared<UIKit::UINavigationController>(dialog);
    window = UIKit::MakeView<UIKit::UIWindow>();
    window->AddSubview(navigation->View());
    window->MakeKeyAndVisible();
    ui.emplace(window.get());
    ui->Settle();
  }

  // Shows `rows` in one section of a new root; answers the dialog.
  std::shared_ptr<DialogViewController> ShowRows(const Section::ElementList& rows) {
    auto root = std::make_shared<RootElement>("Rows");
    root->Add(std::make_shared<Section>("Section"));
    (*root)[0]->AddAll(rows);
    auto dialog = std::make_shared<DialogViewController>(root);
    Show(dialog);
    return dialog;
  }

  // The table's sections, counts, titles and visible cell texts against the
  // root's current sections.
  static ::testing::AssertionResult TableShowsTree(DialogViewController& dialog) {
    auto& table = *dialog.TableView();
    const RootElement& root = *dialog.Root();
    if (table.NumberOfSections() != root.Count()) {
      return ::testing::AssertionFailure() << "sections: table " << table.NumberOfSections() << ", tree " << root.Count();
    }
    for (int s = 0; s < root.Count(); ++s) {
      const Section& section = *root[s];
      const int expected = section.Collapsed() ? 0 : section.Count();
      if (table.NumberOfRowsInSection(s) != expected) {
        return ::testing::AssertionFailure() << "section " << s << ": table rows " << table.NumberOfRowsInSection(s)
                                             << ", tree " << expected;
      }
    }
    table.LayoutIfNeeded();
    for (const auto& path : table.IndexPathsForVisibleRows()) {
      const auto cell = table.CellForRowAtIndexPath(path);
      const auto caption = (*root[path.Section])[path.Row]->Caption().value_or("");
      if (!cell || cell->TextLabel()->Text() != caption) {
        return ::testing::AssertionFailure() << "row " << path << " shows '" << (cell ? cell->TextLabel()->Text() : "")
                                             << "', tree '" << caption << "'";
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::shared_ptr<UIKit::UIWindow> window;
  std::shared_ptr<UIKit::UINavigationController> navigation;
  std::optional<MelodeckTest::UIKitDriver> ui;
};

}  // namespace TableDialog
