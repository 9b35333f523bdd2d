// The service's readers of outside input: forms, ranges, continuation tokens,
// fault switches and library descriptions; and its JSON strings, which carry
// such input back out.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/music-service/ByteRange.h"
#include "tools/music-service/ContinuationToken.h"
#include "tools/music-service/CookieHeader.h"
#include "tools/music-service/FaultBook.h"
#include "tools/music-service/FaultSpec.h"
#include "tools/music-service/FormCodec.h"
#include "tools/music-service/JsonWriter.h"
#include "tools/music-service/LibraryFile.h"
#include "tools/music-service/RequestLog.h"
#include "tools/music-service/ServiceOptions.h"
#include "tools/music-service/SongFilePool.h"

namespace LocalService {
namespace {

// The log keeps what fits in its byte budget, newest first: large form
// bodies push the oldest requests out.
TEST(MusicServiceRequestLog, KeepsTheNewestThatFitItsBytes) {
  // Three requests, each with a 406-byte body ("value=" plus 400 x); only two stay, and the one
  // dropped is the oldest.
  RequestLog log(100, 1000);
  const std::string body = "value=" + std::string(400, 'x');
  for (int i = 0; i < 3; ++i) {
    // Record returns the request's seq and Complete adds the body and status to it later; the
    // survivors being 2 and 3 shows numbering starts at 1.
    const std::uint64_t seq = log.Record("POST", "/library/remove", "/library/remove?n=" + std::to_string(i), {});
    log.Complete(seq, "application/x-www-form-urlencoded", body, 200);
  }
  const auto entries = nlohmann::json::parse(log.ToJson(0));
  ASSERT_EQ(entries.size(), 2u);
  // ToJson lists the kept entries in ascending seq order.
  EXPECT_EQ(entries[0].at("seq"), 2);
  EXPECT_EQ(entries[1].at("seq"), 3);
}

TEST(MusicServiceForms, DecodesFieldsInOrder) {
  // Trace: '+' becomes a space and %21 '!'; the empty piece between && is skipped; "c" without '='
  // gets an empty value; broken escapes in "%zz%4" stay as written; the three escaped bytes of e
  // decode to one UTF-8 character.
  const FormFields fields = DecodeForm("a=1&b=x+y%21&&c&d=%zz%4&e=%E2%82%AC");
  const FormFields expected{{"a", "1"}, {"b", "x y!"}, {"c", ""}, {"d", "%zz%4"}, {"e", "€"}};
  EXPECT_EQ(fields, expected);
  // Space, '/' and non-ASCII bytes are escaped, and '~' is left as is.
  EXPECT_EQ(PercentEncode("a b/€~"), "a%20b%2F%E2%82%AC~");
  // QueryOf takes the text between '?' and '#', and gives "" when there is no '?'.
  EXPECT_EQ(QueryOf("/x?sid=1&b=2#frag"), "sid=1&b=2");
  EXPECT_EQ(QueryOf("/x"), "");
}

// The cookie lookup of the handlers and the log's masking read the header
// through this one split.
TEST(MusicServiceCookies, SplitsTheCookieHeaderIntoItsPieces) {
  // An empty header gives no pieces; empty pieces from ";;" and a trailing "; " are dropped; only
  // the first '=' splits, so b keeps "x=y"; a piece with no '=' has no value, while "c=" has an
  // empty one.
  struct Case {
    const char* header;
    std::vector<std::pair<std::string, std::optional<std::string>>> pieces;
  } cases[] = {
      {"", {}},
      {"a=1", {{"a", "1"}}},
      {"a=1; sid=XYZ", {{"a", "1"}, {"sid", "XYZ"}}},
      {"a=1;;  b=x=y; ", {{"a", "1"}, {"b", "x=y"}}},
      {"bare; c=", {{"bare", std::nullopt}, {"c", ""}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::optional<std::string>>> pieces;
    for (const CookiePiece& piece : SplitCookieHeader(c.header)) {
      // Name and Value are copied into std::string so the comparison does not depend on the
      // piece's own types.
      pieces.emplace_back(std::string(piece.Name), piece.Value ? std::optional<std::string>(*piece.Value) : std::nullopt);
    }
    EXPECT_EQ(pieces, c.pieces) << c.header;
  }
}

TEST(MusicServiceJson, StringsKeepUtf8AndReplaceWhatIsNot) {
  struct Case {
    std::string_view text;
    std::string_view json;
  } const cases[] = {
      {"plain", R"("plain")"},
      {"q\"b\\\n\x01", R"("q\"b\\\n\u0001")"},
      {"Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x8e\xb5", "\"Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x8e\xb5\""},  // kept as they are
      {"a\xbc" "b", R"("a\ufffdb")"},             // a lone continuation byte
      {"\xc3", R"("\ufffd")"},                       // cut short
      {"\xc0\xaf", R"("\ufffd\ufffd")"},              // overlong
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},     // a surrogate
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    std::string out;
    LocalService::AppendJsonString(out, c.text);
    EXPECT_EQ(out, c.json) << c.json;
  }
}

TEST(MusicServiceRanges, ResolvesAgainstTheFileSize) {
  using Extent = ByteRange::Extent;
  struct Case {
    const char* Header;
    std::uint64_t Size;
    Extent Kind;
    std::uint64_t First;
    std::uint64_t Last;
  };
  // An open end runs to size - 1 and a last index past the end is clamped (10-500 gives 10..99);
  // -30 on 100 gives 70..99 and -300 clamps to 0..99; a start at or past the size, -0 or an empty
  // file is unsatisfiable; a reversed range, several ranges, another unit or a non-number all fall
  // back to the whole file.
  const Case cases[] = {
      {"", 100, Extent::WholeFile, 0, 0},
      {"bytes=0-", 100, Extent::Part, 0, 99},
      {"bytes=40-", 100, Extent::Part, 40, 99},
      {"bytes=99-", 100, Extent::Part, 99, 99},
      {"bytes=100-", 100, Extent::Unsatisfiable, 0, 0},
      {"bytes=5000-", 100, Extent::Unsatisfiable, 0, 0},
      {"bytes=10-19", 100, Extent::Part, 10, 19},
      {"bytes=10-500", 100, Extent::Part, 10, 99},
      {"bytes=-30", 100, Extent::Part, 70, 99},
      {"bytes=-300", 100, Extent::Part, 0, 99},
      {"bytes=-0", 100, Extent::Unsatisfiable, 0, 0},
      {"bytes=20-10", 100, Extent::WholeFile, 0, 0},
      {"bytes=0-1,5-6", 100, Extent::WholeFile, 0, 0},
      {"items=0-", 100, Extent::WholeFile, 0, 0},
      {"bytes=x-", 100, Extent::WholeFile, 0, 0},
      {"bytes=0-", 0, Extent::Unsatisfiable, 0, 0},
  };
  for (const auto& c : cases) {
    const ByteRange range = ResolveByteRange(c.Header, c.Size);
    EXPECT_EQ(range.Kind, c.Kind) << c.Header;
    // First and Last are checked only for Part; the other kinds leave them unchecked.
    if (c.Kind == Extent::Part) {
      EXPECT_EQ(range.First, c.First) << c.Header;
      EXPECT_EQ(range.Last, c.Last) << c.Header;
    }
  }
}

TEST(MusicServiceContinuation, RoundTripsAndRefusesTamperedTokens) {
  const ListingCursor cursor{17, 3, 12345, 9};
  // The second argument is bound into the token, and decoding must be given the same value.
  const std::string token = EncodeContinuation(cursor, 42);
  EXPECT_TRUE(std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isalnum(c); }));
  EXPECT_EQ(DecodeContinuation(token, 42), cursor);
  EXPECT_FALSE(DecodeContinuation(token, 43));  // another run
  // Changing any single character must make the token refused; '1' becomes '2' and anything else
  // '1', so the character always differs.
  for (std::size_t i = 0; i < token.size(); ++i) {
    std::string changed = token;
    changed[i] = changed[i] == '1' ? '2' : '1';
    EXPECT_FALSE(DecodeContinuation(changed, 42)) << changed;
  }
  EXPECT_FALSE(DecodeContinuation("", 42));
  // An empty token and a malformed one are refused the same way as a changed one, without
  // throwing.
  EXPECT_FALSE(DecodeContinuation("c1x2x3", 42));
}

TEST(MusicServiceFaultSwitches, ParsesSwitchesAndRefusesBadOnes) {
  const FaultSpec cut = ParseFaultSpec("cut-body:after=5000,song=T1,count=1");
  EXPECT_EQ(cut.Kind, FaultKind::CutBody);
  // Without an on= parameter, cut-body applies to media requests.
  EXPECT_EQ(cut.Targets, KindBit(RequestKind::Media));
  EXPECT_EQ(cut.After, 5000u);
  EXPECT_EQ(cut.Song, "T1");
  EXPECT_EQ(cut.Count, 1u);

  const FaultSpec stall = ParseFaultSpec("stall:on=status+page,seconds=1.5,skip=2");
  // Several targets joined by '+' OR their kind bits together.
  EXPECT_EQ(stall.Targets, KindBit(RequestKind::Status) | KindBit(RequestKind::Page));
  EXPECT_DOUBLE_EQ(stall.Seconds, 1.5);
  EXPECT_EQ(stall.Skip, 2u);
  // A switch with no parameters still gets a Count of 1.
  EXPECT_EQ(ParseFaultSpec("expire-session").Count, 1u);
  EXPECT_EQ(ParseFaultSpec("http-error:code=503,on=any").Code, 503);
  EXPECT_EQ(ParseFaultSpec("malformed-json:page=3").Page, 3u);

  for (const char* bad : {"", "melt", "cut-body", "cut-body:after=x", "slow", "slow:rate=0", "http-error:code=200",
                          "refuse-stream:on=page", "stall:on=page,after=5", "malformed-json:on=media",
                          "null-members:page=0", "stall:seconds=abc", "stall:colour=red", "stall:on=nowhere",
                          "http-error:code"}) {
    // Each string breaks one rule: an empty or unknown kind, a required parameter left out, a
    // value that is not a number or is out of range, a kind or parameter not allowed for that
    // switch, an unknown parameter or target, or a key without '='.
    EXPECT_THROW(ParseFaultSpec(bad), FaultSpecError) << bad;
  }
}

// A song's numbers are 32-bit: a JSON number past that range is refused, also
// one too large for a signed 64-bit number (which must not wrap round into
// range).
TEST(MusicServiceLibraryFile, RefusesNumbersOutsideThirtyTwoBits) {
  SongFilePool files(std::filesystem::temp_directory_path() / "melodeck-music-service-tests");
  // The duration is spliced in as raw JSON text, so the parser sees the number exactly as written.
  const auto describe = [](const std::string& duration) {
    return R"({"songs": [{"id": "s1", "seconds": 0.05, "duration_ms": )" + duration + "}]}";
  };
  for (const char* kept : {"-2147483648", "0", "2147483647"}) {
    const LibraryData library = ParseLibraryDescription(describe(kept), files, 0.05);
    ASSERT_NE(library.FindSong("s1"), nullptr);
    EXPECT_EQ(std::to_string(library.FindSong("s1")->DurationMs), kept);
  }
  // The first two are one past each 32-bit end; then 2^63, 2^64 - 1, and 2^64 - 2^31, whose low 32
  // bits read as -2147483648 and so would land in range if wrapped; a fraction and a string are
  // refused too.
  for (const char* refused : {"2147483648", "-2147483649", "9223372036854775808", "18446744073709551615",
                              "18446744071562067968", "1.5", "\"1\""}) {
    EXPECT_THROW(ParseLibraryDescription(describe(refused), files, 0.05), LibraryFileError) << refused;
  }
}

// Each --password-file, --demo and --library belongs to the --account before
// it (the first one when it comes first); the single-account form stays.
TEST(MusicServiceOptions, PairsEachAccountWithWhatFollowsIt) {
  // A --demo given before any --account still goes to the first account.
  const ServiceOptions single = ParseServiceOptions({"--demo", "9", "--account", "a", "--password-file", "pa"});
  ASSERT_EQ(single.Accounts.size(), 1u);
  EXPECT_EQ(single.Accounts[0].Name, "a");
  EXPECT_EQ(single.Accounts[0].PasswordFile, "pa");
  EXPECT_EQ(single.Accounts[0].DemoSongs, 9u);

  // --port between two accounts does not end the first one's group, and within a group --library
  // may come before --password-file.
  const ServiceOptions two = ParseServiceOptions(
      {"--account", "a", "--password-file", "pa", "--port", "0", "--account", "b", "--library", "lb",
       "--password-file", "pb"});
  ASSERT_EQ(two.Accounts.size(), 2u);
  EXPECT_EQ(two.Accounts[0].PasswordFile, "pa");
  EXPECT_EQ(two.Accounts[0].LibraryFile, "");
  EXPECT_EQ(two.Accounts[1].Name, "b");
  EXPECT_EQ(two.Accounts[1].PasswordFile, "pb");
  EXPECT_EQ(two.Accounts[1].LibraryFile, "lb");
  EXPECT_EQ(two.Port, 0);

  // Refused: no account, an account without a password file, a second password file for one
  // account, a repeated name, --demo together with --library, and an empty name.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--password-file", "pa"},
        {"--account", "a"},
        {"--account", "a", "--password-file", "pa", "--account", "b"},
        {"--account", "a", "--password-file", "pa", "--password-file", "pb"},
        {"--account", "a", "--password-file", "pa", "--account", "a", "--password-file", "pb"},
        {"--account", "a", "--password-file", "pa", "--demo", "3", "--library", "l"},
        {"--account", "", "--password-file", "pa"}}) {
    // A vector cannot be streamed into the message, so its size marks which case failed.
    EXPECT_THROW(ParseServiceOptions(bad), UsageError) << bad.size();
  }
}

