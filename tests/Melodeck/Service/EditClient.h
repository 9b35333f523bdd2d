#pragma once
// The service client for tests of the library edits: MusicService with the
// refresh, which those tests do not exercise, answering "not started".

#include "Melodeck/Service/MusicService.h"

namespace MelodeckTest {

class EditClient final : public Melodeck::MusicService {
 public:
  using MusicService::MusicService;
  bool RefreshLibrary(Completion) override { return false; }
  bool RefreshLibrary() override { return false; }
};

}  // namespace MelodeckTest
