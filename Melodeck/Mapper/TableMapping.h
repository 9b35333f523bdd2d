#pragma once
// The description of one record type as a table: its name, its columns in
// member order, the primary key and the auto-increment key, and the insert
// statements prepared for it.
//
// A mapping is made once per record type per connection (SQLiteConnection::
// GetMapping) and its columns never change after that. It is used only under
// the connection's lock; its insert commands belong to that connection.

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "Melodeck/Mapper/FieldList.h"
#include "Melodeck/Mapper/Value.h"

namespace SQLite {

class PreparedSqlLiteInsertCommand;
class SQLiteConnection;

class TableMapping {
 public:
  // One column: what its declaration says and how to move its value between
  // a record (passed untyped; always of the mapping's type) and SQLite.
  class Column {
   public:
    virtual ~Column() = default;

    const std::string& Name() const noexcept { return name_; }
    // The member's value type with an optional or atomic wrapper removed.
    std::type_index ColumnType() const noexcept { return columnType_; }
    SqlType DeclaredType() const noexcept { return declaredType_; }
    const std::string& Collation() const noexcept { return collation_; }
    bool IsAutoIncrement() const noexcept { return isAutoIncrement_; }
    bool IsPrimaryKey() const noexcept { return isPrimaryKey_; }
    bool IsIndexed() const noexcept { return isIndexed_; }
    bool IsNullable() const noexcept { return !isPrimaryKey_; }
    int MaxLength() const noexcept { return maxLength_; }

    // What a column keeps across the rows of one read (see NewReadState).
    class ReadState {
     public:
      virtual ~ReadState() = default;
    };

    virtual Value GetValue(const void* record) const = 0;
    virtual void SetValue(void* record, const Value& value) const = 0;
    // Binds the record's value to parameter `index` (1-based).
    virtual void Bind(sqlite3_stmt* statement, int index, const void* record) const = 0;
    // The state one read of many rows keeps for this column, or null when
    // it needs none; one per column per read, on the reading thread.
    virtual std::unique_ptr<ReadState> NewReadState() const = 0;
    // Stores result column `index` of the current row into the record;
    // `state` is what NewReadState gave for this read.
    virtual void Read(sqlite3_stmt* statement, int index, void* record, ReadState* state) const = 0;
    // Stores a generated row id; false (record unchanged) when it does not fit.
    virtual bool SetRowId(void* record, std::int64_t rowId) const = 0;

   protected:
    Column(std::string_view name, std::type_index columnType, SqlType declaredType, std::string_view collation,
           bool isAutoIncrement, bool isPrimaryKey, bool isIndexed, int maxLength)
        : name_(name),
          columnType_(columnType),
          declaredType_(declaredType),
          collation_(collation),
          isAutoIncrement_(isAutoIncrement),
          isPrimaryKey_(isPrimaryKey),
          isIndexed_(isIndexed),
          maxLength_(maxLength) {}

   private:
    std::string name_;
    std::type_index columnType_;
    SqlType declaredType_;
    std::string collation_;
    bool isAutoIncrement_;
    bool isPrimaryKey_;
    bool isIndexed_;
    int maxLength_;
  };

  template <Record T>
  static std::unique_ptr<TableMapping> Create();

  ~TableMapping();
  TableMapping(const TableMapping&) = delete;
  TableMapping& operator=(const TableMapping&) = delete;

  std::type_index MappedType() const noexcept { return mappedType_; }
  const std::string& TableName() const noexcept { return tableName_; }
  std::span<const Column* const> Columns() const noexcept { return columns_; }
  // The columns an insert writes: all but the auto-increment ones, in order.
  std::span<const Column* const> InsertColumns() const noexcept { return insertColumns_; }
  const Column* PrimaryKey() const noexcept { return primaryKey_; }
  const Column* AutoIncrementKey() const noexcept { return autoIncrementKey_; }
  bool HasAutoIncrementKey() const noexcept { return autoIncrementKey_ != nullptr; }
  // The first column named exactly `name` (case-sensitive), or null.
  const Column* FindColumn(std::string_view name) const noexcept;

