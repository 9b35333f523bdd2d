/*
 * Each Show builds a new HUD with the title and fades it in; the returned box holds that HUD so
 * Hide reaches the same one.
 */
#include "Melodeck/App/HudProgressDisplay.h"

#include <string>

#include "QuorvelsLib/LumoProgressHUD.h"

namespace Melodeck {

namespace {

class HudBox final : public ProgressDisplay::Box {
 public:
  explicit HudBox(std::shared_ptr<QuorvelsLib::LumoProgressHUD> hud) : hud_(std::move(hud)) {}
  // Passes true so the HUD fades out instead of vanishing at once.
  void Hide() override { hud_->Hide(true); }

 private:
  std::shared_ptr<QuorvelsLib::LumoProgressHUD> hud_;
};

}  // namespace

std::shared_ptr<ProgressDisplay::Box> HudProgressDisplay::Show(std::string_view title) {
  auto hud = UIKit::MakeView<QuorvelsLib::LumoProgressHUD>();
  hud->SetTitleText(std::string(title));
  hud->Show(true);
  return std::make_shared<HudBox>(std::move(hud));
}

}  // namespace Melodeck
