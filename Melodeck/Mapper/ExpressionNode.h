#pragma once
// One node of a query predicate, as Expression.h builds it and
// ExpressionTranslator turns it into SQL. Nodes are immutable once built and
// shared between the queries made from one another.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Mapper/Value.h"

namespace SQLite {

enum class BinaryOperator {
  Equal,
  NotEqual,
  Greater,
  GreaterOrEqual,
  Less,
  LessOrEqual,
  BitwiseAnd,
  LogicalAnd,
  BitwiseOr,
  LogicalOr,
};

struct ExpressionNode {
  enum class Kind {
    Column,      // a column of the row: `column`
    Constant,    // one value, bound as a parameter: `value`
    Collection,  // a list of values, each bound: `values`
    Binary,      // `op` over operands[0] and operands[1]
    Call,        // `call` over `operands`
  };
  enum class CallKind {
    Like,      // operands: text, pattern
    In,        // operands: element, collection
    Function,  // the SQL function `function` (lower case) over the operands
  };
  using Pointer = std::shared_ptr<const ExpressionNode>;

  static Pointer MakeColumn(std::string_view name);
  static Pointer MakeConstant(Value value);
  static Pointer MakeCollection(std::vector<Value> values);
  static Pointer MakeBinary(BinaryOperator op, Pointer left, Pointer right);
  // Throws NotSupportedException when `name` is not a plain SQL identifier.
  static Pointer MakeCall(CallKind call, std::string_view function, std::vector<Pointer> operands);

  Kind kind = Kind::Constant;
  BinaryOperator op = BinaryOperator::Equal;
  CallKind call = CallKind::Function;
  std::string_view column;  // names a field list's column: static storage
  std::string function;
  Value value;
  std::vector<Value> values;
  std::vector<Pointer> operands;
};

}  // namespace SQLite
