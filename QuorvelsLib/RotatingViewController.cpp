#include "QuorvelsLib/RotatingViewController.h"

namespace QuorvelsLib {

using UIKit::UIInterfaceOrientation;

void RotatingViewController::SetView() {
  switch (InterfaceOrientation()) {
    case UIInterfaceOrientation::Portrait: ShowView(portraitView_); break;
    case UIInterfaceOrientation::LandscapeRight: ShowView(landscapeRightView_); break;
    case UIInterfaceOrientation::LandscapeLeft: ShowView(landscapeLeftView_); break;
    default:
      // Upside down keeps what is shown; with nothing shown yet the screen
      // would stay blank, so portrait stands in.
      if (!ShowsOneOfTheViews()) ShowView(portraitView_);
      break;
  }
  OnViewSet();
}

void RotatingViewController::ShowView(const std::shared_ptr<UIKit::UIView>& view) {
  RemoveViews();
  if (!view) return;
  const auto& own = View();
  view->SetFrame(own->Frame());
  own->AddSubview(view);
}

void RotatingViewController::RemoveViews() {
  for (const auto* view : {&portraitView_, &landscapeLeftView_, &landscapeRightView_}) {
    if (*view) (*view)->RemoveFromSuperview();
  }
}

bool RotatingViewController::ShowsOneOfTheViews() const noexcept {
  for (const auto* view : {&portraitView_, &landscapeLeftView_, &landscapeRightView_}) {
    if (*view && IsViewLoaded() && (*view)->Superview() != nullptr) return true;
  }
  return false;
}

void RotatingViewController::ViewWillAppear(bool) {
  isVisible_ = true;
  SetView();
}

void RotatingViewController::ViewDidDisappear(bool animated) {
  isVisible_ = false;
  UIViewController::ViewDidDisappear(animated);
}

bool RotatingViewController::ShouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
  return orientation == UIInterfaceOrientation::Portrait || orientation == UIInterfaceOrientation::LandscapeRight ||
         orientation == UIInterfaceOrientation::LandscapeLeft;
}

void RotatingViewController::DidRotateFromInterfaceOrientation(UIInterfaceOrientation) { SetView(); }

}  // namespace QuorvelsLib
