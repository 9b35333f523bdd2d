#pragma once
// Explicit descriptions of record types, because C++ has no reflection.
// A toolkit that reads an object member by member (the utility helpers, the
// form builder, the data grid, the table data source) asks the object's
// TypeDescription for its text form and its public properties, in
// declaration order. A record type describes itself with a static member
//
//   static void Describe(Foundation::TypeDescription<Song>& type) {
//     type.Name("Song").Property("Title", &Song::Title).Property("Year", &Song::Year);
//   }
//
// Texts, numbers, booleans and enumerations are described built in (their
// text form is the value itself; enumerations as their integer). Any type's
// text form can come from a function `std::string ToFormText(const T&)`
// declared beside it (found through T's namespace); a TextForm given in
// the description wins over it. A property gives none (an empty optional or
// a null pointer), one value, or a list of objects (any range but text, also
// behind a pointer or an optional). Each property carries a bag of
// attributes: any copyable objects a toolkit looks up by type. An object of
// a class derived from FormBindable is read through its own type's
// description wherever it is held through a base.
//
// Descriptions are made once, on first use (thread-safe), and never change;
// any thread may read them. An AnyValue is a value type; reading one from
// several threads is safe when its object is not changed meanwhile.

#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Platform/Foundation/FormBindable.h"

namespace Foundation {

class TypeInfo;

// The named constants of enumeration E, in declaration order:
//   template <> struct Foundation::FormEnum<Mood> {
//     static std::vector<std::pair<std::string, Mood>> Constants() { return {{"Calm", Mood::Calm}}; }
//   };
template <class E>
struct FormEnum;

// An object of any described type, shared or held by value, or none.
class AnyValue {
 public:
  AnyValue() = default;

  // Holds a copy of the value.
  template <class T>
  static AnyValue Of(T value);
  // Shares the object (none when the pointer is null).
  template <class T>
  static AnyValue Of(std::shared_ptr<T> object);
  // Refers to an object the caller keeps alive while the value is used.
  template <class T>
  static AnyValue Ref(T& object);

  bool Empty() const noexcept { return object_ == nullptr; }
  // The description of the object's type; null when empty.
  const TypeInfo* Type() const noexcept { return type_; }
  // The object's text form; empty when there is none.
  std::string Text() const;
  // The object when its description is T's exactly, else null (a
  // FormBindable held through a base has its own type's description).
  template <class T>
  const T* As() const noexcept;
  // Mutable access for writing a property back (see PropertyDescription).
  void* Address() const noexcept { return object_.get(); }
  // The object as shared (for writing a pointer member back); for a
  // referred-to object a pointer that owns nothing (use_count 0).
  const std::shared_ptr<void>& SharedObject() const noexcept { return object_; }

 private:
  AnyValue(std::shared_ptr<void> object, const TypeInfo* type) : object_(std::move(object)), type_(type) {}

  std::shared_ptr<void> object_;
  const TypeInfo* type_ = nullptr;
};

// What a property's getter gives: none, a single value or a list of objects.
using PropertyValue = std::variant<std::monostate, AnyValue, std::vector<AnyValue>>;

// A property's attributes, looked up by their type.
class AttributeBag {
 public:
  AttributeBag() = default;
  // In attachment order: {SectionAttribute{"Who"}, EntryAttribute{"name"}}.
  AttributeBag(std::initializer_list<std::any> attributes) : attributes_(attributes) {}
  template <class... A>
  explicit AttributeBag(A... attributes) {
    (attributes_.emplace_back(std::move(attributes)), ...);
  }

  // The first attribute of type A (exactly), or null.
  template <class A>
  const A* Find() const noexcept {
    for (const auto& attribute : attributes_)
      if (const A* found = std::any_cast<A>(&attribute)) return found;
    return nullptr;
  }
  const std::vector<std::any>& All() const noexcept { return attributes_; }

