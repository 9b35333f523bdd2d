#pragma once
// Stands in for the platform's device description: system name and version
// ("major.minor.patch", settable, for code that checks the major version),
// the interface idiom and the physical orientation, which tests and the
// window backend set and observers hear about.
//
// Threads: the system version may be read and set from any thread (it is
// guarded by the device's lock); everything else is for the main thread.

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace UIKit {

enum class UIDeviceOrientation {
  Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, FaceUp = 5, FaceDown = 6
};
enum class UIUserInterfaceIdiom { Phone = 0, Pad = 1 };

class UIDevice {
 public:
  static UIDevice& CurrentDevice() noexcept;
  UIDevice(const UIDevice&) = delete;
  UIDevice& operator=(const UIDevice&) = delete;

  // The version this platform reports.
  static constexpr const char* DefaultSystemVersion = "5.1.1";

  const std::string& SystemName() const noexcept { return systemName_; }
  std::string SystemVersion() const;
  void SetSystemVersion(std::string version);
  const std::string& Model() const noexcept { return model_; }
  const std::string& Name() const noexcept { return name_; }
  UIUserInterfaceIdiom UserInterfaceIdiom() const noexcept { return idiom_; }
  void SetUserInterfaceIdiom(UIUserInterfaceIdiom idiom) noexcept { idiom_ = idiom; }

  // Whether the device runs several applications at once; true unless a
  // test sets otherwise.
  bool IsMultitaskingSupported() const noexcept { return multitaskingSupported_; }
  void SetMultitaskingSupported(bool supported) noexcept { multitaskingSupported_ = supported; }

  UIDeviceOrientation Orientation() const noexcept { return orientation_; }
  // Stores the orientation and, when it changed, tells every observer.
  void SetOrientation(UIDeviceOrientation orientation);
  // Returns a token for RemoveOrientationObserver.
  int AddOrientationObserver(std::function<void(UIDeviceOrientation)> observer);
  void RemoveOrientationObserver(int token);

 private:
  UIDevice() = default;

  std::string systemName_ = "iPhone OS";
  mutable std::mutex versionMutex_;
  std::string systemVersion_ = DefaultSystemVersion;  // guarded by versionMutex_
  std::string model_ = "iPhone";
  std::string name_ = "Melodeck";
  UIUserInterfaceIdiom idiom_ = UIUserInterfaceIdiom::Phone;
  bool multitaskingSupported_ = true;
  UIDeviceOrientation orientation_ = UIDeviceOrientation::Portrait;
  std::map<int, std::function<void(UIDeviceOrientation)>> observers_;
  int nextToken_ = 1;
};

}  // namespace UIKit
