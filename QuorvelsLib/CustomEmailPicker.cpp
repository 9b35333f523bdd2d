/*
 * Sets up the shared contact-picker screen for an e-mail address, with the e-mail title, caption
 * and list.
 */
#include "QuorvelsLib/CustomEmailPicker.h"

#include "QuorvelsLib/ContactPickerTexts.h"

namespace QuorvelsLib {

CustomEmailPicker::CustomEmailPicker(std::string value)
    : CustomContactPicker({ContactPickerTexts::kEmailTitle, ContactPickerTexts::kEmailCaption},
                          AddressBook::ABPersonProperty::Email, std::move(value)) {}

}  // namespace QuorvelsLib