 private:
  std::vector<std::any> attributes_;
};

// One public property of a described type.
struct PropertyDescription {
  std::string Name;
  // The declared type's description (of the element for an optional or a
  // pointer); null for a list (ValueIsList). Looked up on call, so a type
  // may have properties of its own type.
  const TypeInfo* ValueType() const { return valueType_ ? valueType_() : nullptr; }
  const TypeInfo* (*valueType_)() = nullptr;
  bool ValueIsList = false;
  AttributeBag Attributes;
  // Reads the property of an object of the described type.
  std::function<PropertyValue(const void* object)> Get;
  // Writes a value of ValueType into the property (an empty value clears an
  // optional or a pointer); null for a read-only property and for lists.
  // Throws std::invalid_argument when the value is not of ValueType.
  std::function<void(void* object, const AnyValue& value)> Set;
  // The member's object itself, never a copy: a record-typed data member in
  // place, or the object a pointer member points to (empty when null). Null
  // for other members.
  std::function<AnyValue(void* object)> GetObject;
  // A static member: the object passed to Get and Set is not used.
  bool IsStatic = false;
};

// A named constant of an enumeration, as a 64-bit integer.
struct EnumConstant {
  std::string Name;
  std::int64_t Value = 0;
};

// The type-independent face of a description.
class TypeInfo {
 public:
  virtual ~TypeInfo() = default;
  TypeInfo& operator=(const TypeInfo&) = delete;

  const std::string& TypeName() const noexcept { return name_; }
  // The object's text form; for records without one, the type's name.
  std::string Text(const void* object) const { return text_ ? text_(object) : name_; }
  // The public properties in declaration order.
  const std::vector<PropertyDescription>& Properties() const noexcept { return properties_; }
  // The first property named exactly name, or null.
  const PropertyDescription* FindProperty(std::string_view name) const noexcept {
    for (const auto& property : properties_)
      if (property.Name == name) return &property;
    return nullptr;
  }
  // Enumerations: whether this is one, its constants (empty without a
  // FormEnum), an object's value as an integer and a value from an integer.
  bool IsEnum() const noexcept { return static_cast<bool>(enumValue_); }
  const std::vector<EnumConstant>& EnumConstants() const noexcept { return enumConstants_; }
  std::int64_t EnumInteger(const void* object) const { return enumInteger_(object); }
  AnyValue EnumValue(std::int64_t value) const;
  // Classes derived from FormBindable: the object of this type that
  // `bindable` is (null when it is none), and an object of this type as
  // FormBindable; both null for other types.
  void* FromBindable(FormBindable& bindable) const { return fromBindable_ ? fromBindable_(bindable) : nullptr; }
  FormBindable* ToBindable(void* object) const { return toBindable_ ? toBindable_(object) : nullptr; }

 protected:
  TypeInfo() = default;
  // Descriptions are copied only while being built (FormDescription's answer).
  TypeInfo(const TypeInfo&) = default;

