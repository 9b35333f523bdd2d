#pragma once
// A collection that reports its changes: handlers are called with the
// collection and a description of each change, after the change is made.

#include <functional>

#include "QuorvelsLib/NotifyCollectionChangedEventArgs.h"
#include "TableDialog/EventHandlers.h"

namespace QuorvelsLib {

class INotifyCollectionChanged;

using NotifyCollectionChangedEventHandler =
    std::function<void(const INotifyCollectionChanged& sender, const NotifyCollectionChangedEventArgs& change)>;

class INotifyCollectionChanged {
 public:
  virtual ~INotifyCollectionChanged() = default;
  // The token names the handler for its removal.
  virtual TableDialog::EventToken AddCollectionChanged(NotifyCollectionChangedEventHandler handler) = 0;
  virtual void RemoveCollectionChanged(TableDialog::EventToken token) = 0;
};

}  // namespace QuorvelsLib
