#pragma once
// A screen for one phone value: typed, or taken from a person of the
// address book (see CustomContactPicker).

#include <string>

#include "QuorvelsLib/CustomContactPicker.h"

namespace QuorvelsLib {

using CustomPhonePickerResult = CustomPickerResult;

class CustomPhonePicker : public CustomContactPicker {
 public:
  explicit CustomPhonePicker(std::string value);
};

}  // namespace QuorvelsLib
