#pragma once
// Writes a predicate tree as SQL: every column in double quotes, every value
// a "?" appended to the argument list in the order the marks appear, every
// comparison and call in parentheses. A comparison with a NULL value becomes
// IS ? / IS NOT ? (the NULL stays bound, to that last mark, whichever side
// it was written on); any other operator against NULL throws
// NotSupportedException.

#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Mapper/ExpressionNode.h"
#include "Melodeck/Mapper/Value.h"

namespace SQLite {

struct ExpressionTranslator {
  struct CompileResult {
    std::string Text;
    bool IsNullArgument = false;  // a lone "?" bound to NULL
  };

  static CompileResult Translate(const ExpressionNode* node, std::vector<Value>& arguments);
  static std::string_view OperatorText(BinaryOperator op) noexcept;
};

}  // namespace SQLite
