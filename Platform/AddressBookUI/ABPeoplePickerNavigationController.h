#pragma once
// Stands in for the platform's people picker: a navigation controller whose
// first screen lists the people of an address book by name, with a Cancel
// button.
//
// A tap on a person raises SelectPerson when it is set (its handler decides
// what comes next, e.g. pushing its own person view); otherwise, when the
// delegate agrees to go on, the picker pushes a person view of the person,
// where a tap on a value raises PerformAction (when the delegate agrees for
// that value). Cancel raises Cancelled and tells the delegate. The picker
// never dismisses itself: its presenter does.
//
// The delegate is not owned. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/AddressBook/ABAddressBook.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UITableViewController.h"

namespace AddressBookUI {

class ABPeoplePickerNavigationController;

class ABPeoplePickerNavigationControllerDelegate {
 public:
  virtual ~ABPeoplePickerNavigationControllerDelegate() = default;
  virtual bool ShouldContinueAfterSelectingPerson(ABPeoplePickerNavigationController&,
                                                  const AddressBook::ABPersonPtr&) {
    return true;
  }
  virtual bool ShouldContinueAfterSelectingPerson(ABPeoplePickerNavigationController&,
                                                  const AddressBook::ABPersonPtr&, AddressBook::ABPersonProperty,
                                                  int /*identifier*/) {
    return true;
  }
  virtual void DidCancel(ABPeoplePickerNavigationController&) {}
};

class ABPeoplePickerNavigationController : public UIKit::UINavigationController {
 public:
  using SelectPersonHandler = std::function<void(const AddressBook::ABPersonPtr&)>;
  using PerformActionHandler =
      std::function<void(const AddressBook::ABPersonPtr&, AddressBook::ABPersonProperty, int identifier)>;

  // Over the app root's address book.
  ABPeoplePickerNavigationController();
  explicit ABPeoplePickerNavigationController(std::shared_ptr<AddressBook::ABAddressBook> addressBook);

  const std::shared_ptr<AddressBook::ABAddressBook>& AddressBook() const noexcept { return addressBook_; }
  void SetDelegate(std::weak_ptr<ABPeoplePickerNavigationControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  void SetSelectPerson(SelectPersonHandler handler) { selectPerson_ = std::move(handler); }
  void SetPerformAction(PerformActionHandler handler) { performAction_ = std::move(handler); }
  void SetCancelled(std::function<void()> handler) { cancelled_ = std::move(handler); }
  // The properties the picker's own person view shows; all when empty.
  void SetDisplayedProperties(std::vector<AddressBook::ABPersonProperty> properties) {
    properties_ = std::move(properties);
  }

 private:
  class PeopleList;
  void PersonTapped(const AddressBook::ABPersonPtr& person);
  void CancelTapped();

  std::shared_ptr<AddressBook::ABAddressBook> addressBook_;
  std::weak_ptr<ABPeoplePickerNavigationControllerDelegate> delegate_;
  SelectPersonHandler selectPerson_;
  PerformActionHandler performAction_;
  std::function<void()> cancelled_;
  std::vector<AddressBook::ABPersonProperty> properties_;
};

}  // namespace AddressBookUI
