#pragma once
// Raised when an operation is called in a state that does not allow it
// (a transaction already open, no row where one is required).

#include <stdexcept>

namespace SQLite {

class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace SQLite
