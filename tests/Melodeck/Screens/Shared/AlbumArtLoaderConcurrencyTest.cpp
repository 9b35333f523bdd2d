#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Screens/Shared/AlbumArtLoader.h"
#include "Platform/UIKit/UIApplication.h"
#include "tests/TableDialog/ImageLoaderTestSupport.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/TempAppRoot.h"

namespace Melodeck {
namespace {

using Listener = TableDialogTest::RecordingListener<IAlbumArtListener>;

class AlbumArtLoaderConcurrencyTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Art is fetched from the service's own host and port.
  AlbumArtLoaderConcurrencyTest() { ServiceAddress::SetBaseUrl(std::string_view(service.BaseUrl())); }
  ~AlbumArtLoaderConcurrencyTest() override {
    UIKit::UIApplication::ResetShared();
    ServiceAddress::SetBaseUrl(std::nullopt);
  }

  MelodeckTest::TempAppRoot root;
  MelodeckTest::MusicServiceFixture service{MelodeckTest::MusicServiceOptions::Demo(20)};
};

// Requests keep coming, new and repeated, while workers finish, post their
// batches and take waiting addresses: every address is fetched once and each
// listener is told once per address it waited for.
TEST_F(AlbumArtLoaderConcurrencyTest, RequestsWhileWorkersFinish) {
  const auto library = service.Library();
  Album album;
  album.ArtUrl = library.at("songs").at(0).at("art_url").get<std::string>();
  AlbumArtLoader loader;
  std::vector<std::shared_ptr<Listener>> listeners{std::make_shared<Listener>(), std::make_shared<Listener>()};
  std::vector<std::string> addresses;
  constexpr int kAddresses = 150;
  for (int i = 0; i < kAddresses; ++i) {
    addresses.push_back(album.GetArtUrl(20 + i));
    for (int back : {0, 3, 17}) {  // the new address and two asked before
      if (back > i) continue;
      const std::string& address = addresses[static_cast<std::size_t>(i - back)];
      loader.RequestImage(address, listeners[static_cast<std::size_t>(back % 2)]);
    }
    Foundation::NSRunLoop::Main().RunOnce();
  }
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return loader.RunningDownloads() == 0; }));
  MelodeckTest::PumpUntilIdle();

  std::size_t artRequests = 0;
  for (const auto& request : service.RequestLog()) artRequests += request.Path.starts_with("/art/");
  EXPECT_EQ(artRequests, static_cast<std::size_t>(kAddresses));
  for (const auto& listener : listeners) {
    EXPECT_TRUE(listener->allOnMainThread);
    const std::multiset<std::string> told(listener->told.begin(), listener->told.end());
    for (const auto& address : told) EXPECT_EQ(told.count(address), 1u) << address;
  }
  // The first listener asked for each address when it was new.
  EXPECT_EQ(listeners[0]->told.size(), static_cast<std::size_t>(kAddresses));
  for (const auto& address : addresses) EXPECT_TRUE(loader.RequestImage(address, nullptr)) << address;
}

}  // namespace
}  // namespace Melodeck
