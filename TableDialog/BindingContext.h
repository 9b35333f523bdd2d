#pragma once
// The form builder: a table screen made from an object's described members
// (Foundation::TypeDescription) and written back into them.
//
// Each member that carries a form attribute (FormAttributes.h) becomes a
// row chosen by its declared type: text, float, bool, date-time, an
// enumeration with FormEnum constants, an image, a collection (a radio
// choice of the items' text forms, see TypeDescription.h, whose index lives
// in the integer member marked with RadioSelectionAttribute before it), or
// another object (a nested screen of its own members, bound to that object
// itself; a FormBindable shows the members of its own type, also when held
// through a base). Plain integers are not shown. Fetch writes every row's value back through the member's field or
// setter; text, multi-line and web rows, an image row still at its
// placeholder (the member held none) and members without a setter are never
// written.
//
// The bound object (and the callbacks object) must outlive the context.
// Main thread only, like the rows.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Foundation/TypeDescription.h"
#include "TableDialog/Element.h"
#include "TableDialog/RootElement.h"

namespace TableDialog {

// A form that cannot be built: the message names the member or method.
class FormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The methods OnTapAttribute may name on callbacks of type C, by name:
//   template <> struct TableDialog::FormMethods<Screen> {
//     static std::vector<std::pair<std::string, std::function<void(Screen*)>>> Methods() {
//       return {{"Save", [](Screen* s) { s->Save(); }}};
//     }
//   };
// A static method ignores the pointer.
template <class C>
struct FormMethods;

class BindingContext {
 public:
  struct MemberBinding {
    const Foundation::PropertyDescription* Member = nullptr;
    // The object that owns the member (for a nested screen, the nested object).
    Foundation::AnyValue Target;
  };
  // The action of a named method, or an empty function when there is none.
  using MethodFinder = std::function<std::function<void()>(std::string_view name)>;

  // Builds the screen of `o`, a described object, titled `title`; throws
  // std::invalid_argument naming "o" when it is null, FormError when a
  // member cannot be shown. `callbacks` (may be null) answers OnTapAttribute.
  template <class C, class T>
  BindingContext(C* callbacks, T* o, std::string title)
      : BindingContext(Finder(callbacks), o ? Foundation::AnyValue::Ref(*o) : Foundation::AnyValue(),
                       std::move(title)) {}
  template <class T>
  BindingContext(std::nullptr_t, T* o, std::string title)
      : BindingContext(MethodFinder(), o ? Foundation::AnyValue::Ref(*o) : Foundation::AnyValue(), std::move(title)) {}
  BindingContext(MethodFinder callbacks, Foundation::AnyValue o, std::string title);
  ~BindingContext();
  BindingContext(const BindingContext&) = delete;
  BindingContext& operator=(const BindingContext&) = delete;

  const std::shared_ptr<RootElement>& Root() const noexcept { return root_; }
  // One entry per row made for a member, at every level, in the order made.
  const std::vector<std::pair<std::shared_ptr<Element>, MemberBinding>>& Bindings() const noexcept {
    return bindings_;
  }

  // Adds the sections and rows of `o`'s members to `root`.
  void Populate(const MethodFinder& callbacks, const Foundation::AnyValue& o, RootElement& root);
  // Writes every row's value back; any number of times, not after Dispose.
  void Fetch();
  // Disposes the rows made for members and forgets them.
  void Dispose();

  // "zip_code" gives "Zip code", "firstName" "First Name", "URL" "U R L".
  static std::string MakeCaption(std::string_view name);
  static Foundation::PropertyValue GetValue(const Foundation::PropertyDescription& member,
                                            const Foundation::AnyValue& target);
  // Does nothing for a member without a setter.
  static void SetValue(const Foundation::PropertyDescription& member, const Foundation::AnyValue& target,
                       const Foundation::AnyValue& value);
  // The member's declared type; null for a collection.
  static const Foundation::TypeInfo* GetTypeForMember(const Foundation::PropertyDescription& member);
  static bool IsFormAttribute(const std::any& attribute);

 private:
  template <class C>
  static MethodFinder Finder(C* callbacks) {
    if (!callbacks) return {};
    return [callbacks](std::string_view name) -> std::function<void()> {
      for (auto& [method, call] : FormMethods<C>::Methods())
        if (method == name) return [callbacks, call = std::move(call)] { call(callbacks); };
      return {};
    };
  }

  std::shared_ptr<RootElement> root_;
  std::vector<std::pair<std::shared_ptr<Element>, MemberBinding>> bindings_;
  // The objects being populated, outermost first (a nested member leading
  // back to one of them would never end).
  std::vector<const void*> path_;
};

}  // namespace TableDialog
