#pragma once
// An object that reports changes of its properties by name, after the
// change is made.

#include <functional>
#include <string_view>

#include "TableDialog/EventHandlers.h"

namespace QuorvelsLib {

class INotifyPropertyChanged;

using PropertyChangedEventHandler = std::function<void(const INotifyPropertyChanged& sender, std::string_view name)>;

class INotifyPropertyChanged {
 public:
  virtual ~INotifyPropertyChanged() = default;
  // The token names the handler for its removal.
  virtual TableDialog::EventToken AddPropertyChanged(PropertyChangedEventHandler handler) = 0;
  virtual void RemovePropertyChanged(TableDialog::EventToken token) = 0;
};

}  // namespace QuorvelsLib
