#pragma once
// The form builder's attributes: plain values attached to a member's
// description (Foundation::AttributeBag) that decide how BindingContext
// shows it. A member may carry several; they are read in attachment order.

#include <any>
#include <optional>
#include <string>
#include <variant>

#include "Platform/UIKit/UIStringDrawing.h"

namespace TableDialog {

// A text member becomes an entry row with this placeholder and keyboard.
struct EntryAttribute {
  std::optional<std::string> Placeholder;
  int KeyboardType = 0;
};
// A date-time member becomes a date row.
struct DateAttribute {};
// A date-time member becomes a time row.
struct TimeAttribute {};
// A boolean member becomes a check box instead of a switch.
struct CheckboxAttribute {};
// A text member becomes a multi-line row.
struct MultilineAttribute {};
// A text member (an address) becomes a web row.
struct HtmlAttribute {};
// The member is left out.
struct SkipAttribute {};
// A text member becomes a secure entry row with this placeholder.
struct PasswordAttribute : EntryAttribute {
  explicit PasswordAttribute(std::optional<std::string> placeholder) : EntryAttribute{std::move(placeholder)} {}
};
// The text row made for a text member gets this alignment.
struct AlignmentAttribute {
  UIKit::UITextAlignment Alignment = UIKit::UITextAlignment::Left;
};
// An integer member holds the selected index of the next collection member.
struct RadioSelectionAttribute {
  std::string Target;
};
// Tapping the row calls the callbacks object's method of this name.
struct OnTapAttribute {
  std::string Method;
};
// The row's caption, in place of the one made from the member's name.
struct CaptionAttribute {
  std::string Caption;
};
// Closes the current section and starts one with this caption and footer.
struct SectionAttribute {
  SectionAttribute() = default;
  explicit SectionAttribute(std::optional<std::string> caption, std::optional<std::string> footer = std::nullopt)
      : Caption(std::move(caption)), Footer(std::move(footer)) {}
  std::optional<std::string> Caption;
  std::optional<std::string> Footer;
};
// The slider made for a float member gets these limits.
struct RangeAttribute {
  float Low = 0;
  float High = 1;
  bool ShowCaption = false;
};

using FormAttribute =
    std::variant<EntryAttribute, DateAttribute, TimeAttribute, CheckboxAttribute, MultilineAttribute, HtmlAttribute,
                 SkipAttribute, PasswordAttribute, AlignmentAttribute, RadioSelectionAttribute, OnTapAttribute,
                 CaptionAttribute, SectionAttribute, RangeAttribute>;

// The form attribute an attached value holds, or none for other kinds.
std::optional<FormAttribute> AsFormAttribute(const std::any& attribute);

}  // namespace TableDialog
