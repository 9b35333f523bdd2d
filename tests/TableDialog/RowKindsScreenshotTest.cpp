// The further row kinds, one row of each state, in one grouped dialog as a
// user sees it, against reference pictures made by this code (see
// tests/support/ReferenceImage.h to accept a deliberate change).

#include <gtest/gtest.h>

#include "TableDialog/LoadMoreElement.h"
#include "tests/TableDialog/ScreenshotFixture.h"

namespace TableDialog {
namespace {

using RowKindsScreenshotTest = ScreenshotFixture;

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

}  // namespace
}  // namespace TableDialog
