#pragma once
// An image loader for one kind of listener: ImageLoaderCore with the
// listener's type put back. `Listener` has UpdatedImage(const std::string&
// address), called on the main thread when the image for that address is
// ready (it then asks again). See ImageLoaderCore for the contract.

#include <memory>
#include <string>

#include "TableDialog/ImageLoaderCore.h"

namespace TableDialog {

template <typename Listener>
class ImageLoader {
 public:
  explicit ImageLoader(ImageLoaderOptions options)
      : core_(std::move(options), [](const std::shared_ptr<void>& listener, const std::string& address) {
          static_cast<Listener*>(listener.get())->UpdatedImage(address);
        }) {}

  // Main thread. The listener is held weakly while the address is pending.
  UIKit::UIImagePtr RequestImage(const std::string& address, const std::shared_ptr<Listener>& listener) {
    return core_.RequestImage(address, std::weak_ptr<Listener>(listener));
  }
  void PurgeCache() { core_.PurgeCache(); }
  // Any thread; see ImageLoaderCore::AbortDownloads.
  void AbortDownloads() { core_.AbortDownloads(); }
  std::size_t RunningDownloads() const { return core_.RunningDownloads(); }

 private:
  ImageLoaderCore core_;
};

}  // namespace TableDialog
