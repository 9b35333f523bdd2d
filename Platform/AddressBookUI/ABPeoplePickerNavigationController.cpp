/*
 * Runs the people picker. The constructor pushes a PeopleList screen, which is both the table
 * controller and its own data source and reads the picker's address book for every row count and
 * cell. A row tap goes to PersonTapped, which either hands the person to SelectPerson or, unless
 * the delegate refuses, pushes an ABPersonViewController. That view's value taps are checked with
 * the delegate again before they go to PerformAction. Both tap paths call shared_from_this, so a
 * std::shared_ptr must own the picker.
 */
#include "Platform/AddressBookUI/ABPeoplePickerNavigationController.h"

#include "Platform/AddressBookUI/ABPersonViewController.h"
#include "Platform/AddressBookUI/ABTexts.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UITableView.h"

namespace AddressBookUI {

using AddressBook::ABPersonProperty;
using AddressBook::ABPersonPtr;

// The first screen: one row per person, and the Cancel button.
class ABPeoplePickerNavigationController::PeopleList : public UIKit::UITableViewController,
                                                      public UIKit::UITableViewSource {
 public:
  // The picker owns this screen (its navigation stack) and outlives it.
  explicit PeopleList(ABPeoplePickerNavigationController& picker) : picker_(picker) {
    SetTitle(std::string(ABTexts::kPeopleTitle));
    NavigationItem()->SetRightBarButtonItem(std::make_shared<UIKit::UIBarButtonItem>(
        UIKit::UIBarButtonSystemItem::Cancel, [this](UIKit::UIBarButtonItem&) { picker_.CancelTapped(); }));
  }

  void ViewDidLoad() override {
    UITableViewController::ViewDidLoad();
    // shared_from_this needs this screen to be owned by a shared_ptr, which the picker's
    // make_shared provides; the table gets the screen itself as its source.
    TableView()->SetSource(std::static_pointer_cast<PeopleList>(shared_from_this()));
  }
  // Counted from the address book on each call, not cached.
  int NumberOfRowsInSection(UIKit::UITableView&, int) override { return static_cast<int>(People().size()); }
  std::shared_ptr<UIKit::UITableViewCell> CellForRowAtIndexPath(UIKit::UITableView& table,
                                                                UIKit::NSIndexPath path) override {
    static constexpr std::string_view kKey = "ABPerson";
    auto cell = table.DequeueReusableCellWithIdentifier(kKey);
    if (!cell) cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, std::string(kKey));
    const std::string name = People().at(path.Row)->CompositeName();
    // A person whose composite name is empty shows kNoName instead of a blank row.
    cell->TextLabel()->SetText(name.empty() ? std::string(ABTexts::kNoName) : name);
    return cell;
  }
  void DidSelectRowAtIndexPath(UIKit::UITableView& table, UIKit::NSIndexPath path) override {
    table.DeselectRowAtIndexPath(path, true);
    picker_.PersonTapped(People().at(path.Row));
  }

 private:
  const std::vector<ABPersonPtr>& People() const { return picker_.addressBook_->People(); }

  ABPeoplePickerNavigationController& picker_;
};

ABPeoplePickerNavigationController::ABPeoplePickerNavigationController()
    : ABPeoplePickerNavigationController(std::make_shared<AddressBook::ABAddressBook>()) {}

ABPeoplePickerNavigationController::ABPeoplePickerNavigationController(
    std::shared_ptr<AddressBook::ABAddressBook> addressBook)
    : addressBook_(std::move(addressBook)) {
  // Pushed without animation, so the list is the root screen from the start; PeopleList keeps a
  // reference to this picker.
  PushViewController(std::make_shared<PeopleList>(*this), false);
}

void ABPeoplePickerNavigationController::PersonTapped(const ABPersonPtr& person) {
  const auto keep = shared_from_this();
  // A set SelectPerson handler takes precedence: the delegate is not asked and no person view is
  // pushed.
  if (selectPerson_) {
    selectPerson_(person);
    return;
  }
  const auto delegate = delegate_.lock();
  if (delegate && !delegate->ShouldContinueAfterSelectingPerson(*this, person)) return;
  auto view = std::make_shared<ABPersonViewController>();
  view->SetDisplayedPerson(person);
  // An empty list means first name, last name, phone and e-mail, in that order.
  view->SetDisplayedProperties(properties_.empty() ? std::vector<ABPersonProperty>{ABPersonProperty::FirstName,
                                                                                     ABPersonProperty::LastName,
                                                                                     ABPersonProperty::Phone,
                                                                                     ABPersonProperty::Email}
                                                   : properties_);
  view->SetPerformDefaultAction([this](const ABPersonPtr& chosen, ABPersonProperty property, int identifier) {
    // Locked again at tap time, so the delegate set at that moment is the one asked; with no
    // delegate the action goes through.
    const auto current = delegate_.lock();
    if (current && !current->ShouldContinueAfterSelectingPerson(*this, chosen, property, identifier)) return;
    if (performAction_) performAction_(chosen, property, identifier);
  });
  PushViewController(view, true);
}

void ABPeoplePickerNavigationController::CancelTapped() {
  // A handler may drop the last hold on the picker (dismissing it).
  const auto keep = shared_from_this();
  // The handler runs before the delegate is told.
  if (cancelled_) cancelled_();
  if (const auto delegate = delegate_.lock()) delegate->DidCancel(*this);
}

}  // namespace AddressBookUI
