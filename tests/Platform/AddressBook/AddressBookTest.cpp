// The address book read from contacts.json, and its two screens driven by
// taps: the people picker's table, Cancel and its own person view, and the
// person view's value rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/AddressBook/ABAddressBook.h"
#include "Platform/AddressBookUI/ABPeoplePickerNavigationController.h"
#include "Platform/AddressBookUI/ABPersonViewController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIBarButtonItemView.h"
#include "Platform/UIKit/UITableView.h"
#include "tests/support/ContactsFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/UIKitDriver.h"

namespace AddressBook {
namespace {

const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Platform/AddressBook/reference";

TEST(AddressBookTest, ThePeopleOfContactsJsonInFileOrder) {
  MelodeckTest::TempAppRoot root;
  EXPECT_TRUE(ABAddressBook().People().empty()) << "no file: an empty book";
  MelodeckTest::WriteContacts(root.Path());
  ABAddressBook book;
  ASSERT_EQ(book.People().size(), 5u);
  const auto& ann = *book.People()[0];
  EXPECT_EQ(ann.RecordId, 1);
  EXPECT_EQ(ann.CompositeName(), "Ann Archer");
  ASSERT_EQ(ann.Phones.Count(), 2);
  EXPECT_EQ(ann.Phones.Entries()[1].Label, "home");
  EXPECT_EQ(*ann.Phones.ValueForIdentifier(ann.Phones.Entries()[1].Identifier), "555 0101");
  EXPECT_EQ(ann.Emails.Entries()[0].Value, "ann@example.org");
  EXPECT_EQ(book.People()[4]->CompositeName(), "Eve");
  EXPECT_EQ(book.People()[1]->Phones.Entries()[0].Label, "");
  EXPECT_EQ(book.PersonWithRecordId(3)->FirstName, "Cara");
  EXPECT_FALSE(book.PersonWithRecordId(9));
  EXPECT_EQ(ann.MultiValue(ABPersonProperty::FirstName), nullptr);
  EXPECT_EQ(*ann.ListValue(ABPersonProperty::Email, 0), "ann@example.org");
  EXPECT_EQ(ann.ListValue(ABPersonProperty::LastName, 0), nullptr);
  EXPECT_EQ(ann.ListValue(ABPersonProperty::Phone, 7), nullptr);

  // Added people follow with the next ids; identifiers stay with values.
  ABPerson added;
  added.FirstName = "Fay";
  const int first = added.Phones.Add("1");
  const int second = added.Phones.Add("2");
  const auto stored = book.AddPerson(added);
  EXPECT_EQ(stored->RecordId, 6);
  EXPECT_NE(first, second);
  EXPECT_EQ(*stored->Phones.ValueForIdentifier(second), "2");
  EXPECT_EQ(stored->Phones.ValueForIdentifier(kABMultiValueInvalidIdentifier), nullptr);
}

TEST(AddressBookTest, AMalformedFileIsLoggedAndTheBookStaysEmpty) {
  const char* texts[] = {
      "not json", "[]", R"({"persons": []})", R"({"people": [1]})", R"({"people": [{"firstName": 3}]})",
      R"({"people": [{"firstName": "Ann"}, {"phones": [{"label": "x"}]}]})",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    MelodeckTest::LogCapture log;
    EXPECT_TRUE(ABAddressBook::FromJson(text).People().empty());
    EXPECT_TRUE(log.Contains("Address book left empty"));
  }
}

class AddressBookUITest : public MelodeckTest::MainQueueFixture {
 protected:
  ~AddressBookUITest() override {
    window_.reset();
    UIKit::UIApplication::ResetShared();
  }
  void Show(const std::shared_ptr<UIKit::UIViewController>& controller) {
    window_ = UIKit::MakeView<UIKit::UIWindow>();
    window_->AddSubview(controller->View());
    window_->MakeKeyAndVisible();
    ui_.Settle();
  }
  void TapRowWithText(const std::string& text) {
    auto view = ui_.FindByText(text);
    ASSERT_TRUE(view) << text;
    ui_.Tap(*view);
    ui_.Settle();
  }

