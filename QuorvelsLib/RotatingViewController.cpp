#include "QuorvelsLib/RotatingViewController.h"

namespace QuorvelsLib {

using UIKit::UIInterfaceOrientation;

void RotatingViewController::SetView() {
  if (const auto* view = ViewFor(InterfaceOrientation())) {
    ShowView(*view);
  } else if (!ShowsOneOfTheViews()) {
    // Upside down keeps what is shown; with nothing shown yet the screen
    // would stay blank, so portrait stands in.
    ShowView(PortraitView());
  }
  OnViewSet();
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
