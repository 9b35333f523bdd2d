#pragma once
// A SongSource over plain HTTP against the test's music service, signed in
// with the fixture's account (the service client will be the real one).

#include <string>

#include "Melodeck/Playback/SongSource.h"

namespace MelodeckTest {

class MusicServiceFixture;

class ServiceSongSource final : public Melodeck::SongSource {
 public:
  explicit ServiceSongSource(const MusicServiceFixture& service);

  std::string StreamUrl(const Melodeck::Song& song) override;
  void FetchRange(const std::string& url, std::int64_t offset, std::chrono::milliseconds timeout,
                  const std::function<bool(const Melodeck::SongReplyHead&)>& head,
                  const std::function<bool(std::span<const std::byte>)>& body) override;

 private:
  int port_;
  std::string cookieHeader_;
};

}  // namespace MelodeckTest
