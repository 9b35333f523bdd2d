/*
 * Compares a rendered picture with a stored PNG pixel by pixel or, when MELODECK_UPDATE_REFERENCES
 * begins with '1', writes the picture as the new reference instead. The comparison fails early
 * when no picture was rendered, when the reference cannot be loaded or when the sizes differ.
 * Otherwise it counts the pixels that are out of tolerance, and on any mismatch it saves this
 * run's picture in the temporary folder so it can be inspected.
 */
#include "tests/support/ReferenceImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/CoreGraphics/CGImageSource.h"

namespace MelodeckTest {

::testing::AssertionResult MatchesReferenceImage(const CoreGraphics::CGImagePtr& actual,
                                                 const std::filesystem::path& reference) {
  if (!actual) return ::testing::AssertionFailure() << "nothing was rendered";
  const char* update = std::getenv("MELODECK_UPDATE_REFERENCES");
  // Only the first character is read, so "1" and "10" both update the reference, while "0" or an
  // unset variable compares.
  if (update && *update == '1') {
    std::filesystem::create_directories(reference.parent_path());
    if (!actual->WritePng(reference)) return ::testing::AssertionFailure() << "cannot write " << reference;
    return ::testing::AssertionSuccess() << "reference written to " << reference;
  }
  const auto expected = CoreGraphics::CGImageSource::CreateImageFromFile(reference);
  if (!expected) return ::testing::AssertionFailure() << "no reference picture at " << reference;
  if (expected->Width() != actual->Width() || expected->Height() != actual->Height()) {
    return ::testing::AssertionFailure() << "the picture is " << actual->Width() << " x " << actual->Height()
                                         << ", the reference " << expected->Width() << " x " << expected->Height();
  }
  int differing = 0;
  for (int y = 0; y < actual->Height(); ++y) {
    for (int x = 0; x < actual->Width(); ++x) {
      const auto a = actual->PixelAt(x, y), e = expected->PixelAt(x, y);
      // The worst of the four channels decides. A pixel whose red differs by more than
      // kReferenceTolerance counts once, however closely its other channels match.
      const double worst = std::max({std::abs(a.Red - e.Red), std::abs(a.Green - e.Green), std::abs(a.Blue - e.Blue),
                                     std::abs(a.Alpha - e.Alpha)});
      differing += worst > kReferenceTolerance;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  const auto saved = std::filesystem::temp_directory_path() / ("actual-" + reference.filename().string());
  actual->WritePng(saved);
  return ::testing::AssertionFailure() << differing << " pixels differ from " << reference
                                       << "; this run's picture is " << saved;
}

}  // namespace MelodeckTest
