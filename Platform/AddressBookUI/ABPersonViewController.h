#pragma once
// Stands in for the platform's person view: a grouped table of one person's
// values, a row per name (when not empty) and per phone or e-mail value of
// the displayed properties, in the order the properties are given. A tap on
// a row raises PerformDefaultAction with the person, the property and the
// value's identifier (kABMultiValueInvalidIdentifier for a name).
// Set the person and the properties before the view loads. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/AddressBook/ABPerson.h"
#include "Platform/UIKit/UITableViewController.h"

namespace AddressBookUI {

class ABPersonViewController : public UIKit::UITableViewController {
 public:
  using PerformDefaultActionHandler =
      std::function<void(const AddressBook::ABPersonPtr&, AddressBook::ABPersonProperty, int identifier)>;

  ABPersonViewController();

  const AddressBook::ABPersonPtr& DisplayedPerson() const noexcept { return person_; }
  void SetDisplayedPerson(AddressBook::ABPersonPtr person) { person_ = std::move(person); }
  const std::vector<AddressBook::ABPersonProperty>& DisplayedProperties() const noexcept { return properties_; }
  void SetDisplayedProperties(std::vector<AddressBook::ABPersonProperty> properties) {
    properties_ = std::move(properties);
  }
  void SetPerformDefaultAction(PerformDefaultActionHandler handler) { performDefaultAction_ = std::move(handler); }

  void ViewDidLoad() override;

 private:
  class Source;
  struct Row {
    AddressBook::ABPersonProperty Property;
    int Identifier;
    std::string Caption;
    std::string Value;
  };
  std::vector<Row> Rows() const;

  AddressBook::ABPersonPtr person_;
  std::vector<AddressBook::ABPersonProperty> properties_;
  PerformDefaultActionHandler performDefaultAction_;
  std::shared_ptr<Source> source_;
};

}  // namespace AddressBookUI
