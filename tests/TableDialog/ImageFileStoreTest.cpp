/*
 * Checks the image cache's pure helpers and its file reader against real files in a temporary app
 * root. Md5Hex is checked against known digests, and CacheFile is checked to join the folder with
 * the key's digest. ReadImage is checked to return a picture only for a complete image in a
 * regular file (reached directly or through a symbolic link) that is no larger than kMaxBytes.
 * LocalPathOfFileAddress is checked over a table of file addresses that either map to a local path
 * or are rejected.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "TableDialog/FileAddress.h"
#include "TableDialog/ImageFileStore.h"
#include "TableDialog/Md5Hex.h"
#include "tests/support/TempAppRoot.h"

namespace TableDialog {
namespace {

// A 6 x 4 picture encoded as PNG bytes; the width of 6 is what the read-back check expects.
std::vector<std::uint8_t> SmallPng() {
  CoreGraphics::CGBitmapContext context(6, 4);
  return context.CreateImage()->EncodePng();
}

// The stream is a temporary, so it is closed and flushed at the end of this statement, before any
// test reads the file back.
void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

TEST(Md5Hex, KnownDigestsInLowerCaseHex) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  // This only checks that the same non-ASCII input gives the same digest on both calls.
  EXPECT_EQ(Md5Hex("http://127.0.0.1:8642/art/\xc3\xa9=s640-c"), Md5Hex("http://127.0.0.1:8642/art/\xc3\xa9=s640-c"));
}

TEST(ImageFileStore, TheCacheFileIsTheFolderAndTheDigest) {
  const auto file = ImageFileStore::CacheFile("/cache/art", "abc");
  // The last component is Md5Hex("abc"), the digest checked above, placed directly under the
  // folder.
  EXPECT_EQ(file, std::filesystem::path("/cache/art/900150983cd24fb0d6963f7d28e17f72"));
  // A trailing slash on the folder must give the same path.
  EXPECT_EQ(ImageFileStore::CacheFile("/cache/art/", "abc"), file);
}

TEST(ImageFileStore, ReadsOnlyRegularImageFilesWithinTheCap) {
  MelodeckTest::TempAppRoot root;
  const auto png = SmallPng();
  const auto good = root.Path() / "good";
  WriteFile(good, png);
  const auto image = ImageFileStore::ReadImage(good);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->CGImage()->Width(), 6);

  const auto truncated = root.Path() / "truncated";
  // Only the first half of a valid PNG, so the header looks right but decoding must fail.
  WriteFile(truncated, std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)));
  const auto text = root.Path() / "text";
  WriteFile(text, {'h', 'e', 'l', 'l', 'o'});
  const auto oversized = root.Path() / "oversized";
  {
    std::vector<std::uint8_t> big = png;
    big.resize(ImageFileStore::kMaxBytes + 1);  // a valid picture followed by padding past the cap
    WriteFile(oversized, big);
  }
  const auto fifo = root.Path() / "fifo";
  // A named pipe exists as a path but is not a regular file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto link = root.Path() / "link";
  std::filesystem::create_symlink(good, link);

  EXPECT_FALSE(ImageFileStore::ReadImage(root.Path() / "missing"));
  EXPECT_FALSE(ImageFileStore::ReadImage(truncated));
  EXPECT_FALSE(ImageFileStore::ReadImage(text));
  EXPECT_FALSE(ImageFileStore::ReadImage(oversized));
  EXPECT_FALSE(ImageFileStore::ReadImage(fifo));  // would block a plain read
  // The root itself is a directory, which must also be refused.
  EXPECT_FALSE(ImageFileStore::ReadImage(root.Path()));
  EXPECT_TRUE(ImageFileStore::ReadImage(link));  // a link to a regular file is read
}

TEST(FileAddress, LocalPathsOfFileAddresses) {
  struct Case {
    const char* address;
    const char* path;  // nullptr: not a local file address
  };
  const Case cases[] = {
      {"file:///tmp/a.png", "/tmp/a.png"},
      {"FILE:///tmp/a.png", "/tmp/a.png"},
      {"file://localhost/tmp/a.png", "/tmp/a.png"},
      {"file:/tmp/a%20b.png", "/tmp/a b.png"},
      {"file:///tmp/a.png?x=1#y", "/tmp/a.png"},
      {"file://other/tmp/a.png", nullptr},
      {"file://localhostx/tmp/a.png", nullptr},
      {"file:tmp/a.png", nullptr},
      {"file:///tmp/a%00.png", nullptr},
      {"file:///tmp/a%2", nullptr},
      {"file:///tmp/a%zz", nullptr},
      {"http://127.0.0.1/a.png", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const auto path = LocalPathOfFileAddress(c.address);
    if (c.path) {
      ASSERT_TRUE(path);
      EXPECT_EQ(*path, std::filesystem::path(c.path));
    } else {
      EXPECT_FALSE(path);
    }
  }
}

}  // namespace
}  // namespace TableDialog
