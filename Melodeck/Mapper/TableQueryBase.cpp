/*
 * Turns a query's table, predicate, orderings, limit and offset into one SELECT with its
 * arguments; Count reuses the same builder with count(*) as the selection.
 */
#include "Melodeck/Mapper/TableQueryBase.h"

#include "Melodeck/Mapper/ExpressionTranslator.h"
#include "Melodeck/Mapper/Orm.h"
#include "Melodeck/Mapper/SQLiteConnection.h"

namespace SQLite {

void TableQueryBase::AddWhere(ExpressionNode::Pointer body) {
  // A second condition becomes the right side of an AND whose left side is the tree so far, so
  // Where(a).Where(b).Where(c) nests as ((a AND b) AND c).
  predicate_ = predicate_ ? ExpressionNode::MakeBinary(BinaryOperator::LogicalAnd, predicate_, std::move(body))
                          : std::move(body);
}

SQLiteCommand TableQueryBase::BuildCommand(std::string_view selection) const {
  std::vector<Value> arguments;
  std::string sql = "SELECT " + std::string(selection) + " FROM " + Orm::Quote(table_->TableName());
  if (predicate_) sql += " WHERE " + ExpressionTranslator::Translate(predicate_.get(), arguments).Text;
  if (!orderings_.empty()) {
    sql += " ORDER BY ";
    for (std::size_t i = 0; i < orderings_.size(); ++i) {
      if (i > 0) sql += ", ";
      sql += Orm::Quote(orderings_[i].ColumnName);
      if (!orderings_[i].Ascending) sql += " DESC";
    }
  }
  if (limit_) sql += " LIMIT " + std::to_string(*limit_);
  if (offset_) {
    // SQLite accepts OFFSET only after a LIMIT, and a negative limit means no upper bound, so
    // Skip(5) alone gives LIMIT -1 OFFSET 5.
    if (!limit_) sql += " LIMIT -1 ";
    sql += " OFFSET " + std::to_string(*offset_);
  }
  return connection_->CreateCommand(std::move(sql), std::move(arguments));
}

int TableQueryBase::Count() const { return BuildCommand("count(*)").ExecuteScalar<std::int32_t>(); }

}  // namespace SQLite
