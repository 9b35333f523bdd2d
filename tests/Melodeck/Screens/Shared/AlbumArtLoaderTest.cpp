#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Service/AppStateNetwork.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Screens/Shared/AlbumArtLoader.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"
#include "TableDialog/ImageFileStore.h"
#include "TableDialog/Md5Hex.h"
#include "tests/TableDialog/ImageLoaderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UIKitDriver.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using Listener = TableDialogTest::RecordingListener<IAlbumArtListener>;

// One service for the whole run (starting it is the slow part), started by the
// first test that asks for it (the executable holds other files' tests too)
// and stopped when the run ends. A demo library of 60 songs has art in both
// forms. Main thread only.
class ServiceEnvironment : public ::testing::Environment {
 public:
  MelodeckTest::MusicServiceFixture& Service() {
    if (!service) service = std::make_unique<MelodeckTest::MusicServiceFixture>(MelodeckTest::MusicServiceOptions::Demo(60));
    return *service;
  }
  void TearDown() override { service.reset(); }

 private:
  std::unique_ptr<MelodeckTest::MusicServiceFixture> service;
};
auto* const environment = static_cast<ServiceEnvironment*>(::testing::AddGlobalTestEnvironment(new ServiceEnvironment));

MelodeckTest::MusicServiceFixture& Service() { return environment->Service(); }

// The art address of the service's first album with art of the given form
// ("http:" absolute, or "//" scheme-relative), for a square of `size` pixels.
std::string ArtAddress(std::string_view form, int size) {
  static const nlohmann::json library = Service().Library();
  for (const auto& song : library.at("songs")) {
    const std::string art = song.value("art_url", "");
    if (!art.starts_with(form)) continue;
    Album album;
    album.ArtUrl = art;
    return album.GetArtUrl(size);
  }
  ADD_FAILURE() << "no art address starting with " << form;
  return {};
}

class AlbumArtLoaderTest : public MelodeckTest::MainQueueFixture {
 protected:
  AlbumArtLoaderTest() {
    Service().ClearFaults();
    Service().ClearRequestLog();
    auto& http = server.Server();
    http.set_keep_alive_max_count(1);
    http.Get("/text", [this](const httplib::Request&, httplib::Response& reply) {
      ++textAsked;
      reply.set_content("<html>no picture</html>", "text/html");
    });
    http.Get("/truncated", [this](const httplib::Request&, httplib::Response& reply) {
      reply.set_content(png.substr(0, png.size() / 2), "image/png");
    });
    http.Get("/oversized", [this](const httplib::Request&, httplib::Response& reply) {
      reply.set_content(png + std::string(TableDialog::ImageFileStore::kMaxBytes, '\0'), "image/png");
    });
    server.Start();
    ServeArtFrom(Service().BaseUrl());
  }

  ~AlbumArtLoaderTest() override {
    Service().ClearFaults();  // releases stalled replies
    EXPECT_TRUE(MelodeckTest::PumpUntil([&] { return loader->RunningDownloads() == 0; }));
    MelodeckTest::PumpUntilIdle();
    UIKit::UIApplication::ResetShared();
    ServiceAddress::SetBaseUrl(std::nullopt);
  }

  // Art is fetched from the service's own host and port: the service of a
  // request is the one set when it is made.
  static void ServeArtFrom(const std::string& baseUrl) { ServiceAddress::SetBaseUrl(std::string_view(baseUrl)); }
  std::string ServerBase() const { return "http://127.0.0.1:" + std::to_string(server.Port()); }

  // Art requests the service saw, by path.
  std::vector<std::string> ArtRequests() const {
    std::vector<std::string> paths;
    for (const auto& request : Service().RequestLog()) {
      if (request.Path.starts_with("/art/")) paths.push_back(request.Path);
    }
    return paths;
  }
  static std::string PathOf(const std::string& address) {
    return address.substr(address.find("/art/"));
  }
  std::vector<std::string> CacheFolderEntries() const {
    return TableDialogTest::FileNames(AlbumArtLoader::CacheFolder());
  }

  MelodeckTest::TempAppRoot root;
  std::atomic<int> textAsked = 0;  // requests for "/text" on the test server
  const std::string png = TableDialogTest::PngBytes();
  MelodeckTest::TestHttpServer server;
  std::unique_ptr<AlbumArtLoader> loader = std::make_unique<AlbumArtLoader>(50, 16 << 20, 2s);
};