  // The prepared insert for `extraClause` ("" or e.g. "OR REPLACE"), made on
  // first use and kept until ReleaseStatements().
  PreparedSqlLiteInsertCommand& InsertCommand(SQLiteConnection& connection, std::string_view extraClause);
  // The text of the insert statement for `extraClause`.
  std::string InsertText(std::string_view extraClause) const;
  // Finalizes every statement this mapping keeps (before the database closes).
  void ReleaseStatements() noexcept;

 private:
  template <typename T, typename M>
  class PropColumn;

  TableMapping(std::type_index mappedType, std::string_view tableName, std::vector<std::unique_ptr<Column>> columns);

  std::type_index mappedType_;
  std::string tableName_;
  std::vector<std::unique_ptr<Column>> ownedColumns_;
  std::vector<const Column*> columns_;
  std::vector<const Column*> insertColumns_;
  const Column* primaryKey_ = nullptr;
  const Column* autoIncrementKey_ = nullptr;
  std::map<std::string, std::unique_ptr<PreparedSqlLiteInsertCommand>, std::less<>> insertCommands_;
};

// The column of member M of record T.
template <typename T, typename M>
class TableMapping::PropColumn final : public TableMapping::Column {
  using Traits = ColumnTraits<M>;

 public:
  template <typename F>
  explicit PropColumn(const F& field)
      : Column(field.name, typeid(typename Traits::Unwrapped), Traits::Type, field.Collation(), F::IsAutoIncrement,
               F::IsPrimaryKey, F::IsIndexed, field.MaxLength()),
        member_(field.member) {}

  Value GetValue(const void* record) const override { return Traits::ToValue(Of(record)); }
  void SetValue(void* record, const Value& value) const override { Traits::FromValue(value, Of(record)); }
  void Bind(sqlite3_stmt* statement, int index, const void* record) const override {
    Traits::Bind(statement, index, Of(record));
  }
  std::unique_ptr<ReadState> NewReadState() const override {
    if constexpr (ReadsWithState<M>) {
      return std::make_unique<State>();
    } else {
      return nullptr;
    }
  }
  void Read(sqlite3_stmt* statement, int index, void* record, ReadState* state) const override {
    if constexpr (!Traits::ReadsNullAsClear) {
      if (sqlite3_column_type(statement, index) == SQLITE_NULL) {
        Traits::Clear(Of(record));
        return;
      }
    }
    if constexpr (ReadsWithState<M>) {
      Traits::Read(statement, index, Of(record), static_cast<State*>(state)->Kept);
    } else {
      (void)state;
      Traits::Read(statement, index, Of(record));
    }
  }
  bool SetRowId(void* record, std::int64_t rowId) const override {
    if constexpr (Traits::CanAutoIncrement) {
      return Traits::SetRowId(Of(record), rowId);
    } else {
      (void)record;
      (void)rowId;
      return false;
    }
  }

 private:
  struct State;

  const M& Of(const void* record) const noexcept { return static_cast<const T*>(record)->*member_; }
  M& Of(void* record) const noexcept { return static_cast<T*>(record)->*member_; }

  M T::*member_;
};

template <typename T, typename M>
struct TableMapping::PropColumn<T, M>::State final : TableMapping::Column::ReadState {
  typename ColumnTraits<M>::ReadState Kept;
};

template <Record T>
std::unique_ptr<TableMapping> TableMapping::Create() {
  std::vector<std::unique_ptr<Column>> columns;
  std::apply(
      [&](const auto&... field) {
        auto add = [&](const auto& f) {
          using F = std::remove_cvref_t<decltype(f)>;
          if constexpr (!F::IsIgnored) {
            columns.push_back(std::make_unique<PropColumn<T, typename F::Member>>(f));
          }
        };
        (add(field), ...);
      },
      T::SQLiteColumns());
  return std::unique_ptr<TableMapping>(new TableMapping(typeid(T), T::SQLiteTableName, std::move(columns)));
}

}  // namespace SQLite
