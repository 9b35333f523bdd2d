/*
 * Builds a real MusicService client whose two RefreshLibrary overloads do nothing and answer
 * false. It checks that the client's base address starts with the fixture's URL, then signs the
 * client in through its own exchange. A failed check or a sign-in that leaves the client signed
 * out throws std::runtime_error.
 */
#include "tests/support/SignedInClient.h"

#include <stdexcept>

#include "Melodeck/Service/MusicService.h"
#include "tests/support/MusicServiceFixture.h"

namespace MelodeckTest {
namespace {

class ClientWithoutRefresh final : public Melodeck::MusicService {
 public:
  bool RefreshLibrary(Completion) override { return false; }
  bool RefreshLibrary() override { return false; }
};

}  // namespace

std::shared_ptr<Melodeck::MusicService> SignInClient(const MusicServiceFixture& service) {
  auto client = std::make_shared<ClientWithoutRefresh>();
  if (client->BaseAddress().rfind(service.BaseUrl(), 0) != 0) {
    throw std::runtime_error("the service address setting is " + client->BaseAddress() + ", not the test's " +
                             service.BaseUrl());
  }
  client->SignInCore(service.Account(), service.Password());
  if (!client->IsSignedIn()) throw std::runtime_error("the test's music service did not sign the client in");
  return client;
}

}  // namespace MelodeckTest
