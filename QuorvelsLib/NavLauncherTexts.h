#pragma once
// The launcher's texts, in one place.

namespace QuorvelsLib::NavLauncherTexts {

// Animation names of the zoom in and out.
inline constexpr const char* FadeInAnimation = "FadeInVw";
inline constexpr const char* FadeOutAnimation = "FadeOutTgt";
// Logged when an icon gives no target.
inline constexpr const char* NoTarget = "Launcher: the icon gave no target to open";

}  // namespace QuorvelsLib::NavLauncherTexts
