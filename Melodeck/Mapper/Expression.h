#pragma once
// Typed predicates over the rows of a record type T, written as C++:
//
//   using SQLite::Col;
//   db.Table<Song>().Where(Col(&Song::ArtistId) == artistId && Col(&Song::Title).Like("a%"))
//
// Col(&T::Member) is a column of T's table (it must be listed in T's field
// list). Comparing a column with a column or with a value, combining
// conditions with && || & |, Like, In and Call (any SQL function) build a
// tree that ExpressionTranslator writes as SQL; every value becomes a bound
// parameter, never SQL text. A bool column is a condition by itself.
// Comparing with std::nullopt (or an empty optional) becomes IS ? / IS NOT ?.
// Conditions over another record type, negation and arithmetic do not compile.

#include <atomic>
#include <concepts>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Melodeck/Mapper/ExpressionNode.h"
#include "Melodeck/Mapper/FieldList.h"
#include "Melodeck/Mapper/Value.h"

namespace SQLite {

template <Record T>
class Condition;

// Any SQL value over a row of T: a column, a function call, a condition.
template <Record T>
class Operand {
 public:
  explicit Operand(ExpressionNode::Pointer node) noexcept : node_(std::move(node)) {}
  const ExpressionNode::Pointer& Node() const noexcept { return node_; }

  // (this LIKE pattern)
  Condition<T> Like(const Operand<T>& pattern) const {
    return Condition<T>(ExpressionNode::MakeCall(ExpressionNode::CallKind::Like, "like", {node_, pattern.Node()}));
  }
  template <SqlArgument V>
  Condition<T> Like(const V& pattern) const {
    return Like(Operand<T>(ExpressionNode::MakeConstant(Value(pattern))));
  }

  // (this IN (?,?,...)); an empty list gives IN (), which matches nothing.
  template <std::ranges::input_range R>
    requires SqlArgument<std::ranges::range_reference_t<R>>
  Condition<T> In(const R& values) const {
    std::vector<Value> list;
    for (const auto& value : values) list.emplace_back(value);
    return InList(std::move(list));
  }
  Condition<T> In(std::initializer_list<Value> values) const { return InList(std::vector<Value>(values)); }

 private:
  Condition<T> InList(std::vector<Value> values) const {
    return Condition<T>(ExpressionNode::MakeCall(ExpressionNode::CallKind::In, "in",
                                                 {node_, ExpressionNode::MakeCollection(std::move(values))}));
  }

  ExpressionNode::Pointer node_;
};

// A truth value over a row of T: what Where takes.
template <Record T>
class Condition : public Operand<T> {
 public:
  using Operand<T>::Operand;
};

namespace Detail {
template <typename M>
inline constexpr bool IsBoolColumn = std::is_same_v<M, bool> || std::is_same_v<M, std::atomic<bool>> ||
                                     std::is_same_v<M, std::optional<bool>>;
}  // namespace Detail

// A column of T holding M; a bool column is also a Condition.
template <Record T, typename M>
class ColumnOperand : public std::conditional_t<Detail::IsBoolColumn<M>, Condition<T>, Operand<T>> {
  using Base = std::conditional_t<Detail::IsBoolColumn<M>, Condition<T>, Operand<T>>;

 public:
  explicit ColumnOperand(std::string_view name) : Base(ExpressionNode::MakeColumn(name)) {}
};

// The column of `member`; throws NotSupportedException when T does not list it.
template <Record T, typename M>
ColumnOperand<T, M> Col(M T::*member) {
  return ColumnOperand<T, M>(ColumnNameOf(member));
}

// name(arguments...): an SQL function over operands and values, written in
// lower case. `name` must be a plain identifier SQLite knows.
namespace Detail {
template <typename A>
ExpressionNode::Pointer OperandNode(const A& argument) {
  if constexpr (requires { argument.Node(); }) {
    return argument.Node();
  } else {
    return ExpressionNode::MakeConstant(Value(argument));
  }
}
}  // namespace Detail

template <Record T, typename... Rest>
  requires((std::derived_from<Rest, Operand<T>> || SqlArgument<Rest>) && ...)
Operand<T> Call(std::string_view name, const Operand<T>& first, const Rest&... rest) {
  return Operand<T>(
      ExpressionNode::MakeCall(ExpressionNode::CallKind::Function, name, {first.Node(), Detail::OperandNode(rest)...}));
}

namespace Detail {
template <Record T>
Condition<T> Binary(BinaryOperator op, const ExpressionNode::Pointer& left, const ExpressionNode::Pointer& right) {
  return Condition<T>(ExpressionNode::MakeBinary(op, left, right));
}
template <typename V>
ExpressionNode::Pointer ConstantOf(const V& value) {
  return ExpressionNode::MakeConstant(Value(value));
}
}  // namespace Detail

#define SQLITE_COMPARISON(Symbol, Op)                                                         \
  template <Record T>                                                                         \
  Condition<T> operator Symbol(const Operand<T>& left, const Operand<T>& right) {             \
    return Detail::Binary<T>(BinaryOperator::Op, left.Node(), right.Node());                  \
  }                                                                                           \
  template <Record T, SqlArgument V>                                                          \
  Condition<T> operator Symbol(const Operand<T>& left, const V& right) {                      \
    return Detail::Binary<T>(BinaryOperator::Op, left.Node(), Detail::ConstantOf(right));     \
  }                                                                                           \
  template <Record T, SqlArgument V>                                                          \
  Condition<T> operator Symbol(const V& left, const Operand<T>& right) {                      \
    return Detail::Binary<T>(BinaryOperator::Op, Detail::ConstantOf(left), right.Node());     \
  }

SQLITE_COMPARISON(==, Equal)
SQLITE_COMPARISON(!=, NotEqual)
SQLITE_COMPARISON(>, Greater)
SQLITE_COMPARISON(>=, GreaterOrEqual)
SQLITE_COMPARISON(<, Less)
SQLITE_COMPARISON(<=, LessOrEqual)
#undef SQLITE_COMPARISON

template <Record T>
Condition<T> operator&&(const Condition<T>& left, const Condition<T>& right) {
  return Detail::Binary<T>(BinaryOperator::LogicalAnd, left.Node(), right.Node());
}
template <Record T>
Condition<T> operator||(const Condition<T>& left, const Condition<T>& right) {
  return Detail::Binary<T>(BinaryOperator::LogicalOr, left.Node(), right.Node());
}
template <Record T>
Condition<T> operator&(const Condition<T>& left, const Condition<T>& right) {
  return Detail::Binary<T>(BinaryOperator::BitwiseAnd, left.Node(), right.Node());
}
template <Record T>
Condition<T> operator|(const Condition<T>& left, const Condition<T>& right) {
  return Detail::Binary<T>(BinaryOperator::BitwiseOr, left.Node(), right.Node());
}

}  // namespace SQLite
