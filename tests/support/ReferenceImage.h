#pragma once
// Screenshot comparison: a rendered picture against a stored reference
// picture (PNG, made by this code), within a small per-component tolerance.
// With MELODECK_UPDATE_REFERENCES=1 the picture is written as the new
// reference instead and the check passes with a note; commit the file.
//
//   EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kDir / "screen@2x.png"));

#include <filesystem>

#include <gtest/gtest.h>

#include "Platform/CoreGraphics/CGImage.h"

namespace MelodeckTest {

inline constexpr double kReferenceTolerance = 12.0 / 255;

// On a mismatch the message names the number of differing pixels and where
// this run's picture was saved.
::testing::AssertionResult MatchesReferenceImage(const CoreGraphics::CGImagePtr& actual,
                                                 const std::filesystem::path& reference);

}  // namespace MelodeckTest
