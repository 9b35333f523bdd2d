#pragma once
// An object that is read member by member through its own, most derived
// type, even when held through a base: a form bound to a Shape pointer that
// holds a Circle shows the Circle's members. Each class of the hierarchy
// answers its own description:
//
//   struct Circle : Shape {
//     const Foundation::TypeInfo& FormType() const override {
//       return Foundation::TypeDescription<Circle>::Get();
//     }
//   };
//
// A class that does not override it is read as the nearest class that does.

namespace Foundation {

class TypeInfo;

class FormBindable {
 public:
  virtual ~FormBindable() = default;
  // The description of this object's own type (a TypeDescription of a class
  // this object is).
  virtual const TypeInfo& FormType() const = 0;

 protected:
  FormBindable() = default;
  FormBindable(const FormBindable&) = default;
  FormBindable& operator=(const FormBindable&) = default;
};

}  // namespace Foundation
