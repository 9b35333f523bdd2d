#pragma once
// Raised for what the mapper cannot do: a type it cannot store, a record
// without the primary key an operation needs, a query it cannot translate.
// Nothing has been sent to SQLite when this is thrown.

#include <stdexcept>

namespace SQLite {

class NotSupportedException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace SQLite
