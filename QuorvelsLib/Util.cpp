/*
 * Keeps a lock-guarded count of network-activity users next to the application's indicator calls,
 * and reads a named property of an AnyValue through its type description. ReadProperty serves both
 * readers and turns an empty object or an unknown name into monostate. GetPropertyText flattens
 * the result to text, while GetPropertyValues keeps the values.
 */
#include "QuorvelsLib/Util.h"

#include <mutex>

#include "Platform/UIKit/UIApplication.h"

namespace QuorvelsLib {

namespace {

std::mutex activityLock;
// Never goes below zero, because turning off at zero returns early.
int activityCount = 0;  // guarded by activityLock

// The property's value, or none for a missing property or an empty object.
Foundation::PropertyValue ReadProperty(const Foundation::AnyValue& object, std::string_view name) {
  if (object.Empty()) return std::monostate{};
  const Foundation::PropertyDescription* property = object.Type()->FindProperty(name);
  if (!property) return std::monostate{};
  return property->Get(object.Address());
}

}  // namespace

void Util::TurnOnNetworkActivity() {
  std::lock_guard hold(activityLock);
  ++activityCount;
  // The application call is made under the lock, so the count and the application's begin and end
  // calls stay in step across threads.
  UIKit::UIApplication::SharedApplication().BeginNetworkActivity();
}

void Util::TurnOffNetworkActivity() {
  std::lock_guard hold(activityLock);
  if (activityCount == 0) return;
  --activityCount;
  UIKit::UIApplication::SharedApplication().EndNetworkActivity();
}

int Util::ActivityCount() {
  std::lock_guard hold(activityLock);
  return activityCount;
}

std::string Util::GetPropertyText(const Foundation::AnyValue& object, std::string_view name) {
  Foundation::PropertyValue value = ReadProperty(object, name);
  // A single value gives its own Text().
  if (const auto* one = std::get_if<Foundation::AnyValue>(&value)) return one->Text();
  std::string text;
  if (const auto* list = std::get_if<std::vector<Foundation::AnyValue>>(&value)) {
    // Elements "a", "b" and "c" give "a, b, c". An empty list, or any other kind of value, gives
    // an empty string.
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i > 0) text += ", ";
      text += (*list)[i].Text();
    }
  }
  return text;
}

std::vector<Foundation::AnyValue> Util::GetPropertyValues(const Foundation::AnyValue& object,
                                                          std::string_view name) {
  Foundation::PropertyValue value = ReadProperty(object, name);
  // The list is moved out of the local variant rather than copied.
  if (auto* list = std::get_if<std::vector<Foundation::AnyValue>>(&value)) return std::move(*list);
  if (auto* one = std::get_if<Foundation::AnyValue>(&value)) return {std::move(*one)};
  // A missing property gives one empty entry rather than no entries. A list property that is empty
  // still gives an empty vector.
  return {Foundation::AnyValue()};
}

}  // namespace QuorvelsLib
