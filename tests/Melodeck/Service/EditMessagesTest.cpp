// The edits' request values and the reading of their replies.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Melodeck/Service/EditReply.h"
#include "Melodeck/Service/EditRequest.h"
#include "Melodeck/Service/MusicServiceError.h"

namespace Melodeck {
namespace {

using nlohmann::json;

// The values are compared as parsed JSON, so key order and spacing do not matter. The identifiers
// include a quote and a backslash, which must survive escaping.
TEST(EditRequestTest, ValuesAreJsonWithEveryIdentifierQuoted) {
  const std::vector<std::string> ids{"s1", "a \"quoted\" \\ id", "12"};
  struct Case {
    std::string Value;
    json Expected;
  } cases[] = {
      {EditRequest::RemoveSongs(ids), {{"song_ids", ids}}},
      {EditRequest::RemoveSongs({}), {{"song_ids", json::array()}}},
      {EditRequest::RemoveEntry("s1", "e7", "p3"), {{"song_ids", {"s1"}}, {"entry_ids", {"e7"}}, {"list_id", "p3"}}},
      {EditRequest::RemovePlaylist("p\"3"), {{"list_id", "p\"3"}}},
      {EditRequest::AddSongs("p3", ids), {{"list_id", "p3"}, {"song_ids", ids}}},
      {EditRequest::NewPlaylist("Zoë's \"best\"", "7"), {{"title", "Zoë's \"best\""}, {"song_ids", {"7"}}}},
  };
  for (const Case& c : cases) {
    // A mismatch prints the raw value, which shows how it was built.
    EXPECT_EQ(json::parse(c.Value), c.Expected) << c.Value;
  }
  // A number-like identifier stays a text.
  EXPECT_TRUE(json::parse(EditRequest::RemoveSongs(ids))["song_ids"][2].is_string());
  // Bytes that are not UTF-8 cannot break the value.
  EXPECT_EQ(json::parse(EditRequest::NewPlaylist("a\xff", "s1"))["title"], "a\xEF\xBF\xBD");
}

TEST(EditReplyTest, RepliesThatAreNotObjectsAreBadReplies) {
  // An empty, truncated or HTML text fails to parse. An array, a boolean or a string parses but is
  // not an object. All six must throw.
  for (const char* text : {"", "{\"success\": tr", "[]", "true", "\"text\"", "<html>error</html>"}) {
    try {
      EditReply::Parse(text);
      // Reached only if Parse returned. A different exception type escapes the catch and also
      // fails the test.
      ADD_FAILURE() << text;
    } catch (const MusicServiceError& error) {
      EXPECT_EQ(error.ErrorKind(), MusicServiceError::Kind::BadReply) << text;
      // The error text must not repeat the reply's body.
      EXPECT_EQ(std::string(error.what()).find("<html>"), std::string::npos);
    }
  }
}

TEST(EditReplyTest, MembersByType) {
  struct Case {
    const char* Text;
    std::optional<bool> Confirmation;  // when it reads
    bool ConfirmationThrows;
    bool HasRemoved;
    const char* Removed;  // nullptr: Text throws
  } cases[] = {
      {R"({})", std::nullopt, false, false, ""},
      {R"({"success": null, "removed": null})", std::nullopt, false, false, ""},
      {R"({"success": true, "removed": "-e1"})", true, false, true, "-e1"},
      {R"({"success": false})", false, false, false, ""},
      {R"({"success": "yes", "removed": ["s1"]})", std::nullopt, true, true, nullptr},
      {R"({"success": 1, "removed": 5})", std::nullopt, true, true, nullptr},
  };
  for (const Case& c : cases) {
    const EditReply reply = EditReply::Parse(c.Text);
    if (c.ConfirmationThrows) {
      EXPECT_THROW(reply.Confirmation(), MusicServiceError) << c.Text;
    } else {
      EXPECT_EQ(reply.Confirmation(), c.Confirmation) << c.Text;
    }
    EXPECT_EQ(reply.Has("removed"), c.HasRemoved) << c.Text;
    if (c.Removed == nullptr) {
      EXPECT_THROW(reply.Text("removed"), MusicServiceError) << c.Text;
    } else {
      EXPECT_EQ(reply.Text("removed"), c.Removed) << c.Text;
    }
  }
}

TEST(EditReplyTest, Entries) {
  const auto entries = EditReply::Parse(
      R"({"entries": [{"song_id": "s1", "entry_id": "e1"}, {"song_id": "s2"}, {"entry_id": null}, {}]})")
                           .Entries("song_id");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].SongId, "s1");
  EXPECT_EQ(entries[0].EntryId, "e1");
  EXPECT_EQ(entries[1].SongId, "s2");
  EXPECT_EQ(entries[1].EntryId, "");
  EXPECT_EQ(entries[2].SongId, "");
  // A null or missing entries member gives no entries, not an error.
  EXPECT_TRUE(EditReply::Parse(R"({"entries": null})").Entries("song_id").empty());
  EXPECT_TRUE(EditReply::Parse(R"({})").Entries("song_id").empty());
  // The song member is the one asked for.
  EXPECT_EQ(EditReply::Parse(R"({"entries": [{"id": "s9"}]})").Entries("id")[0].SongId, "s9");

  // Entries that are not an array, array items that are not objects, and members that are not
  // strings all throw.
  for (const char* bad : {R"({"entries": {}})", R"({"entries": "e1"})", R"({"entries": [1]})",
                          R"({"entries": [{"song_id": 7}]})", R"({"entries": [{"entry_id": ["e1"]}]})"}) {
    EXPECT_THROW(EditReply::Parse(bad).Entries("song_id"), MusicServiceError) << bad;
  }
}

}  // namespace
}  // namespace Melodeck
