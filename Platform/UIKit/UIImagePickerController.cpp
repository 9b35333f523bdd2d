/*
 * Implements the picker as a navigation controller whose root is a FileList table controller.
 * FileList reloads its rows from PictureFiles each time it appears, turns a row tap into PickFile
 * and turns its Cancel button into Cancel. The picker decodes the chosen file and hands it to its
 * weakly held delegate, or dismisses itself on cancel when there is no delegate. The folder read
 * is folder_, which is DefaultFolder at construction and can be changed with SetFolder before the
 * list next appears.
 */
#include "Platform/UIKit/UIImagePickerController.h"

#include <algorithm>
#include <cstdlib>

#include "Platform/CoreGraphics/CGImageSource.h"
#include "Platform/Foundation/AsciiText.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UITableViewController.h"

namespace UIKit {

namespace {

bool IsPictureFile(const std::filesystem::path& path) {
  // Lowercasing the extension makes ".JPG" and ".Png" count as well.
  const std::string extension = Foundation::AsciiLower(path.extension().string());
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

}  // namespace

// The default cancel response, which a delegate may override or keep.
void UIImagePickerControllerDelegate::DidCancel(UIImagePickerController& picker) {
  picker.DismissModalViewControllerAnimated(true);
}

// The picker's first screen: one row per picture file. It names its picker
// with a plain pointer: the picker owns it (as its navigation root).
class UIImagePickerController::FileList : public UITableViewController,
                                          public UITableViewDataSource,
                                          public UITableViewDelegate {
 public:
  explicit FileList(UIImagePickerController& picker) : picker_(picker) { SetTitle(std::string(kListTitle)); }

  void ViewDidLoad() override {
    UITableViewController::ViewDidLoad();
    // The same object serves as the table's data source and its delegate, passed as shared
    // pointers cast from its own.
    const auto self = std::static_pointer_cast<FileList>(shared_from_this());
    TableView()->SetDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    TableView()->SetDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    // Cancel goes through the picker, so a delegate gets to handle it.
    NavigationItem()->SetRightBarButtonItem(std::make_shared<UIBarButtonItem>(
        UIBarButtonSystemItem::Cancel, [this](UIBarButtonItem&) { picker_.Cancel(); }));
  }
  // The files are read before ReloadData, so the table asks for rows of the fresh list, and before
  // the base call, so the list is current when it appears.
  void ViewWillAppear(bool animated) override {
    files_ = picker_.PictureFiles();
    TableView()->ReloadData();
    UITableViewController::ViewWillAppear(animated);
  }

  int NumberOfRowsInSection(UITableView&, int) override { return static_cast<int>(files_.size()); }
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
    // Cells are reused by identifier, and a new one is made with the same identifier when none is
    // free.
    auto cell = table.DequeueReusableCellWithIdentifier("UIImagePickerController.File");
    if (!cell) cell = MakeView<UITableViewCell>(UITableViewCellStyle::Default, "UIImagePickerController.File");
    cell->TextLabel()->SetText(files_.at(static_cast<std::size_t>(path.Row)).filename().string());
    return cell;
  }
  void DidSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override {
    table.DeselectRowAtIndexPath(path, true);
    // Takes a copy, so the path stays valid even if files_ is reassigned during PickFile.
    const auto file = files_.at(static_cast<std::size_t>(path.Row));
    picker_.PickFile(file);
  }

 private:
  UIImagePickerController& picker_;
  std::vector<std::filesystem::path> files_;
};

// The list only keeps the reference; the picker is whole before the list
// first uses it.
UIImagePickerController::UIImagePickerController()
    : UINavigationController(std::make_shared<FileList>(*this)), folder_(DefaultFolder()) {}

UIImagePickerController::~UIImagePickerController() = default;

std::filesystem::path UIImagePickerController::DefaultFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts the same as an unset one.
  return home && *home ? std::filesystem::path(home) / "Pictures" : std::filesystem::current_path();
}

void UIImagePickerController::SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

std::vector<std::filesystem::path> UIImagePickerController::PictureFiles() const {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // Any error, including one from is_regular_file, ends the loop quietly: an unreadable folder
  // gives an empty list, and a failure midway keeps the files found so far.
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && IsPictureFile(it->path())) files.push_back(it->path());
  }
  // Sorts by full path, which within one folder means by file name.
  std::sort(files.begin(), files.end());
  return files;
}

void UIImagePickerController::PickFile(const std::filesystem::path& path) {
  // Decodes at scale 1, whatever the screen's scale.
  const auto image = UIImage::FromCGImage(CoreGraphics::CGImageSource::CreateImageFromFile(path));
  if (!image) {
    Foundation::Log("UIImagePickerController: ", path.filename().string(), " is not a picture that can be read");
    return;
  }
  const auto self = shared_from_this();  // the delegate may let the picker go
  if (auto delegate = Delegate()) delegate->DidFinishPickingImage(*this, image, {});
}

void UIImagePickerController::Cancel() {
  const auto self = shared_from_this();
  if (auto delegate = Delegate()) {
    delegate->DidCancel(*this);
  } else {
    // Without a delegate the picker dismisses itself, as the default DidCancel would.
    DismissModalViewControllerAnimated(true);
  }
}

}  // namespace UIKit
