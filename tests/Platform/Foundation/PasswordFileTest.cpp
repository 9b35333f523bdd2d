/*
 * Tests ReadPasswordFile. It returns a file's first line without its "\n" or "\r\n", keeps spaces
 * inside the line, and accepts lines up to kPasswordFileMaxLine bytes. Empty, overlong, missing
 * and endless inputs throw std::runtime_error. The fixture writes each content into a folder of
 * its own and removes the folder after each test.
 */
#include "Platform/Foundation/PasswordFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using Foundation::kPasswordFileMaxLine;
using Foundation::ReadPasswordFile;

class PasswordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at the same time from sharing
    // a folder.
    folder_ = std::filesystem::temp_directory_path() / ("melodeck-password-file-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path Write(const std::string& content) {
    const auto path = folder_ / "password";
    // Binary mode writes "\r\n" byte for byte, and trunc replaces the previous case's content. The
    // temporary stream closes at the end of the statement, so the file is complete before the path
    // is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path;
  }

  std::filesystem::path folder_;
};

TEST_F(PasswordFileTest, ReadsTheFirstLineWithoutItsLineEnd) {
  // A line of exactly the limit is accepted with and without a line end, so the line end does not
  // count toward the limit.
  const std::string longest(kPasswordFileMaxLine, 'p');
  const struct {
    std::string content;
    std::string password;
  } cases[] = {
      {"secret", "secret"},           {"secret\n", "secret"},
      {"secret\r\n", "secret"},       {"secret\nsecond line\n", "secret"},
      {" spaced out \n", " spaced out "}, {longest + "\r\n", longest},
      {longest, longest},
  };
  // Only the first 20 bytes are shown on failure, which keeps the cases with long lines readable.
  for (const auto& c : cases) EXPECT_EQ(ReadPasswordFile(Write(c.content)), c.password) << c.content.substr(0, 20);
}

// Each refusal names the file and never shows what the file holds.
TEST_F(PasswordFileTest, RefusesAMissingFileAnEmptyLineAndAnOverlongOne) {
  // The overlong line is all 'q', so finding "qqqq" in a message would mean the file's content
  // leaked into it. The first three contents have an empty first line.
  const std::string overlong(kPasswordFileMaxLine + 1, 'q');
  for (const std::string& content : {std::string(), std::string("\n"), std::string("\r\n"), overlong, overlong + "\n"}) {
    const auto path = Write(content);
    try {
      ReadPasswordFile(path);
      ADD_FAILURE() << "accepted a file of " << content.size() << " bytes";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(path.string()), std::string::npos) << message;
      EXPECT_EQ(message.find("qqqq"), std::string::npos) << message;
    }
  }
  EXPECT_THROW(ReadPasswordFile(folder_ / "absent"), std::runtime_error);
}

// A device without line ends is refused after the limit, not read for ever.
TEST_F(PasswordFileTest, ADeviceWithoutLineEndsIsRefusedAtTheLimit) {
  // /dev/zero gives endless NUL bytes and never a line end, so only the length limit ends the
  // read.
  EXPECT_THROW(ReadPasswordFile("/dev/zero"), std::runtime_error);
}

}  // namespace