  std::string name_;
  std::function<std::string(const void*)> text_;
  std::vector<PropertyDescription> properties_;
  std::vector<EnumConstant> enumConstants_;
  std::function<std::int64_t(const void*)> enumInteger_;
  std::function<AnyValue(std::int64_t)> enumValue_;
  void* (*fromBindable_)(FormBindable&) = nullptr;
  FormBindable* (*toBindable_)(void*) = nullptr;
};

inline AnyValue TypeInfo::EnumValue(std::int64_t value) const { return enumValue_ ? enumValue_(value) : AnyValue(); }

template <class T>
class TypeDescription;

namespace Detail {

// A list: anything that can be walked but text.
template <class T>
concept List = std::ranges::input_range<const T> && !std::is_convertible_v<const T&, std::string_view>;

template <class T>
concept Pointer = requires(const T& pointer) {
  typename T::element_type;
  pointer.get();
};
template <class T>
concept Optional = requires(const T& optional) {
  typename T::value_type;
  optional.has_value();
};

// A list, or a pointer or optional holding one.
template <class T>
constexpr bool ListBehind() {
  if constexpr (List<T>)
    return true;
  else if constexpr (Pointer<T>)
    return List<std::remove_const_t<typename T::element_type>>;
  else if constexpr (Optional<T>)
    return List<typename T::value_type>;
  else
    return false;
}

// Only a ToFormText declared beside a type counts, found through its
// namespace (this unusable one hides any other of the same name).
void ToFormText() = delete;
template <class T>
concept HasFormText = requires(const T& value) {
  { ToFormText(value) } -> std::convertible_to<std::string>;
};

template <class T>
std::string NumberText(T value) {
  if constexpr (std::is_same_v<T, bool>)
    return value ? "True" : "False";
  else if constexpr (std::is_floating_point_v<T>) {
    std::string text = std::to_string(value);
    // Shortest form: drop trailing zeros of the fixed notation.
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  } else
    return std::to_string(value);
}

// A member value of declared type M as what a getter gives.
template <class M>
PropertyValue ToPropertyValue(const M& value) {
  if constexpr (List<M>) {
    std::vector<AnyValue> list;
    for (const auto& element : value) {
      PropertyValue one = ToPropertyValue<std::ranges::range_value_t<const M>>(element);
      list.push_back(std::holds_alternative<AnyValue>(one) ? std::get<AnyValue>(one) : AnyValue());
    }
    return list;
  } else if constexpr (Pointer<M>) {
    if (!value) return std::monostate{};
    if constexpr (List<std::remove_const_t<typename M::element_type>>)
      return ToPropertyValue(*value);
    else
      return AnyValue::Of(value);
  } else if constexpr (Optional<M>) {
    if (!value) return std::monostate{};
    return ToPropertyValue(*value);
  } else {
    return AnyValue::Of(value);
  }
}

template <class M>
constexpr bool IsRecord() {
  return std::is_class_v<M> && !std::is_same_v<M, std::string> && !List<M> && !Pointer<M> && !Optional<M>;
}

template <class M>
const TypeInfo* DeclaredType() {
  if constexpr (ListBehind<M>())
    return nullptr;
  else if constexpr (Pointer<M>)
    return &TypeDescription<std::remove_const_t<typename M::element_type>>::Get();
  else if constexpr (Optional<M>)
    return &TypeDescription<typename M::value_type>::Get();
  else
    return &TypeDescription<M>::Get();
}

// The object's own description and the address of the object it
// describes: a FormBindable's own type, else T.
template <class T>
std::pair<void*, const TypeInfo*> DynamicView(T& object) {
  using Plain = std::remove_const_t<T>;
  Plain& plain = const_cast<Plain&>(object);
  if constexpr (std::is_base_of_v<FormBindable, Plain>) {
    const TypeInfo& type = plain.FormType();
    if (void* address = type.FromBindable(plain)) return {address, &type};
  }
  return {static_cast<void*>(&plain), &TypeDescription<Plain>::Get()};
}

}  // namespace Detail

// The description of T; see the opening comment.
template <class T>
class TypeDescription final : public TypeInfo {
 public:
  static const TypeDescription& Get() {
    static const TypeDescription description = Make();
    return description;
  }

  // The builder of a FormDescription answer.
  explicit TypeDescription(std::string name) {
    name_ = std::move(name);
    DescribeCommon();
  }
  TypeDescription(const TypeDescription&) = default;