TEST_F(AlbumArtLoaderTest, ColdOnceThenFromMemoryThenFromDiskWithoutAsking) {
  for (const char* form : {"http:", "//"}) {  // scheme-relative art arrives as "http:" too
    SCOPED_TRACE(form);
    Service().ClearRequestLog();
    const std::string address = ArtAddress(form, 64);
    auto listener = std::make_shared<Listener>();
    EXPECT_FALSE(loader->RequestImage(address, listener));
    ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return !listener->told.empty(); }));
    MelodeckTest::PumpUntilIdle();
    EXPECT_EQ(listener->told, std::vector<std::string>{address});
    EXPECT_TRUE(listener->allOnMainThread);
    EXPECT_EQ(ArtRequests(), std::vector<std::string>{PathOf(address)});
    const auto entries = CacheFolderEntries();
    EXPECT_TRUE(std::count(entries.begin(), entries.end(), TableDialog::Md5Hex(address)));
    EXPECT_TRUE(std::none_of(entries.begin(), entries.end(),
                             [](const auto& n) { return n.ends_with(TableDialog::ImageFileStore::kPartialSuffix); }));
    EXPECT_EQ(AppState::NetworkActivityCount(), 0);

    // Memory: answered with the cache file gone.
    const auto file = AlbumArtLoader::CacheFolder() / TableDialog::Md5Hex(address);
    const auto kept = root.Path() / "kept";
    std::filesystem::rename(file, kept);
    const auto image = loader->RequestImage(address, listener);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->CGImage()->Width(), 64);
    std::filesystem::rename(kept, file);
  }
  // Disk: a new loader asks the service nothing.
  Service().ClearRequestLog();
  loader = std::make_unique<AlbumArtLoader>();
  EXPECT_TRUE(loader->RequestImage(ArtAddress("http:", 64), nullptr));
  EXPECT_TRUE(loader->RequestImage(ArtAddress("//", 64), nullptr));
  EXPECT_TRUE(ArtRequests().empty());
}

TEST_F(AlbumArtLoaderTest, ThreeListenersOnOneAddressShareOneRequestAndAreEachToldOnce) {
  Service().AddFault("stall:on=art");
  const std::string address = ArtAddress("http:", 80);
  std::vector<std::shared_ptr<Listener>> listeners;
  for (int i = 0; i < 3; ++i) {
    listeners.push_back(std::make_shared<Listener>());
    EXPECT_FALSE(loader->RequestImage(address, listeners.back()));
  }
  EXPECT_FALSE(loader->RequestImage(address, listeners.front()));  // asking twice is told once
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return ArtRequests().size() == 1; }));
  EXPECT_EQ(AppState::NetworkActivityCount(), 1);  // the download counts while it runs
  Service().ClearFaults();
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return loader->RunningDownloads() == 0; }));
  // The worker stops counting itself before its news reaches the main queue.
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] {
    return std::all_of(listeners.begin(), listeners.end(), [](const auto& listener) { return !listener->told.empty(); });
  }));
  MelodeckTest::PumpUntilIdle();
  for (const auto& listener : listeners) EXPECT_EQ(listener->told, std::vector<std::string>{address});
  EXPECT_EQ(ArtRequests().size(), 1u);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

TEST_F(AlbumArtLoaderTest, TheSeventhAddressWaitsAndTheNewestWaitingGoesFirst) {
  // Six downloads held by the test server, each until its own gate opens;
  // then two art addresses of the service, which have to wait.
  std::map<std::string, MelodeckTest::Gate> gates;
  MelodeckTest::TestHttpServer holding;
  for (int i = 1; i <= 6; ++i) gates["g" + std::to_string(i)];
  holding.Server().set_keep_alive_max_count(1);
  holding.Server().Get("/gate/(.*)", [&](const httplib::Request& request, httplib::Response& reply) {
    gates.at(request.matches[1]).Wait();
    reply.set_content(png, "image/png");
  });
  holding.Start();
  auto listener = std::make_shared<Listener>();
  ServeArtFrom("http://127.0.0.1:" + std::to_string(holding.Port()));
  for (int i = 1; i <= 6; ++i) loader->RequestImage(holding.Url("/gate/g" + std::to_string(i)), listener);
  ServeArtFrom(Service().BaseUrl());
  const std::string seventh = ArtAddress("http:", 107);
  const std::string eighth = ArtAddress("http:", 108);
  loader->RequestImage(seventh, listener);
  loader->RequestImage(eighth, listener);
  EXPECT_EQ(loader->RunningDownloads(), 6u);
  EXPECT_TRUE(ArtRequests().empty());

  gates.at("g1").Open();  // one worker is free: it takes the eighth, then the seventh
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return ArtRequests().size() == 2; }));
  EXPECT_EQ(ArtRequests(), (std::vector<std::string>{PathOf(eighth), PathOf(seventh)}));
  for (auto& [name, gate] : gates) gate.Open();
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return listener->told.size() == 8; }));
}

