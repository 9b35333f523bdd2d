/*
 * Creates the progress HUD up front with its default title and shows it without animation once the
 * view loads.
 */
#include "QuorvelsLib/DefaultLoadingView.h"

#include <string>

namespace QuorvelsLib {

DefaultLoadingView::DefaultLoadingView() : hud_(UIKit::MakeView<LumoProgressHUD>()) {
  hud_->SetTitleText(std::string(LumoProgressHUD::kDefaultTitle));
}

void DefaultLoadingView::ViewDidLoad() { hud_->Show(false); }

}  // namespace QuorvelsLib
