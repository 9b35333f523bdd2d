/*
 * Tests CookieFile both as a text format and as a file on disk. Format and Parse must round-trip
 * cookies through lines of seven tab-separated fields. Parse refuses a whole text over any one bad
 * line and keeps cookie values out of its errors. Save and Load write and read a private file and
 * leave nothing else behind, and PathFor turns an account into a file name inside its folder.
 * ReadText and WriteText move raw bytes, so the checks see exactly what is on disk.
 */
#include "Platform/Net/CookieFile.h"

#include <gtest/gtest.h>

#include "tests/Platform/Net/CookiePrinter.h"
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "tests/support/TempAppRoot.h"

namespace Net {
namespace {

// Covers a secure, HttpOnly subdomain session cookie (expiry 0), a value holding a space and '=',
// an empty value and a numeric host, so each flag is met both set and unset.
std::vector<Cookie> SampleCookies() {
  return {
      Cookie{"sid", "s3cr3t", "service.test", true, "/", true, true, 0},  // a session cookie
      Cookie{"pref", "a=b c", "www.service.test", false, "/library", false, false, 4102444800},
      Cookie{"empty", "", "127.0.0.1", false, "/", false, false, 2000000000},
  };
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(CookieFile, FormatParseRoundTrip) {
  const auto cookies = SampleCookies();
  const std::string text = CookieFile::Format(cookies);
  // An HttpOnly cookie is written behind a "#HttpOnly_" prefix, and a subdomain cookie gets a
  // leading dot on its domain; Parse must take both off again for the equality two checks below to
  // hold.
  EXPECT_NE(text.find("#HttpOnly_.service.test\tTRUE\t/\tTRUE\t0\tsid\ts3cr3t\n"), std::string::npos) << text;
  EXPECT_NE(text.find("www.service.test\tFALSE\t/library\tFALSE\t4102444800\tpref\ta=b c\n"), std::string::npos);
  EXPECT_EQ(CookieFile::Parse(text), cookies);
  EXPECT_TRUE(CookieFile::Parse("").empty());
  EXPECT_TRUE(CookieFile::Parse("# only a comment\n\n   \n").empty());
  // CRLF line ends and upper/lower case flags are read too.
  const auto crlf = CookieFile::Parse("Host.Test\ttrue\t/\tFalse\t0\tn\tv\r\n");
  ASSERT_EQ(crlf.size(), 1u);
  // "Host.Test" comes back lower-cased and "true" reads as set, so flag words are matched in any
  // case.
  EXPECT_EQ(crlf[0].Domain, "host.test");
  EXPECT_TRUE(crlf[0].IncludeSubdomains);
}

TEST(CookieFile, GarbageIsRefusedWhole) {
  // Each bad line is sent between two copies of this line, so a throw shows that one bad line
  // refuses the whole text.
  const std::string good = "host\tFALSE\t/\tFALSE\t0\tname\tvalue\n";
  // Fields are domain, subdomain flag, path, secure flag, expiry, name and value, and each case
  // breaks one of them. The NUL case needs its explicit length of 30, which ends the line at
  // "va\0l" with the NUL kept; a plain C string would stop at the NUL.
  const std::string bad[] = {
      "garbage",
      "host\tFALSE\t/\tFALSE\t0\tname",                  // six fields
      "host\tFALSE\t/\tFALSE\t0\tname\tvalue\textra",    // eight fields
      "host\tMAYBE\t/\tFALSE\t0\tname\tvalue",
      "host\tFALSE\t/\tyes\t0\tname\tvalue",
      "host\tFALSE\t/\tFALSE\t-1\tname\tvalue",
      "host\tFALSE\t/\tFALSE\t12x\tname\tvalue",
      "host\tFALSE\t/\tFALSE\t99999999999999999999\tname\tvalue",
      "host\tFALSE\trelative\tFALSE\t0\tname\tvalue",
      "\tFALSE\t/\tFALSE\t0\tname\tvalue",
      "host\tFALSE\t/\tFALSE\t0\t\tvalue",
      "host\tFALSE\t/\tFALSE\t0\tna;me\tvalue",
      "host\tFALSE\t/\tFALSE\t0\tname\tval;ue",
      std::string("host\tFALSE\t/\tFALSE\t0\tname\tva\0lue", 30),
      "host\tFALSE\t/\tFALSE\t0\tname\t" + std::string(kMaxCookieBytes, 'v'),
      "#HttpOnly_",
      std::string("\x89PNG\r\n\x1a\n", 8),
  };
  for (const auto& line : bad) {
    EXPECT_THROW(CookieFile::Parse(good + line + "\n" + good), CookieFileError) << line;
  }
}

TEST(CookieFile, ErrorMessagesNeverShowCookieValues) {
  try {
    // The expiry is the broken field; the value is the text the error must not carry.
    CookieFile::Parse("host\tFALSE\t/\tFALSE\tnot-a-number\tsession\ttopsecretvalue\n");
    FAIL() << "no error";
  } catch (const CookieFileError& error) {
    EXPECT_EQ(std::string(error.what()).find("topsecretvalue"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("line 1"), std::string::npos);
  }
}

TEST(CookieFile, SaveIsPrivateAtomicAndLoadsBack) {
  MelodeckTest::TempAppRoot root;
  const auto path = root.Path() / "cookies_test";
  // A longer file first, so a shorter rewrite would show stale bytes if the
  // file were written in place.
  std::vector<Cookie> many = SampleCookies();
  // Twenty more cookies make a 23-line file, much longer than the three-cookie save that follows.
  for (int i = 0; i < 20; ++i) many.push_back(Cookie{"c" + std::to_string(i), "v", "host", false, "/", false, false, 0});
  CookieFile::Save(path, many);
  CookieFile::Save(path, SampleCookies());

  EXPECT_EQ(CookieFile::Load(path), SampleCookies());
  // The bytes on disk must equal Format's output exactly; an in-place rewrite would leave the
  // longer file's tail.
  EXPECT_EQ(ReadText(path), CookieFile::Format(SampleCookies()));
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // Masking with 0777 drops the file-type bits, leaving owner read and write only.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // Nothing but the file itself is left in the folder.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root.Path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(CookieFile, UnwritableFolderFailsAndKeepsTheOldFile) {
  MelodeckTest::TempAppRoot root;
  // A regular file where the folder should be: no process can create in it.
  const auto notAFolder = root.Path() / "plain-file";
  WriteText(notAFolder, "x");
  // Save cannot create under a regular file or under a folder that does not exist; both fail as
  // std::system_error.
  EXPECT_THROW(CookieFile::Save(notAFolder / "cookies_a", SampleCookies()), std::system_error);
  EXPECT_THROW(CookieFile::Save(root.Path() / "missing" / "cookies_a", SampleCookies()), std::system_error);

  // A target that cannot be replaced (a folder of that name) leaves it and no
  // temporary file behind.
  const auto blocked = root.Path() / "cookies_blocked";
  std::filesystem::create_directory(blocked);
  std::filesystem::create_directory(blocked / "keep");
  EXPECT_THROW(CookieFile::Save(blocked, SampleCookies()), std::system_error);
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "keep"));
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root.Path())) {
    (void)entry;
    ++entries;
  }
  // The two entries are "plain-file" and "cookies_blocked": neither "missing" nor a temporary file
  // was made.
  EXPECT_EQ(entries, 2);
}

