// What reading a reply may cost, whatever the service sends: time linear in
// the reply's size, a prompt end once stopped, the nesting and text limits,
// and memory a small multiple of the reply's size.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/ReplyMembers.h"
#include "Melodeck/Service/StreamAddressReply.h"
#include "Platform/Foundation/JsonDocumentBuilder.h"
#include "Platform/Net/AbortSignal.h"
#include "Platform/Net/HttpException.h"
#include "tests/support/BoundedChild.h"

namespace Melodeck {
namespace {

// An array of `count` empty objects (three bytes each).
std::string EmptyObjects(std::size_t count) {
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i) text += i ? ",{}" : "{}";
  return text + "]";
}

// The parser's own callback form rescanned the enclosing array at every
// object's end: a million objects took minutes of CPU.
TEST(ReplyReadLimitsTest, AMillionObjectsReadInLinearTime) {
  const std::string reply = EmptyObjects(1'000'000);
  const auto outcome = MelodeckTest::RunInBoundedChild(
      [&] {
        if (ParseReply(reply, "reply").size() != 1'000'000) throw std::runtime_error("objects lost");
      },
     
      MelodeckTest::kSanitizedCpuSeconds);
  EXPECT_TRUE(outcome.Finished) << "ended by signal " << outcome.Signal;
}

TEST(ReplyReadLimitsTest, AStopEndsTheReadWithinAFewThousandValues) {
  const std::string reply = EmptyObjects(1'000'000);
  int polls = 0;
  Foundation::JsonReadLimits limits;
  limits.Stopped = [&polls] { return ++polls == 1; };
  const Foundation::JsonDocument document = Foundation::ReadJsonDocument(reply, limits);
  EXPECT_EQ(document.Failure, Foundation::JsonReadFailure::Stopped);
  EXPECT_EQ(polls, 1);

  const auto stop = std::make_shared<Net::AbortSignal>();
  stop->Abort();
  try {
    ParseReply(reply, "reply", stop);
    ADD_FAILURE() << "a stopped read went on";
  } catch (const Net::HttpException& error) {
    EXPECT_EQ(error.Kind(), Net::HttpErrorKind::Aborted);
  }
}

TEST(ReplyReadLimitsTest, TextLimit) {
  const auto reply = [](std::size_t length) { return "{\"t\":\"" + std::string(length, 'a') + "\"}"; };
  EXPECT_EQ(ParseReply(reply(kMaxReplyTextLength), "reply")["t"].get_ref<const std::string&>().size(),
            kMaxReplyTextLength);
  try {
    ParseReply(reply(kMaxReplyTextLength + 1), "edit reply");
    ADD_FAILURE() << "a text over the limit was read";
  } catch (const MusicServiceError& error) {
    EXPECT_EQ(error.ErrorKind(), MusicServiceError::Kind::BadReply);
    EXPECT_EQ(std::string(error.what()), "edit reply holds a text longer than 65536 bytes");
  }
  const std::string longName = "{\"" + std::string(kMaxReplyTextLength + 1, 'k') + "\":1}";
  EXPECT_THROW(ParseReply(longName, "reply"), MusicServiceError);
}

// The stream-address reply had no nesting limit: 30 million arrays in 60 MB
// cost 2.3 GB.
TEST(ReplyReadLimitsTest, AStreamAddressReplyNestedDeepCostsAboutItsSize) {
  const std::size_t depth = 8'000'000;
  const std::string reply = std::string(depth, '[') + std::string(depth, ']');
  const auto outcome = MelodeckTest::RunInBoundedChild(
      [&] {
        try {
          ReadStreamAddressReply(reply);
        } catch (const MusicServiceError& error) {
          if (std::string(error.what()).find("deeper") == std::string::npos) throw;
        }
      },
      10);
  ASSERT_TRUE(outcome.Finished) << "ended by signal " << outcome.Signal;
  EXPECT_LT(outcome.PeakGrowth, 2 * reply.size());
}

}  // namespace
}  // namespace Melodeck
