#pragma once
// A real service client signed in to a test's music service, for tests of
// what runs on top of the signed-in client (the download queue, the whole
// program). It goes through the client's own sign-in exchange; only the
// library refresh is left out (RefreshLibrary starts nothing and answers
// false), so signing in imports no library.
//
//   Melodeck::ServiceAddress::SetBaseUrl(service.BaseUrl());
//   AppState::SetCurrentAccount(MelodeckTest::SignInClient(service));
//
// The service address setting must already be the fixture's BaseUrl().
// Throws std::runtime_error when it is not, and what the sign-in throws.

#include <memory>

namespace Melodeck {
class MusicService;
}

namespace MelodeckTest {

class MusicServiceFixture;

std::shared_ptr<Melodeck::MusicService> SignInClient(const MusicServiceFixture& service);

}  // namespace MelodeckTest
