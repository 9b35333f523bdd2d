#pragma once
// Makes objects from a type name given as text ("Type, Module") and
// constructor arguments, over a registry the program fills in code: each
// entry names its module, its type and the constructors it offers.
//
//   TypeFactory::Register<Greeting>("Demo", "Greeting").Constructor<>().Constructor<std::string, int>();
//   std::any made = TypeFactory::Create("greeting, Demo", {std::any(std::string("hi")), std::any(3)});
//   auto greeting = std::any_cast<std::shared_ptr<Greeting>>(made);
//
// Only registered types can be made: a name read from a file or sent by a
// peer cannot load a module or reach any other type. The name is split at
// its first comma; both parts are trimmed of white space; the module must
// match exactly and the type ignoring ASCII letter case. The constructor is
// the one whose parameter types equal the arguments' run-time types, in
// order (no arguments: the parameterless one).
//
// Threads: any; registering and looking up are serialised by one lock.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace QuorvelsLib {

class TypeFactory {
 public:
  // One constructor of a registered type: its parameter types and what
  // calls it (the arguments already checked against the parameters).
  struct ConstructorEntry {
    std::vector<std::type_index> Parameters;
    std::function<std::any(const std::vector<std::any>&)> Make;
  };

  // A registered type; Create answers a std::shared_ptr<T> in a std::any.
  struct TypeEntry {
    std::string Module;
    std::string Name;
    std::type_index Type;
    std::vector<ConstructorEntry> Constructors;
  };

  // Adds constructors to a registered type.
  template <class T>
  class Registration {
   public:
    explicit Registration(std::size_t entry) : entry_(entry) {}
    // The constructor T(Args...), called with the arguments as given.
    template <class... Args>
    Registration& Constructor() {
      ConstructorEntry constructor;
      constructor.Parameters = {std::type_index(typeid(Args))...};
      constructor.Make = [](const std::vector<std::any>& arguments) {
        return Construct<Args...>(arguments, std::index_sequence_for<Args...>{});
      };
      TypeFactory::AddConstructor(entry_, std::move(constructor));
      return *this;
    }

   private:
    template <class... Args, std::size_t... I>
    static std::any Construct(const std::vector<std::any>& arguments, std::index_sequence<I...>) {
      return std::any(std::make_shared<T>(std::any_cast<const Args&>(arguments[I])...));
    }

    std::size_t entry_;
  };

  TypeFactory() = delete;

  // Registers T under the module and type name (a second registration of
  // the same names adds to the first).
  template <class T>
  static Registration<T> Register(std::string module, std::string name) {
    return Registration<T>(AddType(std::move(module), std::move(name), std::type_index(typeid(T))));
  }

  // The registered type the text names, or none; a text without a comma is
  // std::invalid_argument.
  static std::shared_ptr<const TypeEntry> FindType(std::string_view typeName);

  // A new object of the named type (what its constructor throws passes
  // through). std::invalid_argument naming the type when it is not
  // registered; a second std::invalid_argument naming it when no constructor
  // takes these arguments (a none argument matches no parameter).
  static std::any Create(std::string_view typeName, const std::vector<std::any>& arguments = {});

 private:
  static std::size_t AddType(std::string module, std::string name, std::type_index type);
  static void AddConstructor(std::size_t entry, ConstructorEntry constructor);
};

}  // namespace QuorvelsLib
