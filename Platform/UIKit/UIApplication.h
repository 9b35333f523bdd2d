#pragma once
// Stands in for the platform's application object: the process-wide
// application and its status-bar network-activity indicator.
//
// Threads: the indicator may be set and read from any thread.

#include <atomic>

namespace UIKit {

class UIApplication {
 public:
  // The one application of the process.
  static UIApplication& SharedApplication() noexcept;

  UIApplication(const UIApplication&) = delete;
  UIApplication& operator=(const UIApplication&) = delete;

  bool NetworkActivityIndicatorVisible() const noexcept { return networkActivityIndicatorVisible_.load(); }
  void SetNetworkActivityIndicatorVisible(bool visible) noexcept { networkActivityIndicatorVisible_.store(visible); }

 protected:
  UIApplication() = default;
  virtual ~UIApplication() = default;

 private:
  std::atomic<bool> networkActivityIndicatorVisible_{false};
};

}  // namespace UIKit
