/*
 * Builds the form by walking an object's described members in Populate, which picks one row per
 * member from its declared type and form attributes, recurses into nested objects and records each
 * row with its member and owning object in bindings_. Fetch later walks those pairs, tells row
 * kinds apart by dynamic casts and writes each value through SetValue. path_ holds the addresses
 * being populated, so a nested member pointing back at one of them stops the build with FormError.
 * Dispose releases every recorded row and empties the list.
 */
#include "TableDialog/BindingContext.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/UIKit/UIImage.h"
#include "TableDialog/CheckboxElement.h"
#include "TableDialog/DateElement.h"
#include "TableDialog/DateTimeElement.h"
#include "TableDialog/EntryElement.h"
#include "TableDialog/FormAttributes.h"
#include "TableDialog/HtmlElement.h"
#include "TableDialog/ImageElement.h"
#include "TableDialog/MemberRadioGroup.h"
#include "TableDialog/MultilineElement.h"
#include "TableDialog/RadioElement.h"
#include "TableDialog/SliderElement.h"
#include "TableDialog/StringElement.h"
#include "TableDialog/SwitchElement.h"
#include "TableDialog/TimeElement.h"

namespace TableDialog {

using Foundation::AnyValue;
using Foundation::PropertyDescription;
using Foundation::TypeDescription;

namespace {

template <class T>
bool Is(const Foundation::TypeInfo* type) {
  // Matches by the address of the type description, not by comparing names.
  return type == &TypeDescription<T>::Get();
}

// The member's value when it is one value (not none, not a list).
AnyValue One(const Foundation::PropertyValue& value) {
  const AnyValue* one = std::get_if<AnyValue>(&value);
  // Gives an empty AnyValue both when the member holds nothing and when it holds a list; callers
  // treat that as a missing value.
  return one ? *one : AnyValue();
}

template <class T>
T ValueOr(const Foundation::PropertyValue& value, T fallback) {
  // Falls back when the member holds nothing, holds a list or holds a value of a type other than
  // T.
  const T* typed = One(value).As<T>();
  return typed ? *typed : fallback;
}

// The member's attributes that are form attributes, in attachment order.
std::vector<FormAttribute> FormAttributesOf(const PropertyDescription& member) {
  std::vector<FormAttribute> found;
  for (const auto& attribute : member.Attributes.All())
    if (auto form = AsFormAttribute(attribute)) found.push_back(std::move(*form));
  return found;
}

template <class A>
const A* Find(const std::vector<FormAttribute>& attributes) {
  // When several attributes of kind A are attached, the first one wins.
  for (const auto& attribute : attributes)
    if (const A* found = std::get_if<A>(&attribute)) return found;
  return nullptr;
}

// One section of one radio row per text.
std::shared_ptr<Section> Choices(const std::vector<std::string>& texts) {
  auto section = std::make_shared<Section>();
  for (const auto& text : texts) section->Add(std::make_shared<RadioElement>(text));
  return section;
}

std::shared_ptr<Element> TextElement(const std::vector<FormAttribute>& attributes, const std::string& caption,
                                     const std::optional<std::string>& value) {
  // Kinds are checked in a fixed order: password, entry, multi-line, web, then plain text. A
  // member marked both entry and multi-line therefore becomes an entry row.
  if (const auto* password = Find<PasswordAttribute>(attributes))
    return std::make_shared<EntryElement>(caption, password->Placeholder, value, true);
  if (const auto* entry = Find<EntryAttribute>(attributes)) {
    auto element = std::make_shared<EntryElement>(caption, entry->Placeholder, value);
    element->SetKeyboardType(entry->KeyboardType);
    return element;
  }
  if (Find<MultilineAttribute>(attributes)) return std::make_shared<MultilineElement>(caption, value);
  // A web row takes a plain string, so a member holding none shows the empty string.
  if (Find<HtmlAttribute>(attributes)) return std::make_shared<HtmlElement>(caption, value.value_or(""));
  auto element = std::make_shared<StringElement>(caption, value);
  // Alignment is applied only to the plain text row.
  if (const auto* alignment = Find<AlignmentAttribute>(attributes)) element->SetAlignment(alignment->Alignment);
  return element;
}

}  // namespace

BindingContext::BindingContext(MethodFinder callbacks, AnyValue o, std::string title) {
  // Checked before anything is built, so a null object leaves no root.
  if (o.Empty()) throw std::invalid_argument("o");
  root_ = std::make_shared<RootElement>(std::move(title));
  Populate(callbacks, o, *root_);
}

BindingContext::~BindingContext() = default;

std::string BindingContext::MakeCaption(std::string_view name) {
  std::string caption;
  // Reserves room for a space before every character, which is the most the loop can add.
  caption.reserve(name.size() * 2);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // The first character is only upper-cased and never turned into a space, so "_id" gives "_id".
    if (i == 0) {
      caption += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (c == '_') {
      caption += ' ';
    } else {
      // Each later capital gets a space before it and keeps its case, so "maxHTTPRetries" gives
      // "Max H T T P Retries".
      if (std::isupper(static_cast<unsigned char>(c))) caption += ' ';
      caption += c;
    }
  }
  return caption;
}

Foundation::PropertyValue BindingContext::GetValue(const PropertyDescription& member, const AnyValue& target) {
  // Static members are read without an object, so a null target is passed for them.
  return member.Get(member.IsStatic ? nullptr : target.Address());
}

void BindingContext::SetValue(const PropertyDescription& member, const AnyValue& target, const AnyValue& value) {
  if (!member.Set) return;  // no setter: never written
  member.Set(member.IsStatic ? nullptr : target.Address(), value);
}

const Foundation::TypeInfo* BindingContext::GetTypeForMember(const PropertyDescription& member) {
  return member.ValueType();
}

bool BindingContext::IsFormAttribute(const std::any& attribute) { return AsFormAttribute(attribute).has_value(); }

void BindingContext::Populate(const MethodFinder& callbacks, const AnyValue& o, RootElement& root) {
  Foundation::AssertMainThread();
  // The address is pushed before the members are read and popped by PathEntry's destructor. The
  // path is therefore restored on a normal return and also when a FormError leaves the loop.
  path_.push_back(o.Address());
  struct PathEntry {
    std::vector<const void*>& path;
    ~PathEntry() { path.pop_back(); }
  } pathEntry{path_};

  std::shared_ptr<Section> section;
  // Holds the last integer member marked RadioSelectionAttribute. A collection member consumes it
  // and resets it to null, so each collection needs its own marked integer before it.
  const PropertyDescription* radioIndex = nullptr;
  for (const PropertyDescription& member : o.Type()->Properties()) {
    const Foundation::TypeInfo* type = GetTypeForMember(member);
    // A member with no declared type is kept only when it is a collection.
    if (!type && !member.ValueIsList) continue;
    const std::vector<FormAttribute> attributes = FormAttributesOf(member);
    std::optional<std::string> caption;
    bool skip = false;
    // Every attribute is read before the skip check. A SectionAttribute on a skipped member still
    // closes the current section and opens a new one.
    for (const auto& attribute : attributes) {
      if (std::holds_alternative<SkipAttribute>(attribute)) {
        skip = true;
      } else if (const auto* named = std::get_if<CaptionAttribute>(&attribute)) {
        caption = named->Caption;
      } else if (const auto* opened = std::get_if<SectionAttribute>(&attribute)) {
        // The section being filled is added to root only when the next one opens, or after the
        // last member.
        if (section) root.Add(section);
        section = opened->Footer ? std::make_shared<Section>(opened->Caption, *opened->Footer)
                                 : std::make_shared<Section>(opened->Caption);
      }
    }
    // Members without form attributes are never shown.
    if (attributes.empty() || skip) continue;
    if (!caption) caption = MakeCaption(member.Name);
    // Rows that come before any SectionAttribute go into one untitled section.
    if (!section) section = std::make_shared<Section>();

    const Foundation::PropertyValue value = GetValue(member, o);
    std::shared_ptr<Element> element;
    if (member.ValueIsList) {
      if (!radioIndex) throw FormError("no radio-selection member before the collection " + member.Name);
      const auto* items = std::get_if<std::vector<AnyValue>>(&value);
      if (!items) throw FormError("the collection " + member.Name + " is null");
      std::vector<std::string> texts;
      for (const auto& item : *items) texts.push_back(item.Text());
      // An index outside the items falls back to the first item: 5 with three items gives 0. A
      // value that is not a 32-bit integer reads as 0.
      int selected = ValueOr<std::int32_t>(GetValue(*radioIndex, o), 0);
      if (selected < 0 || selected >= static_cast<int>(texts.size())) selected = 0;
      // MemberRadioGroup keeps the index member, so Fetch writes the choice there rather than into
      // the collection.
      auto choice =
          std::make_shared<RootElement>(*caption, std::make_shared<MemberRadioGroup>("", selected, *radioIndex));
      choice->Add(Choices(texts));
      element = choice;
      radioIndex = nullptr;
    } else if (Is<std::string>(type)) {
      const std::string* text = One(value).As<std::string>();
      // A member holding no string gives a row with no value rather than an empty one.
      element = TextElement(attributes, *caption, text ? std::optional<std::string>(*text) : std::nullopt);
    } else if (Is<float>(type)) {
      // The slider's range and caption visibility change only when a RangeAttribute is attached.
      auto slider = std::make_shared<SliderElement>(nullptr, nullptr, ValueOr<float>(value, 0));
      slider->SetCaption(*caption);
      if (const auto* range = Find<RangeAttribute>(attributes)) {
        slider->SetMinValue(range->Low);
        slider->SetMaxValue(range->High);
        slider->SetShowCaption(range->ShowCaption);
      }
      element = slider;
    } else if (Is<bool>(type)) {
      const bool on = ValueOr<bool>(value, false);
      if (Find<CheckboxAttribute>(attributes))
        element = std::make_shared<CheckboxElement>(*caption, on);
      else
        element = std::make_shared<SwitchElement>(*caption, on);
    } else if (Is<Foundation::DateTime>(type)) {
      const auto date = ValueOr<Foundation::DateTime>(value, Foundation::DateTime());
      // DateAttribute wins over TimeAttribute when both are attached; with neither, the row edits
      // both date and time.
      if (Find<DateAttribute>(attributes))
        element = std::make_shared<DateElement>(*caption, date);
      else if (Find<TimeAttribute>(attributes))
        element = std::make_shared<TimeElement>(*caption, date);
      else
        element = std::make_shared<DateTimeElement>(*caption, date);
    } else if (type->IsEnum()) {
      const AnyValue current = One(value);
      // A member holding nothing selects the constant whose integer is 0, if there is one.
      const std::int64_t integer = current.Empty() ? 0 : type->EnumInteger(current.Address());
      std::vector<std::string> texts;
      int selected = 0;
      for (const auto& constant : type->EnumConstants()) {
        // With constants A=1, B=2 and C=2 and a value of 2, selected ends at 2 (C). With no match
        // it stays 0.
        if (constant.Value == integer) selected = static_cast<int>(texts.size());  // the last equal one
        texts.push_back(MakeCaption(constant.Name));
      }
      // Unlike the collection choice, this group keeps no member; Fetch finds the enumeration
      // through the binding's own member.
      auto choice = std::make_shared<RootElement>(*caption, std::make_shared<RadioGroup>(selected));
      choice->Add(Choices(texts));
      element = choice;
    } else if (Is<UIKit::UIImage>(type)) {
      const AnyValue image = One(value);
      element = std::make_shared<ImageElement>(std::static_pointer_cast<const UIKit::UIImage>(image.SharedObject()));
    } else if (Is<std::int32_t>(type)) {
      // An integer member never becomes a row or a binding. It is only remembered, when marked, as
      // the index for the next collection; otherwise it is ignored.
      if (Find<RadioSelectionAttribute>(attributes)) radioIndex = &member;
    } else {
      // Another object: its own members, bound to the object itself.
      const AnyValue nested = member.GetObject ? member.GetObject(member.IsStatic ? nullptr : o.Address()) : One(value);
      // A member holding no object adds no row.
      if (!nested.Empty()) {
        // Comparing addresses against every object on the path catches cycles of any length: when
        // A holds B and B holds A, the build fails at B's member.
        if (std::find(path_.begin(), path_.end(), nested.Address()) != path_.end())
          throw FormError("the member " + member.Name + " leads back to an object already shown");
        auto screen = std::make_shared<RootElement>(*caption);
        Populate(callbacks, nested, *screen);
        element = screen;
      }
    }

    // Tap actions are honoured only on string members whose row was built; on any other member the
    // attribute is ignored.
    if (const auto* tap = Find<OnTapAttribute>(attributes); tap && element && Is<std::string>(type)) {
      if (!callbacks) throw FormError("a tap action needs a callbacks object");
      std::function<void()> method = callbacks(tap->Method);
      if (!method) throw FormError("no such method on the callbacks object: " + tap->Method);
      auto row = std::dynamic_pointer_cast<StringElement>(element);
      // TextElement can return a row that is not a StringElement, and the form is then refused.
      if (!row) throw FormError("a tap action cannot be attached to the row of " + member.Name);
      row->Tapped().Add(std::move(method));
    }
    // Only rows that were actually made are recorded. A nested screen is recorded here as one row,
    // after the recursive call has recorded its own rows.
    if (element) {
      section->Add(element);
      bindings_.emplace_back(element, MemberBinding{&member, o});
    }
  }
  // The last open section is added here, after every member.
  root.Add(section);
}

void BindingContext::Fetch() {
  Foundation::AssertMainThread();
  // Row kinds are tried in this order and the first successful cast decides the write. A row that
  // is both of two listed kinds is handled by the earlier branch.
  for (const auto& [element, binding] : bindings_) {
    const PropertyDescription& member = *binding.Member;
    const AnyValue& target = binding.Target;
    if (const auto date = std::dynamic_pointer_cast<DateTimeElement>(element)) {
      SetValue(member, target, AnyValue::Of(date->DateValue()));
    } else if (const auto slider = std::dynamic_pointer_cast<SliderElement>(element)) {
      SetValue(member, target, AnyValue::Of(slider->Value()));
    } else if (const auto toggle = std::dynamic_pointer_cast<BoolElement>(element)) {
      SetValue(member, target, AnyValue::Of(toggle->Value()));
    } else if (const auto checkbox = std::dynamic_pointer_cast<CheckboxElement>(element)) {
      SetValue(member, target, AnyValue::Of(checkbox->Value()));
    } else if (const auto entry = std::dynamic_pointer_cast<EntryElement>(element)) {
      // The entry's text is pulled in before it is read; a row with no text writes the empty
      // string.
      entry->FetchValue();
      SetValue(member, target, AnyValue::Of(entry->Value().value_or("")));
    } else if (const auto image = std::dynamic_pointer_cast<ImageElement>(element)) {
      // A row still at its placeholder leaves the member as it was (none).
      if (image->HasImage()) SetValue(member, target, AnyValue::Of(image->Value()));
    } else if (const auto choice = std::dynamic_pointer_cast<RootElement>(element)) {
      // A collection choice writes its index, never below 0, into the marked integer member of the
      // same target; the collection itself is left untouched.
      if (const auto group = std::dynamic_pointer_cast<MemberRadioGroup>(choice->Group())) {
        SetValue(group->Member(), target,
                 AnyValue::Of(static_cast<std::int32_t>(std::max(0, choice->RadioSelected()))));
      } else if (std::dynamic_pointer_cast<RadioGroup>(choice->Group())) {
        const Foundation::TypeInfo* type = GetTypeForMember(member);
        const auto& constants = type->EnumConstants();
        // An enumeration with no constants is skipped.
        if (constants.empty()) continue;  // no constants: nothing to write
        int index = choice->RadioSelected();
        // An out-of-range selection writes the first constant: selection 4 of three constants
        // writes constants[0].
        if (index < 0 || index >= static_cast<int>(constants.size())) index = 0;
        // EnumValue turns the chosen constant's integer back into a value of the member's type.
        SetValue(member, target, type->EnumValue(constants[static_cast<std::size_t>(index)].Value));
      }
    }
  }
}

void BindingContext::Dispose() {
  // Because the list is cleared, a later Fetch finds no rows to write.
  for (const auto& [element, binding] : bindings_) element->Dispose();
  bindings_.clear();
}

}  // namespace TableDialog
