#include "Melodeck/Screens/Shared/IsSystemMajorVersion.h"

#include <string>
#include <string_view>

#include "Platform/UIKit/UIDevice.h"

namespace Melodeck {
namespace {

// The system major version on which lock-screen now-playing information is
// published.
constexpr std::string_view kNowPlayingSystemMajorVersion = "5";

}  // namespace

bool AppState::IsSystemMajorVersion() {
  const std::string version = UIKit::UIDevice::CurrentDevice().SystemVersion();
  return std::string_view(version).substr(0, version.find('.')) == kNowPlayingSystemMajorVersion;
}

}  // namespace Melodeck