  MelodeckTest::TempAppRoot root_;
  std::shared_ptr<UIKit::UIWindow> window_;
  MelodeckTest::UIKitDriver ui_;
};

class RecordingDelegate : public AddressBookUI::ABPeoplePickerNavigationControllerDelegate {
 public:
  bool ShouldContinueAfterSelectingPerson(AddressBookUI::ABPeoplePickerNavigationController&,
                                          const ABPersonPtr& person) override {
    asked.push_back(person->FirstName);
    return goOn;
  }
  void DidCancel(AddressBookUI::ABPeoplePickerNavigationController&) override { ++cancels; }
  std::vector<std::string> asked;
  bool goOn = true;
  int cancels = 0;
};

TEST_F(AddressBookUITest, ThePeoplePickerListsPeopleAndReportsTapsAndCancel) {
  MelodeckTest::WriteContacts(root_.Path());
  auto picker = std::make_shared<AddressBookUI::ABPeoplePickerNavigationController>();
  auto delegate = std::make_shared<RecordingDelegate>();
  picker->SetDelegate(delegate);
  std::vector<std::string> actions;
  picker->SetPerformAction([&](const ABPersonPtr& person, ABPersonProperty property, int identifier) {
    actions.push_back(person->FirstName + " " + std::to_string(static_cast<int>(property)) + " " +
                      std::to_string(identifier));
  });
  int cancelled = 0;
  picker->SetCancelled([&] { ++cancelled; });
  Show(picker);
  for (const char* name : {"Ann Archer", "Ben Brook", "Cara Cole", "Dev Dunn", "Eve"}) EXPECT_TRUE(ui_.FindByText(name));

  // The delegate says no: the list stays.
  delegate->goOn = false;
  TapRowWithText("Ben Brook");
  EXPECT_EQ(picker->ViewControllers().size(), 1u);
  // It says yes: the picker's own person view, whose value taps are actions.
  delegate->goOn = true;
  TapRowWithText("Ann Archer");
  ASSERT_EQ(picker->ViewControllers().size(), 2u);
  TapRowWithText("555 0101");
  TapRowWithText("Ann");
  EXPECT_EQ(actions, (std::vector<std::string>{"Ann 2 1", "Ann 0 -1"}));
  EXPECT_EQ(delegate->asked, (std::vector<std::string>{"Ben", "Ann"}));

  picker->PopViewControllerAnimated(false);
  ui_.Settle();
  auto cancel = ui_.Find<UIKit::UIBarButtonItemView>([](const UIKit::UIBarButtonItemView& view) {
    return view.Item()->SystemItem() == UIKit::UIBarButtonSystemItem::Cancel && view.Window();
  });
  ASSERT_TRUE(cancel);
  ui_.Tap(*cancel);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(delegate->cancels, 1);
}

TEST_F(AddressBookUITest, ThePersonViewShowsTheDisplayedPropertiesAndLooksRight) {
  MelodeckTest::WriteContacts(root_.Path());
  ABAddressBook book;
  auto view = std::make_shared<AddressBookUI::ABPersonViewController>();
  view->SetDisplayedPerson(book.People()[0]);
  view->SetDisplayedProperties({ABPersonProperty::FirstName, ABPersonProperty::LastName, ABPersonProperty::Phone});
  std::vector<int> identifiers;
  view->SetPerformDefaultAction([&](const ABPersonPtr&, ABPersonProperty, int identifier) { identifiers.push_back(identifier); });
  auto navigation = std::make_shared<UIKit::UINavigationController>(view);
  Show(navigation);
  EXPECT_TRUE(ui_.FindByText("Archer"));
  EXPECT_TRUE(ui_.FindByText("+1 (555) 010-2000"));
  EXPECT_FALSE(ui_.FindByText("ann@example.org")) << "e-mail is not displayed";
  TapRowWithText("+1 (555) 010-2000");
  EXPECT_EQ(identifiers, std::vector<int>{0});
  for (const int scale : {1, 2}) {
    EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(scale),
                                                    kReferences / (scale == 1 ? "person-view.png" : "person-view@2x.png")));
  }
}

TEST_F(AddressBookUITest, ThePeoplePickerLooksRight) {
  MelodeckTest::WriteContacts(root_.Path());
  Show(std::make_shared<AddressBookUI::ABPeoplePickerNavigationController>());
  for (const int scale : {1, 2}) {
    EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(
        ui_.Render(scale), kReferences / (scale == 1 ? "people-picker.png" : "people-picker@2x.png")));
  }
}

}  // namespace
}  // namespace AddressBook