  // The builder, used inside T::Describe or T::FormDescription.
  TypeDescription& Name(std::string name) {
    name_ = std::move(name);
    return *this;
  }
  TypeDescription& TextForm(std::function<std::string(const T&)> text) {
    text_ = [text = std::move(text)](const void* object) { return text(*static_cast<const T*>(object)); };
    return *this;
  }
  // A readable and writable data member (of T or of a base of T).
  template <class M, class C>
    requires(std::is_base_of_v<C, T> && !std::is_function_v<M>)
  TypeDescription& Property(std::string name, M C::*inherited, AttributeBag attributes = {}) {
    M T::*member = inherited;
    PropertyDescription property = Describe<M>(std::move(name), std::move(attributes));
    property.Get = [member](const void* object) {
      return Detail::ToPropertyValue(static_cast<const T*>(object)->*member);
    };
    property.Set = Setter<M>([member](void* object) -> M& { return static_cast<T*>(object)->*member; });
    if constexpr (Detail::IsRecord<M>())
      property.GetObject = [member](void* object) { return AnyValue::Ref(static_cast<T*>(object)->*member); };
    else if constexpr (Detail::Pointer<M> && !Detail::ListBehind<M>())
      property.GetObject = [member](void* object) { return AnyValue::Of(static_cast<T*>(object)->*member); };
    properties_.push_back(std::move(property));
    return *this;
  }
  // A data member, as the form builder names it.
  template <class M, class C>
    requires(std::is_base_of_v<C, T> && !std::is_function_v<M>)
  TypeDescription& Field(std::string name, M C::*member, AttributeBag attributes = {}) {
    return Property(std::move(name), member, std::move(attributes));
  }
  // A property read by `getter` (a const member function or a callable on
  // const T&) and written by `setter` (a member function taking the value).
  template <class Getter, class Setter>
    requires std::invocable<Getter, const T&>
  TypeDescription& Property(std::string name, Getter getter, Setter setter, AttributeBag attributes = {}) {
    using M = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
    Property(std::move(name), std::move(getter), std::move(attributes));
    properties_.back().Set = [setter](void* object, const AnyValue& value) {
      const M* typed = value.As<M>();
      if (!typed) throw std::invalid_argument("property value of the wrong type");
      std::invoke(setter, *static_cast<T*>(object), *typed);
    };
    return *this;
  }
  // A static member: `variable` lives as long as the program.
  template <class M>
  TypeDescription& Static(std::string name, M* variable, AttributeBag attributes = {}) {
    PropertyDescription property = Describe<M>(std::move(name), std::move(attributes));
    property.IsStatic = true;
    property.Get = [variable](const void*) { return Detail::ToPropertyValue(*variable); };
    property.Set = Setter<M>([variable](void*) -> M& { return *variable; });
    if constexpr (Detail::IsRecord<M>())
      property.GetObject = [variable](void*) { return AnyValue::Ref(*variable); };
    properties_.push_back(std::move(property));
    return *this;
  }
  // A read-only property computed by getter (const T&) -> M.
  template <class Getter>
    requires std::invocable<Getter, const T&>
  TypeDescription& Property(std::string name, Getter getter, AttributeBag attributes = {}) {
    using M = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
    PropertyDescription property = Describe<M>(std::move(name), std::move(attributes));
    property.Get = [getter = std::move(getter)](const void* object) {
      return Detail::ToPropertyValue(std::invoke(getter, *static_cast<const T*>(object)));
    };
    properties_.push_back(std::move(property));
    return *this;
  }

 private:
  static TypeDescription Make() {
    if constexpr (requires { { T::FormDescription() } -> std::same_as<TypeDescription>; })
      return T::FormDescription();
    else
      return TypeDescription();
  }

  // Writes an AnyValue into the member `place` finds: the value itself, or
  // for an optional or a pointer also none (an empty value).
  template <class M, class Place>
  static std::function<void(void*, const AnyValue&)> Setter(Place place) {
    if constexpr (Detail::ListBehind<M>()) {
      return {};
    } else if constexpr (Detail::Pointer<M>) {
      using E = std::remove_const_t<typename M::element_type>;
      return [place](void* object, const AnyValue& value) {
        if (value.Empty()) {
          place(object) = nullptr;
          return;
        }
        std::shared_ptr<E> typed;
        if (value.Type() == &TypeDescription<E>::Get()) {
          typed = std::static_pointer_cast<E>(value.SharedObject());
        } else if constexpr (std::is_base_of_v<FormBindable, E>) {
          // An object of a class derived from E, held as its own type.
          if (E* base = dynamic_cast<E*>(value.Type()->ToBindable(value.Address())))
            typed = std::shared_ptr<E>(value.SharedObject(), base);
        }
        // A referred-to object is not the pointer's to keep: it could go first.
        if (!typed || typed.use_count() == 0)
          throw std::invalid_argument("property value of the wrong type or not shared");
        place(object) = std::move(typed);
      };
    } else if constexpr (Detail::Optional<M>) {
      using E = typename M::value_type;
      return [place](void* object, const AnyValue& value) {
        if (value.Empty()) {
          place(object).reset();
          return;
        }
        const E* typed = value.As<E>();
        if (!typed) throw std::invalid_argument("property value of the wrong type");
        place(object) = *typed;
      };
    } else if constexpr (std::is_copy_assignable_v<M>) {
      return [place](void* object, const AnyValue& value) {
        const M* typed = value.As<M>();
        if (!typed) throw std::invalid_argument("property value of the wrong type");
        place(object) = *typed;
      };
    } else {
      return {};
    }
  }

