// The contact pickers over a five-person address book, driven by taps:
// the phone search table, picking a person or a number (cancel reports none
// once), one picker at a time, and the custom phone and e-mail screens
// (typed values read when editing ends, values taken from a person).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIBarButtonItemView.h"
#include "QuorvelsLib/ContactPicker.h"
#include "QuorvelsLib/CustomEmailPicker.h"
#include "QuorvelsLib/CustomPhonePicker.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/support/ContactsFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"

namespace QuorvelsLib {
namespace {

using AddressBook::ABPersonPtr;

// First names in the order found, so the tests compare both which people matched and their order.
std::vector<std::string> Names(const std::vector<ABPersonPtr>& people) {
  std::vector<std::string> names;
  for (const auto& person : people) names.push_back(person->FirstName);
  return names;
}

class ContactPickerTest : public TableDialog::DialogFixture {
 protected:
  // Contacts are written into the temporary root before any picker reads the address book.
  ContactPickerTest() { MelodeckTest::WriteContacts(root_.Path()); }
  ~ContactPickerTest() override {
    // The pickers' statics keep the last picker; no screen outlives a test.
    if (const auto& picker = ContactPicker::Picker(); picker && picker->IsAppearingOrVisible()) {
      picker->DismissModalViewControllerAnimated(false);
    }
  }

  void TapText(const std::string& text) {
    auto view = ui->FindByText(text);
    // Ends the test with the missing text as the message, instead of tapping nothing.
    ASSERT_TRUE(view) << text;
    ui->Tap(*view);
    ui->Settle();
  }
  void TapCancel() {
    auto cancel = ui->Find<UIKit::UIBarButtonItemView>([](const UIKit::UIBarButtonItemView& view) {
      // Only a Cancel button view that is in a window is tapped.
      return view.Item()->SystemItem() == UIKit::UIBarButtonSystemItem::Cancel && view.Window();
    });
    ASSERT_TRUE(cancel);
    ui->Tap(*cancel);
    ui->Settle();
  }

  MelodeckTest::TempAppRoot root_;
};

TEST_F(ContactPickerTest, FindByPhoneMatchesDigitsEitherWay) {
  struct Row {
    const char* Search;
    std::vector<std::string> Found;
  };
  // Both finders must give the same people in the same order. A search without digits ("" or "call
  // me") matches everyone whose number has digits, and a person with two matching numbers is
  // listed once.
  const Row rows[] = {
      {"+1 555-010-2000", {"Ann", "Ben", "Eve"}},  // contains Ben's and Eve's numbers
      {"(555) 0101", {"Ann"}},                     // Ann's plain home number
      {"5550101", {"Ann"}},
      {"0102", {"Ann", "Ben", "Eve"}},  // Eve once, with two numbers that match
      {"", {"Ann", "Ben", "Eve"}},      // everyone with a number that has digits
      {"call me", {"Ann", "Ben", "Eve"}},
      {"999", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Search);
    EXPECT_EQ(Names(ContactPicker::FindByPhone(row.Search)), row.Found);
    EXPECT_EQ(Names(ContactPicker::FindByPhoneNumber(row.Search)), row.Found);
  }
  // Only digits are kept: "+1 (555) 010-2000" becomes "15550102000".
  EXPECT_EQ(ContactPicker::CleanPhone("+1 (555) 010-2000"), "15550102000");
}

TEST_F(ContactPickerTest, CancelReportsNoneOnceAndOnlyOnePickerIsUpAtATime) {
  auto dialog = ShowRows({TableDialog::Row("Home")});
  std::vector<ABPersonPtr> reported;
  ContactPicker::PickPerson(*dialog, [&](const ABPersonPtr& person) { reported.push_back(person); });
  ui->Settle();
  const auto picker = ContactPicker::Picker();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->IsAppearingOrVisible());

  {
    MelodeckTest::LogCapture log;
    int second = 0;
    // A second picker asked for while one is up gets none once, at once, and a log line, and the
    // first picker stays.
    ContactPicker::PickPerson(*dialog, [&](const ABPersonPtr& person) {
      EXPECT_FALSE(person);
      ++second;
    });
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(log.Contains("another one is still up"));
    EXPECT_EQ(ContactPicker::Picker(), picker);
  }