TEST(CookieFile, LoadRefusesBadFiles) {
  MelodeckTest::TempAppRoot root;
  // A file that does not exist is not an error; Load just gives no value.
  EXPECT_EQ(CookieFile::Load(root.Path() / "absent"), std::nullopt);
  EXPECT_THROW(CookieFile::Load(root.Path()), std::system_error);  // a folder
  const auto big = root.Path() / "big";
  // A single line of '#' is a comment Parse would accept, so only the size limit can refuse this
  // file.
  WriteText(big, std::string(CookieFile::kMaxFileBytes + 1, '#'));
  EXPECT_THROW(CookieFile::Load(big), CookieFileError);
  const auto garbage = root.Path() / "garbage";
  WriteText(garbage, "\x01\x02 binary serialized object \xff");
  EXPECT_THROW(CookieFile::Load(garbage), CookieFileError);
}

// Each account is percent-escaped after "cookies_", so '/' becomes %2F and "../../etc/passwd"
// stays one name. ".." needs no escape, since the prefix makes it an ordinary name. An embedded
// NUL, kept by the explicit length 8, becomes %00.
TEST(CookieFile, PathForKeepsEveryAccountInsideItsFolder) {
  const std::filesystem::path folder = "/data/documents";
  struct Case {
    std::string account;
    std::string fileName;
  };
  const Case cases[] = {
      {"alice@example.com", "cookies_alice%40example.com"},
      {"../../etc/passwd", "cookies_..%2F..%2Fetc%2Fpasswd"},
      {"..", "cookies_.."},
      {"", "cookies_"},
      {"Zoë Smith", "cookies_Zo%C3%AB%20Smith"},
      {std::string("nul\0byte", 8), "cookies_nul%00byte"},
  };
  for (const auto& c : cases) {
    const auto path = CookieFile::PathFor(folder, c.account);
    EXPECT_EQ(path, folder / c.fileName) << c.account;
    EXPECT_EQ(path.parent_path(), folder);
  }
  // Case is kept, so accounts differing only in case get different files.
  EXPECT_NE(CookieFile::PathFor(folder, "a"), CookieFile::PathFor(folder, "A"));
  // Too long for one file name, in characters or once escaped.
  EXPECT_THROW(CookieFile::PathFor(folder, std::string(40000, 'a')), std::invalid_argument);
  std::string accents;
  for (int i = 0; i < 50; ++i) accents += "é";
  // Fifty "é" are only 100 bytes, but each escapes to the six characters "%C3%A9", making 300 plus
  // the prefix, which is refused.
  EXPECT_THROW(CookieFile::PathFor(folder, accents), std::invalid_argument);
}

}  // namespace
}  // namespace Net
