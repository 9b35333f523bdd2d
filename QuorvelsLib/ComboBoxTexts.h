#pragma once
// The fixed texts of the combo box, its picker and its table row.

#include <string_view>

namespace QuorvelsLib::ComboBoxTexts {

// Compiled-in picture of the picker's close button (QuorvelsLib/resources).
inline constexpr std::string_view kCloseImage = "combo-close-btn.png";
// The row's commit button in the dialog's navigation bar.
inline constexpr std::string_view kDoneCaption = "Done";
// The slides of the picker.
inline constexpr std::string_view kShowAnimation = "ComboBoxPickerIn";
inline constexpr std::string_view kHideAnimation = "ComboBoxPickerOut";
inline constexpr std::string_view kLogNoHost = "Combo box picker not shown: no host view and no superview";

}  // namespace QuorvelsLib::ComboBoxTexts