  // The text form from a ToFormText beside T, and FormBindable's casts.
  void DescribeCommon() {
    if constexpr (Detail::HasFormText<T>)
      text_ = [](const void* object) -> std::string { return ToFormText(*static_cast<const T*>(object)); };
    if constexpr (std::is_base_of_v<FormBindable, T>) {
      fromBindable_ = [](FormBindable& bindable) -> void* { return dynamic_cast<T*>(&bindable); };
      toBindable_ = [](void* object) -> FormBindable* { return static_cast<T*>(object); };
    }
  }

  TypeDescription() {
    if constexpr (std::is_same_v<T, std::string>) {
      name_ = "String";
      text_ = [](const void* object) { return *static_cast<const std::string*>(object); };
    } else if constexpr (std::is_arithmetic_v<T>) {
      name_ = std::is_same_v<T, bool> ? "Boolean" : std::is_floating_point_v<T> ? "Number" : "Integer";
      text_ = [](const void* object) { return Detail::NumberText(*static_cast<const T*>(object)); };
    } else if constexpr (std::is_enum_v<T>) {
      name_ = "Enumeration";
      text_ = [](const void* object) {
        return std::to_string(static_cast<std::int64_t>(*static_cast<const T*>(object)));
      };
      enumInteger_ = [](const void* object) { return static_cast<std::int64_t>(*static_cast<const T*>(object)); };
      enumValue_ = [](std::int64_t value) { return AnyValue::Of(static_cast<T>(value)); };
      if constexpr (requires { FormEnum<T>::Constants(); })
        for (const auto& [constant, value] : FormEnum<T>::Constants())
          enumConstants_.push_back({constant, static_cast<std::int64_t>(value)});
    } else if constexpr (requires { T::Describe(*this); }) {
      DescribeCommon();
      T::Describe(*this);
      return;
    } else {
      name_ = "Object";
    }
    DescribeCommon();
  }

  template <class M>
  static PropertyDescription Describe(std::string name, AttributeBag attributes) {
    PropertyDescription property;
    property.Name = std::move(name);
    property.valueType_ = &Detail::DeclaredType<M>;
    property.ValueIsList = Detail::ListBehind<M>();
    property.Attributes = std::move(attributes);
    return property;
  }
};

template <class T>
AnyValue AnyValue::Of(T value) {
  if constexpr (std::is_same_v<T, const char*>)
    return Of(std::string(value));
  else
    return AnyValue(std::make_shared<T>(std::move(value)), &TypeDescription<T>::Get());
}

template <class T>
AnyValue AnyValue::Of(std::shared_ptr<T> object) {
  if (!object) return {};
  const auto [address, type] = Detail::DynamicView(*object);
  return AnyValue(std::shared_ptr<void>(std::move(object), address), type);
}

template <class T>
AnyValue AnyValue::Ref(T& object) {
  const auto [address, type] = Detail::DynamicView(object);
  return AnyValue(std::shared_ptr<void>(std::shared_ptr<void>(), address), type);
}

template <class T>
const T* AnyValue::As() const noexcept {
  if (type_ != &TypeDescription<T>::Get()) return nullptr;
  return static_cast<const T*>(object_.get());
}

inline std::string AnyValue::Text() const { return object_ ? type_->Text(object_.get()) : std::string(); }

}  // namespace Foundation
