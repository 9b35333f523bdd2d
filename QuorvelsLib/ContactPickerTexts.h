/*
 * Fixed titles and captions of the phone and e-mail picker screens and their pick row, plus the
 * log line written when PickPerson refuses a second picker.
 */
#pragma once
// The fixed texts of the contact pickers.

#include <string_view>

namespace QuorvelsLib::ContactPickerTexts {

inline constexpr std::string_view kPhoneTitle = "Phone Number";
inline constexpr std::string_view kPhoneCaption = "Phone";
inline constexpr std::string_view kEmailTitle = "E-mail Address";
inline constexpr std::string_view kEmailCaption = "E-mail";
inline constexpr std::string_view kPickCaption = "Choose from Contacts";
inline constexpr std::string_view kLogPickerUp = "Contact picker not shown: another one is still up";

}  // namespace QuorvelsLib::ContactPickerTexts
