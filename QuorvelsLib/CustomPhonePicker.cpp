/*
 * Sets up the shared contact-picker screen for a phone number, with the phone title, caption and
 * list.
 */
#include "QuorvelsLib/CustomPhonePicker.h"

#include "QuorvelsLib/ContactPickerTexts.h"

namespace QuorvelsLib {

CustomPhonePicker::CustomPhonePicker(std::string value)
    : CustomContactPicker({ContactPickerTexts::kPhoneTitle, ContactPickerTexts::kPhoneCaption},
                          AddressBook::ABPersonProperty::Phone, std::move(value)) {}

}  // namespace QuorvelsLib
