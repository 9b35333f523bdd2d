// Entry rows as a person uses them: fields lined up behind the widest
// caption, typing, the return key moving on or closing the keyboard, the
// value taken when editing ends, focus asked for before the cell exists.

#include <gtest/gtest.h>

#include "Platform/UIKit/UIFont.h"
#include "TableDialog/EntryElement.h"
#include "tests/TableDialog/DialogFixture.h"

namespace TableDialog {
namespace {

// Name has a placeholder and a value, Postal code only a placeholder, and Password is secure.
// Other sits alone in the second section, so alignment is measured separately for each section.
class EntryElementTest : public DialogFixture {
 protected:
  // Name, Postal code and Password in one section, an Other row in the
  // next section.
  void ShowAddress() {
    name = std::make_shared<EntryElement>("Name", "Your name", "Ada");
    postal = std::make_shared<EntryElement>("Postal code", "12345", std::nullopt);
    password = std::make_shared<EntryElement>("Password", std::nullopt, "s3cret", true);
    other = std::make_shared<EntryElement>("Other", std::nullopt, std::nullopt);
    auto root = std::make_shared<RootElement>("Address");
    auto address = std::make_shared<Section>("Address");
    address->AddAll({name, postal, password});
    auto more = std::make_shared<Section>("More");
    more->Add(other);
    root->AddAll({address, more});
    dialog = std::make_shared<DialogViewController>(root);
    Show(dialog);
  }
  std::shared_ptr<UIKit::UIResponder> FirstResponder() const { return window->FirstResponder(); }

