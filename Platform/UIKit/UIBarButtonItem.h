#pragma once
// Stands in for the platform's bar button item: what a toolbar (or a
// navigation bar) shows in one slot: a system item, a title or an image in
// a plain, bordered or done style, a custom view, or a flexible or fixed
// space. Not a view itself: the bar makes a UIBarButtonItemView for it.
// A tap on that view runs the item's handler. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

enum class UIBarButtonSystemItem {
  Done = 0, Cancel = 1, Edit = 2, Save = 3, Add = 4, FlexibleSpace = 5, FixedSpace = 6, Compose = 7, Reply = 8,
  Action = 9, Organize = 10, Bookmarks = 11, Search = 12, Refresh = 13, Stop = 14, Camera = 15, Trash = 16,
  Play = 17, Pause = 18, Rewind = 19, FastForward = 20, Undo = 21, Redo = 22, PageCurl = 23
};
enum class UIBarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

class UIBarButtonItem {
 public:
  using Handler = std::function<void(UIBarButtonItem&)>;

  explicit UIBarButtonItem(UIBarButtonSystemItem item, Handler handler = {});
  UIBarButtonItem(std::string title, UIBarButtonItemStyle style, Handler handler = {});
  UIBarButtonItem(UIImagePtr image, UIBarButtonItemStyle style, Handler handler = {});
  explicit UIBarButtonItem(std::shared_ptr<UIView> customView);

  const std::optional<UIBarButtonSystemItem>& SystemItem() const noexcept { return systemItem_; }
  bool IsFlexibleSpace() const noexcept { return systemItem_ == UIBarButtonSystemItem::FlexibleSpace; }
  bool IsFixedSpace() const noexcept { return systemItem_ == UIBarButtonSystemItem::FixedSpace; }
  // The text a title item shows; system items with a word show it too.
  std::string DisplayTitle() const;

  const std::string& Title() const noexcept { return title_; }
  void SetTitle(std::string title);
  const UIImagePtr& Image() const noexcept { return image_; }
  void SetImage(UIImagePtr image);
  UIBarButtonItemStyle Style() const noexcept { return style_; }
  void SetStyle(UIBarButtonItemStyle style);
  // 0: the natural width (fixed spaces: none).
  CGFloat Width() const noexcept { return width_; }
  void SetWidth(CGFloat width);
  bool Enabled() const noexcept { return enabled_; }
  void SetEnabled(bool enabled);
  int Tag() const noexcept { return tag_; }
  void SetTag(int tag) noexcept { tag_ = tag; }
  const std::shared_ptr<UIView>& CustomView() const noexcept { return customView_; }
  void SetCustomView(std::shared_ptr<UIView> view);
  const UIColorPtr& TintColor() const noexcept { return tint_; }
  void SetTintColor(UIColorPtr tint);

  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  // Runs the handler (what a tap does).
  void Trigger();

  // The bars that show the item (a toolbar and a navigation bar may show
  // the same one) hear about its changes: each adds an observer and removes
  // it, by the token returned, when it lets the item go.
  int AddChangeObserver(std::function<void()> observer);
  void RemoveChangeObserver(int token) { observers_.erase(token); }

 private:
  void Changed();

  std::optional<UIBarButtonSystemItem> systemItem_;
  std::string title_;
  UIImagePtr image_;
  UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
  CGFloat width_ = 0;
  bool enabled_ = true;
  int tag_ = 0;
  std::shared_ptr<UIView> customView_;
  UIColorPtr tint_;
  Handler handler_;
  std::map<int, std::function<void()>> observers_;
  int nextObserver_ = 1;
};

}  // namespace UIKit
