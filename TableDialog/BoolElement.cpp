/*
 * Changes a row's value, raising ValueChanged only on change.
 */
#include "TableDialog/BoolElement.h"

namespace TableDialog {

void BoolElement::SetValue(bool value) {
  if (value == value_) return;
  value_ = value;
  valueChanged_.Raise();
}

}  // namespace TableDialog