TEST_F(AlbumArtLoaderTest, AFailureGivesNoImageCachesNothingAndIsRememberedUntilTheNextRun) {
  struct Case {
    const char* name;
    std::string address;
    const char* fault;  // on the service, once
  };
  const Case cases[] = {
      {"http-error", ArtAddress("http:", 90), "http-error:on=art,count=1"},
      {"stall past the no-data time-out", ArtAddress("http:", 91), "stall:on=art,count=1"},
      {"not an image", server.Url("/text"), nullptr},
      {"truncated", server.Url("/truncated"), nullptr},
      {"oversized", server.Url("/oversized"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeArtFrom(c.fault ? Service().BaseUrl() : ServerBase());
    if (c.fault) Service().AddFault(c.fault);
    auto listener = std::make_shared<Listener>();
    {
      MelodeckTest::LogCapture log;
      EXPECT_FALSE(loader->RequestImage(c.address, listener));
      ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return loader->RunningDownloads() == 0; }));
      MelodeckTest::PumpUntilIdle();
      EXPECT_TRUE(listener->told.empty());
      EXPECT_EQ(log.Lines().size(), 1u);
      EXPECT_TRUE(log.Contains("Album art: download of"));
      EXPECT_TRUE(CacheFolderEntries().empty());
      EXPECT_EQ(AppState::NetworkActivityCount(), 0);
    }
    {
      // Drawn again in this run: answered at once, nothing asked or logged.
      MelodeckTest::LogCapture log;
      EXPECT_FALSE(loader->RequestImage(c.address, listener));
      EXPECT_EQ(loader->RunningDownloads(), 0u);
      EXPECT_TRUE(log.Lines().empty());
    }
    if (c.fault) {
      // Another address, as a refresh may bring for the album, is asked for.
      Service().AddFault(c.fault);
      const std::string other = c.address + "?renewed";
      EXPECT_FALSE(loader->RequestImage(other, listener));
      EXPECT_EQ(loader->RunningDownloads(), 1u);
      ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return loader->RunningDownloads() == 0; }));
    }

    // The next run (a new loader) fetches afresh.
    loader = std::make_unique<AlbumArtLoader>(50, 16 << 20, 2s);
    EXPECT_FALSE(loader->RequestImage(c.address, listener));
    ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return loader->RunningDownloads() == 0; }));
    MelodeckTest::PumpUntilIdle();
    // The fault fired once only: the picture comes. The listener is told once
    // the decoded picture reaches the main queue, which can be after the
    // download has ended (a slow machine), so the test waits for it.
    if (c.fault) {
      EXPECT_TRUE(MelodeckTest::PumpUntil([&] { return listener->told.size() == 1u; }));
    }
    EXPECT_EQ(listener->told.size(), c.fault ? 1u : 0u);
    std::filesystem::remove_all(AlbumArtLoader::CacheFolder());
  }
}

TEST_F(AlbumArtLoaderTest, AbortEndsAStalledDownloadAndEveryLaterOneWithNothingStored) {
  // A time-out the test never reaches: only the abort can end the download.
  loader = std::make_unique<AlbumArtLoader>(50, 16 << 20, 30s);
  Service().AddFault("stall:on=art");
  const std::string address = ArtAddress("http:", 93);
  auto listener = std::make_shared<Listener>();
  MelodeckTest::LogCapture log;
  EXPECT_FALSE(loader->RequestImage(address, listener));
  ASSERT_TRUE(Service().WaitUntilHeld(PathOf(address)));
  loader->AbortDownloads();
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return loader->RunningDownloads() == 0; }));
  MelodeckTest::PumpUntilIdle();
  EXPECT_TRUE(log.Contains("Album art: download of"));
  EXPECT_TRUE(log.Contains("aborted"));
  EXPECT_TRUE(listener->told.empty());
  EXPECT_TRUE(CacheFolderEntries().empty());
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);

  // The abort holds for this loader: a later download fails before it asks.
  Service().ClearFaults();
  Service().ClearRequestLog();
  EXPECT_FALSE(loader->RequestImage(address, listener));
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return loader->RunningDownloads() == 0; }));
  MelodeckTest::PumpUntilIdle();
  EXPECT_TRUE(ArtRequests().empty());
  EXPECT_TRUE(listener->told.empty());

  // A new loader, as after a restart, fetches and stores the art.
  loader = std::make_unique<AlbumArtLoader>(50, 16 << 20, 2s);
  EXPECT_FALSE(loader->RequestImage(address, listener));
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return !listener->told.empty(); }));
  EXPECT_EQ(listener->told, std::vector<std::string>{address});
  EXPECT_EQ(CacheFolderEntries(), std::vector<std::string>{TableDialog::Md5Hex(address)});
}