// A stall is planned when the request starts and begins later (a body stall
// at its offset): removing the fault in between must still release it, or
// the reply holds for ever.
TEST(MusicServiceFaultSwitches, AStallEndsOnARemovalBetweenItsPlanAndItsStart) {
  FaultBook faults;
  for (const char* text : {"stall:on=media,after=4000", "stall:on=status"}) {
    SCOPED_TRACE(text);
    const int id = faults.Add(ParseFaultSpec(text));
    const RequestKind kind = std::string_view(text).ends_with("status") ? RequestKind::Status : RequestKind::Media;
    // The plan is taken when the request starts: a body stall carries StallAt, a status stall
    // StallSeconds.
    const FaultPlan plan = faults.Take(kind, "T1", 0);
    ASSERT_TRUE(plan.StallAt || plan.StallSeconds);
    // The fault goes away after the plan is made but before the stall begins.
    ASSERT_TRUE(faults.Remove(id));
    // Stall runs on its own thread so that a stall that never ends shows as a timeout instead of
    // blocking the test.
    auto stall = std::async(std::launch::async, [&] { return faults.Stall(0, plan.Generation); });
    const bool ended = stall.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!ended) faults.Shutdown();  // so the failure does not hang
    EXPECT_TRUE(ended);
    EXPECT_TRUE(stall.get());
  }
}

}  // namespace
}  // namespace LocalService
