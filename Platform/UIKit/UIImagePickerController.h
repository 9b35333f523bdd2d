#pragma once
// Stands in for the platform's image picker, which has no counterpart
// here: a navigation controller (as on the platform, so callers present it
// modally) whose first screen lists the PNG and JPEG files of a folder
// (Folder, by default ~/Pictures), by name. Tapping a file (or PickFile)
// decodes it and tells the delegate DidFinishPickingImage; a file that does
// not decode picks nothing and leaves a log line. The Cancel button tells
// the delegate DidCancel, which by default dismisses the picker. The folder
// is read each time the list appears. The delegate is held weakly. Main
// thread only.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"

namespace UIKit {

class UIImagePickerController;

class UIImagePickerControllerDelegate {
 public:
  using EditingInfo = std::map<std::string, std::string>;
  virtual ~UIImagePickerControllerDelegate() = default;
  virtual void DidFinishPickingImage(UIImagePickerController& picker, UIImagePtr image,
                                     const EditingInfo& editingInfo) = 0;
  // Dismisses the picker.
  virtual void DidCancel(UIImagePickerController& picker);
};

class UIImagePickerController : public UINavigationController {
 public:
  static constexpr std::string_view kListTitle = "Pictures";

  UIImagePickerController();
  ~UIImagePickerController() override;

  // $HOME/Pictures; the current folder without HOME.
  static std::filesystem::path DefaultFolder();
  const std::filesystem::path& Folder() const noexcept { return folder_; }
  void SetFolder(std::filesystem::path folder);

  void SetDelegate(std::weak_ptr<UIImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UIImagePickerControllerDelegate> Delegate() const { return delegate_.lock(); }

  // The PNG and JPEG files of the folder (by extension, any case), sorted
  // by name; empty when the folder cannot be read.
  std::vector<std::filesystem::path> PictureFiles() const;
  // What a tap on that file does.
  void PickFile(const std::filesystem::path& path);
  // What the Cancel button does.
  void Cancel();

 private:
  class FileList;

  std::filesystem::path folder_;
  std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
};

}  // namespace UIKit