TEST_F(AlbumArtLoaderTest, AFileAddressIsReadFromItsPathAndNeverFetched) {
  const auto picture = root.Path() / "cover art.png";
  {
    std::ofstream out(picture, std::ios::binary);
    out << png;
  }
  auto listener = std::make_shared<Listener>();
  const auto image = loader->RequestImage("file://" + (root.Path() / "cover%20art.png").string(), listener);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->CGImage()->Width(), 6);

  // A missing file, a device, a folder: no image, one line each, no download.
  for (const std::string& address : {"file://" + (root.Path() / "missing.png").string(), std::string("file:///dev/zero"),
                                    "file://" + root.Path().string() + "/"}) {
    SCOPED_TRACE(address);
    MelodeckTest::LogCapture log;
    EXPECT_FALSE(loader->RequestImage(address, listener));
    EXPECT_FALSE(loader->RequestImage(address, listener));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Album art: no picture in the file of " + address});
    EXPECT_EQ(loader->RunningDownloads(), 0u);
  }
  EXPECT_TRUE(CacheFolderEntries().empty());
  EXPECT_TRUE(ArtRequests().empty());
}

TEST_F(AlbumArtLoaderTest, AnAddressOffTheServiceAndOffTheWebIsNeverAskedAndLoggedOnce) {
  // Another program on this machine: the test server, listening on loopback.
  const std::string elsewhere = server.Url("/text?x=s75-c");
  for (const std::string& address : {elsewhere, std::string("ftp://art.example.test/a=s75-c")}) {
    SCOPED_TRACE(address);
    MelodeckTest::LogCapture log;
    auto listener = std::make_shared<Listener>();
    EXPECT_FALSE(loader->RequestImage(address, listener));
    EXPECT_FALSE(loader->RequestImage(address, listener));
    EXPECT_EQ(loader->RunningDownloads(), 0u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Album art: not an address to fetch: "));
    EXPECT_FALSE(log.Contains("x=s75-c"));  // no query in a log line
  }
  EXPECT_EQ(textAsked, 0);
}

// A screen that shows art, as the player's art view does.
class ArtScreen : public UIKit::UIViewController, public IAlbumArtListener {
 public:
  explicit ArtScreen(std::string address) : address_(std::move(address)) {}
  ~ArtScreen() override { ++destroyed; }
  void ViewDidAppear(bool animated) override {
    UIKit::UIViewController::ViewDidAppear(animated);
    auto self = std::dynamic_pointer_cast<ArtScreen>(shared_from_this());
    image_ = AlbumArtLoader::GetImage(address_, self);
  }
  void UpdatedImage(const std::string&) override { ++told; }

  static inline int destroyed = 0;
  static inline int told = 0;

 private:
  std::string address_;
  UIKit::UIImagePtr image_;
};

TEST_F(AlbumArtLoaderTest, APoppedScreenIsNeverToldAfterItIsGone) {
  Service().AddFault("stall:on=art");
  auto window = UIKit::MakeView<UIKit::UIWindow>();
  MelodeckTest::UIKitDriver ui(window.get());
  auto nav = std::make_shared<UIKit::UINavigationController>(std::make_shared<UIKit::UIViewController>());
  window->AddSubview(nav->View());
  window->MakeKeyAndVisible();
  const std::string address = ArtAddress("http:", 77);
  nav->PushViewController(std::make_shared<ArtScreen>(address), false);
  ui.Settle();
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return ArtRequests().size() == 1; }));

  ui.Tap(*nav->NavigationBar()->BackButton());
  ui.Settle();
  EXPECT_EQ(ArtScreen::destroyed, 1);
  Service().ClearFaults();
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return AlbumArtLoader::Shared().RunningDownloads() == 0; }));
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(ArtScreen::told, 0);
  EXPECT_TRUE(AlbumArtLoader::GetImage(address, nullptr));  // the art did arrive
  AlbumArtLoader::Purge();
}

}  // namespace
}  // namespace Melodeck
