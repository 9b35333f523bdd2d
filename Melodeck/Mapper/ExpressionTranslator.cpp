/*
 * Turns a predicate tree into SQL text by recursion, appending each bound value to `arguments` in
 * the same order as its "?" appears in the text. Translate returns the text together with a flag
 * marking a lone NULL constant, and the Binary case reads that flag to rewrite the comparison as
 * IS ? / IS NOT ?.
 */
#include "Melodeck/Mapper/ExpressionTranslator.h"

#include <algorithm>

#include "Melodeck/Mapper/NotSupportedException.h"
#include "Melodeck/Mapper/Orm.h"

namespace SQLite {
namespace {

using CompileResult = ExpressionTranslator::CompileResult;

// `other` is the non-NULL side, and its text always comes first. An ordering or AND/OR against
// NULL, such as Col(x) > std::nullopt, throws.
CompileResult NullComparison(BinaryOperator op, const CompileResult& other) {
  if (op == BinaryOperator::Equal) return {"(" + other.Text + " IS ?)"};
  if (op == BinaryOperator::NotEqual) return {"(" + other.Text + " IS NOT ?)"};
  throw NotSupportedException("Cannot compare NULL with operator " +
                              std::string(ExpressionTranslator::OperatorText(op)));
}

}  // namespace

// & and && (and | and ||) give the same SQL.
std::string_view ExpressionTranslator::OperatorText(BinaryOperator op) noexcept {
  switch (op) {
    case BinaryOperator::Greater:
      return ">";
    case BinaryOperator::GreaterOrEqual:
      return ">=";
    case BinaryOperator::Less:
      return "<";
    case BinaryOperator::LessOrEqual:
      return "<=";
    case BinaryOperator::BitwiseAnd:
    case BinaryOperator::LogicalAnd:
      return "AND";
    case BinaryOperator::BitwiseOr:
    case BinaryOperator::LogicalOr:
      return "OR";
    case BinaryOperator::Equal:
      return "=";
    case BinaryOperator::NotEqual:
      return "!=";
  }
  return "?";
}

CompileResult ExpressionTranslator::Translate(const ExpressionNode* node, std::vector<Value>& arguments) {
  if (!node) throw NotSupportedException("Expression is NULL");
  switch (node->kind) {
    case ExpressionNode::Kind::Column:
      return {Orm::Quote(node->column)};
    case ExpressionNode::Kind::Constant:
      arguments.push_back(node->value);
      // The flag lets the enclosing Binary case spot a NULL constant.
      return {"?", node->value.IsNull()};
    case ExpressionNode::Kind::Collection: {
      // An empty list gives "()".
      std::string text = "(";
      for (std::size_t i = 0; i < node->values.size(); ++i) {
        if (i > 0) text += ',';
        text += '?';
        arguments.push_back(node->values[i]);
      }
      return {text + ")"};
    }
    case ExpressionNode::Kind::Binary: {
      // The index where the left side's arguments begin, used by the rotate below.
      const std::size_t leftAt = arguments.size();
      CompileResult left = Translate(node->operands.at(0).get(), arguments);
      CompileResult right = Translate(node->operands.at(1).get(), arguments);
      // IsNullArgument means the left side pushed exactly one value. For NULL == Call("lower",
      // Col(t), "a"), the arguments are [NULL, "a"] but the text is (lower("t",?) IS ?), so the
      // rotate turns them into ["a", NULL].
      if (left.IsNullArgument) {
        // The NULL's mark now comes after the right side's marks: so does its value.
        std::rotate(arguments.begin() + std::ptrdiff_t(leftAt), arguments.begin() + std::ptrdiff_t(leftAt) + 1,
                    arguments.end());
        return NullComparison(node->op, right);
      }
      // Here the NULL is already the last argument, so no reordering is needed.
      if (right.IsNullArgument) return NullComparison(node->op, left);
      return {"(" + left.Text + " " + std::string(OperatorText(node->op)) + " " + right.Text + ")"};
    }
    case ExpressionNode::Kind::Call: {
      // Operands are translated in the order their marks appear in the text.
      std::vector<CompileResult> parts;
      for (const auto& operand : node->operands) parts.push_back(Translate(operand.get(), arguments));
      // Like and In take infix form only with exactly two operands; with any other count they fall
      // through to function syntax under their stored name.
      if (node->call == ExpressionNode::CallKind::Like && parts.size() == 2) {
        return {"(" + parts[0].Text + " LIKE " + parts[1].Text + ")"};
      }
      if (node->call == ExpressionNode::CallKind::In && parts.size() == 2) {
        return {"(" + parts[0].Text + " IN " + parts[1].Text + ")"};
      }
      std::string text = node->function + "(";
      for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += ',';
        text += parts[i].Text;
      }
      return {text + ")"};
    }
  }
  // Reached only for a kind value outside the enumeration.
  throw NotSupportedException("Cannot translate expression node kind " + std::to_string(static_cast<int>(node->kind)));
}

}  // namespace SQLite
