#pragma once
// Told by RemoteImageLoader, on the main thread, that the image for an
// address it asked for is ready; it usually answers by asking again.

#include <string>

namespace TableDialog {

class IImageUpdateListener {
 public:
  virtual ~IImageUpdateListener() = default;
  virtual void UpdatedImage(const std::string& address) = 0;
};

}  // namespace TableDialog