  std::shared_ptr<EntryElement> name, postal, password, other;
  std::shared_ptr<DialogViewController> dialog;
};

// The alignment width is the widest caption of the section in bold 17 point, capped at 160, plus
// 25. All fields of a section share one frame, and Other's narrower section starts its field
// further left.
TEST_F(EntryElementTest, FieldsOfASectionStartBehindItsWidestCaption) {
  ShowAddress();
  const auto font = UIKit::UIFont::BoldSystemFontOfSize(17);
  const auto widest = UIKit::SizeWithFont("Postal code", *font);
  // For example, a caption measured at 90 points gives 90 + 25 = 115.
  const UIKit::CGFloat x = std::min<UIKit::CGFloat>(widest.Width, 160) + 25;
  // Made for the 320-point screen, then carried along by the cell's
  // resizing (flexible left margin and width), so compare the fields with
  // each other and the alignment with the measure.
  EXPECT_EQ((*dialog->Root())[0]->EntryAlignment(), UIKit::CGSize(x, widest.Height));
  EXPECT_EQ((*dialog->Root())[1]->EntryAlignment().Width, UIKit::SizeWithFont("Other", *font).Width + 25);
  for (const auto& entry : {name, postal, password}) {
    ASSERT_NE(entry->Entry(), nullptr);
    EXPECT_EQ(entry->Entry()->Frame(), name->Entry()->Frame()) << *entry->Caption();
    EXPECT_EQ(entry->Entry()->Tag(), EntryElement::kFieldTag);
    EXPECT_EQ(entry->Entry()->AutoresizingMask(),
              UIKit::UIViewAutoresizingFlexibleLeftMargin | UIKit::UIViewAutoresizingFlexibleWidth);
  }
  EXPECT_GT(name->Entry()->Frame().X(), other->Entry()->Frame().X());
  const auto content = name->GetActiveCell()->ContentView()->Bounds();
  // The field ends about 15 points before the content view's right edge, within 1 point.
  EXPECT_NEAR(name->Entry()->Frame().MaxX(), content.Width() - 15, 1) << "the right margin is kept";
  EXPECT_EQ(name->Entry()->Text(), "Ada");
  EXPECT_EQ(postal->Entry()->Placeholder(), "12345");
  EXPECT_TRUE(password->Entry()->SecureTextEntry());
  EXPECT_EQ(name->Entry()->AutocorrectionType(), UIKit::UITextAutocorrectionType::Yes);
  EXPECT_EQ(name->GetActiveCell()->TextLabel()->Text(), "Name");

  // A caption past 160 points stops pushing the fields.
  auto section = std::make_shared<Section>("Long");
  auto wide = std::make_shared<EntryElement>("A caption far wider than any field could allow", std::nullopt, "");
  section->Add(wide);
  dialog->Root()->Add(section);
  ui->Settle();
  ASSERT_NE(wide->Entry(), nullptr);
  // The long caption hits the 160 cap, so the width is 160 + 25 = 185.
  EXPECT_EQ(section->EntryAlignment().Width, 185);
}

// Changed is raised each time editing ends, even when the text did not change; typing alone
// touches neither Changed nor Value.
TEST_F(EntryElementTest, EndingAnEditStoresTheTextAndRaisesChangedOnceEvenUnchanged) {
  ShowAddress();
  int changed = 0;
  name->Changed().Add([&] { ++changed; });

  ui->Tap(*name->Entry());
  ASSERT_EQ(FirstResponder(), name->Entry());
  ui->Type(" L");
  EXPECT_EQ(changed, 0) << "typing alone changes nothing";
  EXPECT_EQ(name->Value(), "Ada");
  // Resigning takes the field's text, "Ada" with " L" typed after it, as the value.
  name->Entry()->ResignFirstResponder();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(name->Value(), "Ada L");
  EXPECT_EQ(name->Summary(), "Ada L");

  ui->Tap(*name->Entry());
  name->Entry()->ResignFirstResponder();
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(name->Value(), "Ada L");

  // Setting the value shows at once in the field.
  name->SetValue("Grace");
  EXPECT_EQ(name->Entry()->Text(), "Grace");
}

// Return on a field other than the section's last moves focus to the next field and selects that
// row. Password, the last field, has the Default key and closes the keyboard; Other, in the next
// section, is never reached.
TEST_F(EntryElementTest, ReturnMovesToTheNextFieldAndOnTheLastHidesTheKeyboard) {
  ShowAddress();
  ui->Tap(*name->Entry());
  EXPECT_EQ(name->Entry()->ReturnKeyType(), UIKit::UIReturnKeyType::Next);
  EXPECT_EQ(dialog->TableView()->IndexPathForSelectedRow(), name->IndexPath()) << "editing selects the row";

  ui->Return();
  EXPECT_EQ(FirstResponder(), postal->Entry());
  EXPECT_EQ(postal->Entry()->ReturnKeyType(), UIKit::UIReturnKeyType::Next);
  EXPECT_EQ(dialog->TableView()->IndexPathForSelectedRow(), postal->IndexPath());
  ui->Type("10115");
  ui->Return();
  EXPECT_EQ(postal->Value(), "10115");
  EXPECT_EQ(FirstResponder(), password->Entry());
  EXPECT_EQ(password->Entry()->ReturnKeyType(), UIKit::UIReturnKeyType::Default);

  ui->Return();
  EXPECT_EQ(FirstResponder(), nullptr);
  EXPECT_EQ(password->Value(), "s3cret");
}

TEST_F(EntryElementTest, AShouldReturnAlreadyOnTheFieldStillRuns) {
  ShowAddress();
  int earlier = 0;
  // A second cell would find the field made; chain onto it as a later
  // owner of the field would.
  auto previous = name->Entry()->ShouldReturn();
  // The earlier handler is captured by value, so calling it still runs the element's own move to
  // the next field.
  name->Entry()->SetShouldReturn([&, previous](UIKit::UITextField& field) {
    ++earlier;
    return previous(field);
  });
  ui->Tap(*name->Entry());
  ui->Return();
  EXPECT_EQ(earlier, 1);
  EXPECT_EQ(FirstResponder(), postal->Entry());
}

// Asking for focus with no table yet only sets BecomeResponderOnCell. When the cell is made, the
// field takes focus and the flag is cleared, and resigning then stores the typed text.
TEST_F(EntryElementTest, FocusAskedForBeforeTheCellExistsArrivesWithTheCell) {
  auto entry = std::make_shared<EntryElement>("Search", std::nullopt, std::nullopt);
  entry->BecomeFirstResponder(false);
  EXPECT_TRUE(entry->BecomeResponderOnCell()) << "no table yet: kept for the cell";
  auto root = std::make_shared<RootElement>("Find");
  root->Add(std::make_shared<Section>("Find"));
  (*root)[0]->Add(entry);
  Show(std::make_shared<DialogViewController>(root));
  ASSERT_NE(entry->Entry(), nullptr);
  EXPECT_EQ(FirstResponder(), entry->Entry());
  EXPECT_FALSE(entry->BecomeResponderOnCell());
  ui->Type("abc");
  entry->ResignFirstResponder(false);
  EXPECT_EQ(FirstResponder(), nullptr);
  EXPECT_EQ(entry->Value(), "abc");
}

// A password entry has an empty Summary and is not matched on its value, while the caption
// "Password" still matches "pass".
TEST_F(EntryElementTest, APasswordIsNeitherSummedUpNorSearched) {
  struct Case {
    bool isPassword;
    std::string summary;
    bool matchesValue;
  };
  for (const Case& c : {Case{false, "s3cret", true}, Case{true, "", false}}) {
    EntryElement entry("Password", std::nullopt, "s3cret", c.isPassword);
    EXPECT_EQ(entry.Summary(), c.summary) << "password " << c.isPassword;
    EXPECT_EQ(entry.Matches("CRET"), c.matchesValue) << "password " << c.isPassword;
    EXPECT_TRUE(entry.Matches("pass")) << "the caption is always searched";
  }
}

}  // namespace
}  // namespace TableDialog
