/*
 * Checks FileStream handles. OpenAppend makes a missing file with mode 0600 and starts at the end.
 * A reader sees another handle's writes at once. A read-only handle refuses Write, and Dispose may
 * be called twice, after which Read throws.
 */
#include "Platform/Foundation/FileStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <system_error>

#include "tests/support/TempAppRoot.h"

namespace Foundation {
namespace {

std::span<const std::byte> Bytes(std::string_view text) { return std::as_bytes(std::span(text)); }

TEST(FileStream, AppendKeepsWhatIsThereAndAnotherHandleSeesWritesAtOnce) {
  MelodeckTest::TempAppRoot root;
  const auto file = root.Path() / "song.mp3";
  {
    FileStream first = FileStream::OpenAppend(file);
    first.Write(Bytes("abc"));
  }
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  FileStream writer = FileStream::OpenAppend(file);
  EXPECT_EQ(writer.Position(), 3);
  FileStream reader = FileStream::OpenRead(file);
  writer.Write(Bytes("defg"));
  // A length of 7 right after the Write shows that the writer holds nothing back that the reader
  // cannot see.
  EXPECT_EQ(reader.Length(), 7);
  std::array<std::byte, 16> buffer{};
  ASSERT_EQ(reader.Read(buffer), 7u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 7), "abcdefg");
  EXPECT_EQ(reader.Read(buffer), 0u);
  // Seek returns the new position: 7 minus 2 is 5, which leaves two bytes to read.
  EXPECT_EQ(reader.Seek(-2, SeekOrigin::End), 5);
  EXPECT_EQ(reader.Read(buffer), 2u);
}

TEST(FileStream, ErrorsNameTheProblem) {
  MelodeckTest::TempAppRoot root;
  EXPECT_THROW(FileStream::OpenRead(root.Path() / "missing.mp3"), std::system_error);
  EXPECT_THROW(FileStream::OpenAppend(root.Path() / "no-such-folder" / "x.mp3"), std::system_error);

  // The writer exists only to make a.mp3 and ends with the lambda, while the returned reader lives
  // on.
  FileStream reader = [&] {
    FileStream writer = FileStream::OpenAppend(root.Path() / "a.mp3");
    return FileStream::OpenRead(root.Path() / "a.mp3");
  }();
  EXPECT_THROW(reader.Write(Bytes("x")), NotSupportedException);
  reader.Dispose();
  reader.Dispose();
  std::array<std::byte, 4> buffer{};
  EXPECT_THROW(reader.Read(buffer), ObjectDisposedException);
  EXPECT_FALSE(reader.CanRead());
}

}  // namespace
}  // namespace Foundation
