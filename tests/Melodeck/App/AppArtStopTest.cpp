// The stop while album art is being fetched from a service that has stopped
// answering: WillTerminate ends the stalled download instead of waiting out
// its no-data time-out, stores no cache file and tells no listener.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Screens/Shared/AlbumArtLoader.h"
#include "TableDialog/ImageFileStore.h"
#include "tests/Melodeck/App/AppFixture.h"
#include "tests/TableDialog/ImageLoaderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MusicServiceFixture.h"

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;
using Listener = TableDialogTest::RecordingListener<Melodeck::IAlbumArtListener>;

class AppArtStopTest : public AppFixture {};

TEST_F(AppArtStopTest, WillTerminateEndsAStalledArtDownloadAtOnce) {
  MusicServiceFixture service(MusicServiceOptions::Demo(10));
  service.AddFault("stall:on=art");
  std::string address;
  const nlohmann::json library = service.Library();
  for (const auto& song : library.at("songs")) {
    Melodeck::Album album;
    album.ArtUrl = song.value("art_url", "");
    if (album.ArtUrl.starts_with("http:")) {
      address = album.GetArtUrl(64);
      break;
    }
  }
  ASSERT_FALSE(address.empty());
  Melodeck::ServiceAddress::SetBaseUrl(std::string_view(service.BaseUrl()));  // art comes from the service only
  Launch();
  LogCapture log;
  auto listener = std::make_shared<Listener>();
  EXPECT_FALSE(Melodeck::AlbumArtLoader::GetImage(address, listener));
  ASSERT_TRUE(service.WaitUntilHeld(address.substr(address.find("/art/"))));

  // The download waits on a reply that never comes; the stop must not wait
  // for its 30 s time-out. The bound is far from both.
  const auto start = std::chrono::steady_clock::now();
  Delegate().WillTerminate(*application);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

  EXPECT_EQ(Melodeck::AlbumArtLoader::Shared().RunningDownloads(), 0u);
  EXPECT_TRUE(log.Contains("aborted"));
  EXPECT_TRUE(listener->told.empty());
  const auto file = TableDialog::ImageFileStore::CacheFile(Melodeck::AlbumArtLoader::CacheFolder(), address);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.string() + std::string(TableDialog::ImageFileStore::kPartialSuffix)));
  Melodeck::ServiceAddress::SetBaseUrl(std::nullopt);
}

}  // namespace
}  // namespace MelodeckTest