  // Cancel reports none once, clears the static picker and dismisses it; the Settle after that
  // must not report again.
  TapCancel();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FALSE(reported[0]);
  EXPECT_FALSE(ContactPicker::Picker());
  EXPECT_FALSE(picker->IsAppearingOrVisible());
  EXPECT_FALSE(dialog->ModalViewController());
  ui->Settle();
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(ContactPickerTest, PickPersonReportsThePersonAndLeavesThePickerUp) {
  auto dialog = ShowRows({TableDialog::Row("Home")});
  std::vector<std::string> reported;
  ContactPicker::PickPerson(*dialog, [&](const ABPersonPtr& person) { reported.push_back(person->FirstName); });
  ui->Settle();
  TapText("Ben Brook");
  EXPECT_EQ(reported, std::vector<std::string>{"Ben"});
  // Picking a person reports it but does not dismiss the picker.
  EXPECT_TRUE(ContactPicker::Picker()->IsAppearingOrVisible());
}

TEST_F(ContactPickerTest, PickValueReportsTheNumberTapped) {
  auto dialog = ShowRows({TableDialog::Row("Home")});
  std::vector<std::optional<std::string>> values;
  ContactPicker::PickValue(*dialog, [&](const std::optional<std::string>& value) { values.push_back(value); });
  ui->Settle();
  TapText("Ann Archer");
  ASSERT_TRUE(ContactPicker::PersonView());
  EXPECT_FALSE(ui->FindByText("ann@example.org")) << "only names and numbers";
  // The person view lists names and numbers; a name hands out nothing, and only a number is
  // reported.
  TapText("Ann");  // a name: nothing to hand out
  EXPECT_TRUE(values.empty());
  TapText("555 0101");
  EXPECT_EQ(values, (std::vector<std::optional<std::string>>{"555 0101"}));

  // Cancelled: none.
  ContactPicker::Picker()->DismissModalViewControllerAnimated(false);
  ui->Settle();
  ContactPicker::PickValue(*dialog, [&](const std::optional<std::string>& value) { values.push_back(value); });
  ui->Settle();
  TapCancel();
  EXPECT_EQ(values, (std::vector<std::optional<std::string>>{"555 0101", std::nullopt}));
}

TEST_F(ContactPickerTest, ThePhoneScreenTakesTypedAndPickedValues) {
  auto screen = std::make_shared<CustomPhonePicker>("555");
  EXPECT_EQ(screen->Result().Value, "555");
  Show(screen);
  EXPECT_EQ(screen->PickButton()->Accessory(), UIKit::UITableViewCellAccessoryType::DisclosureIndicator);

  // Typed: read once editing ends.
  ui->Tap(*screen->Entry()->Entry());
  ASSERT_TRUE(ui->Type("1234"));
  // Typing alone leaves the result at "555"; only Return, which ends editing, reads "5551234".
  EXPECT_EQ(screen->Result().Value, "555");
  ui->Return();
  ui->Settle();
  EXPECT_EQ(screen->Result().Value, "5551234");
  EXPECT_FALSE(screen->Result().Person);

  // From the book: the value tapped overwrites it and the book closes.
  TapText("Choose from Contacts");
  ASSERT_TRUE(screen->PeoplePicker());
  EXPECT_TRUE(screen->PeoplePicker()->IsAppearingOrVisible());
  TapText("Eve");
  ASSERT_TRUE(screen->PersonView());
  // On the person view the name row is ignored and the book stays up; a number sets the value, the
  // person and the entry, then closes the book.
  TapText("Eve");  // the name row: ignored
  EXPECT_TRUE(screen->PeoplePicker()->IsAppearingOrVisible());
  TapText("(555) 0102");
  EXPECT_EQ(screen->Result().Value, "(555) 0102");
  ASSERT_TRUE(screen->Result().Person);
  EXPECT_EQ(screen->Result().Person->FirstName, "Eve");
  EXPECT_EQ(screen->Entry()->Value(), "(555) 0102");
  EXPECT_FALSE(screen->ModalViewController());

  // Cancel closes the book and keeps the result.
  TapText("Choose from Contacts");
  // Cancel closes the book without touching the result already taken.
  TapCancel();
  EXPECT_FALSE(screen->ModalViewController());
  EXPECT_EQ(screen->Result().Value, "(555) 0102");
}

TEST_F(ContactPickerTest, RowsKeptPastTheirScreenNoLongerReachIt) {
  auto screen = std::make_shared<CustomPhonePicker>("555");
  Show(screen);
  const auto entry = screen->Entry();
  const auto pick = screen->PickButton();
  ui->Tap(*entry->Entry());
  ASSERT_TRUE(ui->Type("1"));
  // The screen goes while a caller still holds its rows.
  std::weak_ptr<CustomPhonePicker> gone = screen;
  // ui, navigation, window and screen all hold the screen, so all are released before checking it
  // expired.
  ui.reset();
  navigation.reset();
  window.reset();
  screen.reset();
  ASSERT_TRUE(gone.expired());
  entry->FetchValue();
  pick->Tapped().Raise();
  // The entry keeps its typed value "5551" even though neither call reached the freed screen.
  EXPECT_EQ(entry->Value(), "5551");
}

TEST_F(ContactPickerTest, TheEmailScreenOffersAddresses) {
  auto screen = std::make_shared<CustomEmailPicker>("");
  Show(screen);
  TapText("Choose from Contacts");
  TapText("Cara Cole");
  // The e-mail screen's person view offers addresses, not numbers, and a tapped address sets the
  // value and the person.
  EXPECT_FALSE(ui->FindByText("5550102"));
  TapText("cara@example.org");
  EXPECT_EQ(screen->Result().Value, "cara@example.org");
  EXPECT_EQ(screen->Result().Person->LastName, "Cole");
  EXPECT_FALSE(screen->ModalViewController());
}

}  // namespace
}  // namespace QuorvelsLib
