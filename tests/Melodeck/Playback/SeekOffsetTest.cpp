// Where a seek lands: the player's own seek and the play queue's both ask
// SeekOffset, so its table is the rule for both.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/SeekOffset.h"
#include "Platform/Foundation/FileStream.h"
#include "tests/support/TempAppRoot.h"

namespace {

using Melodeck::CachedAudioStream;
using Melodeck::SeekOffset;

enum class Input { File, Downloading, LengthUnknown };

struct Case {
  const char* name;
  Input input;
  std::int64_t length;      // file size, or the announced length of a download
  std::int64_t downloaded;  // bytes a download has
  double fraction;
  std::optional<std::int64_t> offset;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Past 16 MiB a 32-bit float no longer holds every byte count: this one
// would round up to a byte past the end.
constexpr std::int64_t kBeyondFloat = 16'777'219;

TEST(SeekOffsetTest, LandsAtItsShareWithinWhatCanBeRead) {
  const Case cases[] = {
      {"half of a file", Input::File, 4000, 0, 0.5, 2000},
      {"the start", Input::File, 4000, 0, 0.0, 0},
      {"the end", Input::File, 4000, 0, 1.0, 4000},
      {"below 0 is the start", Input::File, 4000, 0, -0.25, 0},
      {"above 1 is the end", Input::File, 4000, 0, 1.5, 4000},
      {"NaN is the start", Input::File, 4000, 0, kNaN, 0},
      {"a long file's end exactly", Input::File, kBeyondFloat, 0, 1.0, kBeyondFloat},
      {"an empty file has nowhere to go", Input::File, 0, 0, 0.5, std::nullopt},
      {"half of a download within its bytes", Input::Downloading, 4000, 3000, 0.5, 2000},
      {"past a download's bytes stays within them", Input::Downloading, 4000, 3000, 0.9, 3000},
      {"a download's length not known yet", Input::LengthUnknown, 0, 3000, 0.5, std::nullopt},
  };
  const MelodeckTest::TempAppRoot root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = root.Path() / "song.mp3";
    std::filesystem::remove(file);
    if (c.input == Input::File) {
      { Foundation::FileStream::OpenAppend(file); }
      std::filesystem::resize_file(file, static_cast<std::uintmax_t>(c.length));
      Foundation::FileStream stream = Foundation::FileStream::OpenRead(file);
      EXPECT_EQ(SeekOffset(stream, c.fraction), c.offset);
      continue;
    }
    CachedAudioStream stream(file, "song");
    const std::vector<std::byte> bytes(static_cast<std::size_t>(c.downloaded), std::byte{'x'});
    stream.Push(bytes);
    if (c.input == Input::Downloading) stream.SetTotalLength(c.length);
    EXPECT_EQ(SeekOffset(stream, c.fraction), c.offset);
    EXPECT_EQ(stream.Position(), 0) << "the stream is not moved";
  }
}

}  // namespace
