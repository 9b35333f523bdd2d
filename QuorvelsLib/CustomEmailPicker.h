#pragma once
// A screen for one email value: typed, or taken from a person of the
// address book (see CustomContactPicker).

#include <string>

#include "QuorvelsLib/CustomContactPicker.h"

namespace QuorvelsLib {

using CustomEmailPickerResult = CustomPickerResult;

class CustomEmailPicker : public CustomContactPicker {
 public:
  explicit CustomEmailPicker(std::string value);
};

}  // namespace QuorvelsLib
