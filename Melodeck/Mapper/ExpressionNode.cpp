/*
 * Builds the immutable nodes of a predicate tree. Each factory makes a fresh shared node, sets its
 * kind and only the fields that kind uses, and hands it back as a pointer to const so queries can
 * share it.
 */
#include "Melodeck/Mapper/ExpressionNode.h"

#include "Melodeck/Mapper/NotSupportedException.h"

namespace SQLite {

ExpressionNode::Pointer ExpressionNode::MakeColumn(std::string_view name) {
  auto node = std::make_shared<ExpressionNode>();
  node->kind = Kind::Column;
  node->column = name;
  return node;
}

ExpressionNode::Pointer ExpressionNode::MakeConstant(Value value) {
  auto node = std::make_shared<ExpressionNode>();
  node->kind = Kind::Constant;
  node->value = std::move(value);
  return node;
}

ExpressionNode::Pointer ExpressionNode::MakeCollection(std::vector<Value> values) {
  auto node = std::make_shared<ExpressionNode>();
  node->kind = Kind::Collection;
  node->values = std::move(values);
  return node;
}

ExpressionNode::Pointer ExpressionNode::MakeBinary(BinaryOperator op, Pointer left, Pointer right) {
  auto node = std::make_shared<ExpressionNode>();
  node->kind = Kind::Binary;
  node->op = op;
  node->operands = {std::move(left), std::move(right)};
  return node;
}

ExpressionNode::Pointer ExpressionNode::MakeCall(CallKind call, std::string_view function,
                                                 std::vector<Pointer> operands) {
  auto node = std::make_shared<ExpressionNode>();
  node->kind = Kind::Call;
  node->call = call;
  // A name is valid when it is non-empty, does not start with a digit and holds only ASCII
  // letters, digits and underscores.
  bool valid = !function.empty() && !(function[0] >= '0' && function[0] <= '9');
  for (char c : function) {
    valid = valid && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    // The name is copied in lower case whether or not it is valid, so "Upper" is stored as
    // "upper".
    node->function += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // Only Function calls are checked. Like and In pass fixed names and never throw, while a name
  // such as "1abc" or "max(x" throws here.
  if (call == CallKind::Function && !valid) {
    throw NotSupportedException("not an SQL function name: " + std::string(function));
  }
  node->operands = std::move(operands);
  return node;
}

}  // namespace SQLite
