#pragma once
// Dialog screenshots against reference pictures made by this code (see
// tests/support/ReferenceImage.h to accept a deliberate change), at scale 1
// and 2. The test target defines MELODECK_SOURCE_DIR.

#include <filesystem>
#include <string>

#include "Platform/UIKit/UIScreen.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/support/ReferenceImage.h"

namespace TableDialog {

class ScreenshotFixture : public DialogFixture {
 protected:
  ~ScreenshotFixture() override { UIKit::UIScreen::MainScreen().SetScale(1); }

  // Compares the window with reference/NAME.png and reference/NAME@2x.png.
  void ExpectLooksLike(const std::string& name) {
    static const std::filesystem::path references =
        std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/TableDialog/reference";
    for (const int scale : {1, 2}) {
      UIKit::UIScreen::MainScreen().SetScale(scale);
      const std::string file = scale == 1 ? name + ".png" : name + "@2x.png";
      EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui->Render(scale), references / file));
    }
  }
};

}  // namespace TableDialog
