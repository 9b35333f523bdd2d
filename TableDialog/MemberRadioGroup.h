#pragma once
// The radio group of a collection shown by the form builder: also the
// integer member that holds the selected index, written back by Fetch.
// Main thread only.

#include "Platform/Foundation/TypeDescription.h"
#include "TableDialog/RadioGroup.h"

namespace TableDialog {

class MemberRadioGroup : public RadioGroup {
 public:
  // `member` belongs to a description, which lives as long as the program.
  MemberRadioGroup(std::string key, int selected, const Foundation::PropertyDescription& member)
      : RadioGroup(std::move(key), selected), member_(&member) {}

  const Foundation::PropertyDescription& Member() const noexcept { return *member_; }

 private:
  const Foundation::PropertyDescription* member_;
};

}  // namespace TableDialog
