/*
 * Exercises the image loader against a local HTTP server whose routes serve a small PNG, block on
 * named gates, or fail in several ways. A request either returns the image at once from memory or
 * disk, or returns nothing and starts or joins a download whose waiting listeners are later told
 * on the main thread. The fixture records every path the server is asked for under a mutex, since
 * handlers run on server threads. Its destructor opens all gates and drains downloads and the main
 * queue before any member goes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Foundation/NSRunLoop.h"
#include "TableDialog/ImageFileStore.h"
#include "TableDialog/RemoteImageLoader.h"
#include "tests/TableDialog/ImageLoaderTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/TestHttpServer.h"

namespace TableDialog {
namespace {

using Listener = TableDialogTest::RecordingListener<IImageUpdateListener>;

class RemoteImageLoaderTest : public MelodeckTest::MainQueueFixture {
 protected:
  RemoteImageLoaderTest() {
    // Every gate is made here, before the server starts, so handler threads only look gates up and
    // never change the map.
    for (const char* name : {"g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8"}) gates[name];
    auto& http = server.Server();
    http.set_keep_alive_max_count(1);  // no idle connection keeps the server from stopping
    // The capture group holds the variable part of the path; /png/ answers at once with the test
    // PNG.
    http.Get("/png/(.*)", [this](const httplib::Request& request, httplib::Response& reply) {
      Record(request);
      reply.set_content(png, "image/png");
    });
    // Blocks the handler thread until the named gate opens, which keeps a download slot busy.
    http.Get("/gate/(.*)", [this](const httplib::Request& request, httplib::Response& reply) {
      Record(request);
      gates.at(request.matches[1]).Wait();
      reply.set_content(png, "image/png");
    });
    http.Get("/missing", [this](const httplib::Request& request, httplib::Response& reply) {
      Record(request);
      reply.status = 404;
    });
    http.Get("/text", [this](const httplib::Request& request, httplib::Response& reply) {
      Record(request);
      reply.set_content("<html>not a picture</html>", "text/html");
    });
    http.Get("/truncated", [this](const httplib::Request& request, httplib::Response& reply) {
      Record(request);
      // A complete reply holding only half the PNG, so the download ends but the image is cut off.
      reply.set_content(png.substr(0, png.size() / 2), "image/png");
    });
    http.Get("/announced-too-long", [this](const httplib::Request& request, httplib::Response& reply) {
      Record(request);
      // The body, and so its announced length, exceeds kMaxBytes by the size of the PNG.
      reply.set_content(png + std::string(ImageFileStore::kMaxBytes, '\0'), "image/png");
    });
    http.Get("/too-long", [this](const httplib::Request& request, httplib::Response& reply) {
      Record(request);
      // Chunked, so no length is announced: the cap has to stop the read.
      reply.set_chunked_content_provider("image/png", [this](std::size_t offset, httplib::DataSink& sink) {
        // The first piece is the PNG, then 1 MiB of zeros per call; the stream ends only once the
        // offset passes kMaxBytes plus 2 MiB, so a reader without a cap would go well past it.
        const std::string piece = offset == 0 ? png : std::string(1 << 20, '\0');
        sink.write(piece.data(), piece.size());
        if (offset > ImageFileStore::kMaxBytes + (2 << 20)) sink.done();
        return true;
      });
    });
    // Started only after every route is registered.
    server.Start();
  }

  ~RemoteImageLoaderTest() override {
    // Opening the gates releases any handler still blocked, so the downloads can end before the
    // test waits for them.
    for (auto& [name, gate] : gates) gate.Open();
    // Workers outlive nothing of the test: the app root goes away next.
    EXPECT_TRUE(MelodeckTest::PumpUntil([&] { return loader->RunningDownloads() == 0; }));
    MelodeckTest::PumpUntilIdle();
  }

  // Runs on server threads; the lock guards requested against reads from the test thread.
  void Record(const httplib::Request& request) {
    std::lock_guard lock(mutex);
    requested.push_back(request.path);
  }
  std::vector<std::string> Requested() {
    std::lock_guard lock(mutex);
    // Returns a copy made under the lock, so callers can inspect it while handlers keep appending.
    return requested;
  }
  std::size_t Requests(const std::string& path) {
    const auto all = Requested();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), path));
  }
  // What the cache folder holds (file names).
  std::vector<std::string> CacheFiles() const { return TableDialogTest::FileNames(RemoteImageLoader::PicDir()); }

  MelodeckTest::TempAppRoot root;
  const std::string png = TableDialogTest::PngBytes();
  std::map<std::string, MelodeckTest::Gate> gates;
  MelodeckTest::TestHttpServer server;
  std::mutex mutex;
  std::vector<std::string> requested;
  // Declared last, so it is destroyed first, before the server, the gates and the app root.
  std::unique_ptr<RemoteImageLoader> loader = std::make_unique<RemoteImageLoader>();
};

// The first request returns null and downloads; the listener is told once on the main thread, and
// the cache folder ends with one file named by the MD5 hex of the address and nothing partial.
TEST_F(RemoteImageLoaderTest, FetchedOnceThenAnsweredFromMemoryThenFromDisk) {
  const std::string address = server.Url("/png/cover");
  auto listener = std::make_shared<Listener>();
  EXPECT_FALSE(loader->RequestImage(address, listener));
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return !listener->told.empty(); }));
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(listener->told, std::vector<std::string>{address});
  EXPECT_TRUE(listener->allOnMainThread);
  EXPECT_EQ(CacheFiles(), std::vector<std::string>{RemoteImageLoader::Md5Hex(address)});  // no partial file left

  // Memory: the cache file is not read again (it is gone and the image still comes).
  std::filesystem::remove(RemoteImageLoader::PicDir() / RemoteImageLoader::Md5Hex(address));
  const auto image = loader->RequestImage(address, listener);
  ASSERT_TRUE(image);
  // The test PNG is six pixels wide.
  EXPECT_EQ(image->CGImage()->Width(), 6);

  // Disk: a new loader reads the file back and asks nothing.
  loader->RequestImage(server.Url("/png/other"), listener);
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return listener->told.size() == 2; }));
  // A new loader starts with empty memory, so the image for /png/other has to come from its cache
  // file, and the server sees no third request.
  loader = std::make_unique<RemoteImageLoader>();
  EXPECT_TRUE(loader->RequestImage(server.Url("/png/other"), listener));
  EXPECT_EQ(Requested(), (std::vector<std::string>{"/png/cover", "/png/other"}));
  EXPECT_EQ(listener->told.size(), 2u);
}

// Five requests for one gated address, one listener asking twice, all return null and share a
// single download.
TEST_F(RemoteImageLoaderTest, EveryListenerThatAsksWhileWaitingIsToldOnce) {
  const std::string address = server.Url("/gate/g1");
  auto first = std::make_shared<Listener>();
  auto twice = std::make_shared<Listener>();
  auto throwing = std::make_shared<Listener>();
  auto gone = std::make_shared<Listener>();
  throwing->onTold = [](const std::string&) { throw std::runtime_error("listener broke"); };
  // The first listener asks again at once, as rows do, and now gets the picture.
  UIKit::UIImagePtr answered;
  // Asking again from inside the notification already returns the picture.
  first->onTold = [&](const std::string& told) { answered = loader->RequestImage(told, first); };
  for (const auto& listener : {first, twice, throwing, twice, gone}) EXPECT_FALSE(loader->RequestImage(address, listener));
  // Released before the picture arrives; only the listeners still held are checked.
  gone.reset();

  // The capture has to exist before the download completes so the throwing listener's message is
  // caught.
  MelodeckTest::LogCapture log;
  gates.at("g1").Open();
  auto last = std::make_shared<Listener>();
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return !twice->told.empty(); }));
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(first->told.size(), 1u);
  EXPECT_TRUE(answered);
  // Asking twice while waiting still yields one notification.
  EXPECT_EQ(twice->told.size(), 1u);
  EXPECT_EQ(throwing->told.size(), 1u);
  // A listener that throws is logged and does not stop the others being told.
  EXPECT_TRUE(log.Contains("listener broke"));
  EXPECT_EQ(Requests("/gate/g1"), 1u);
}

// Eight gated addresses: six start at once, and two wait without being asked for yet.
TEST_F(RemoteImageLoaderTest, SixDownloadsAtATimeAndTheNewestWaitingAddressGoesNext) {
  auto listener = std::make_shared<Listener>();
  for (int i = 1; i <= 8; ++i) loader->RequestImage(server.Url("/gate/g" + std::to_string(i)), listener);
  EXPECT_EQ(loader->RunningDownloads(), 6u);
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return Requested().size() == 6; }));
  EXPECT_EQ(Requests("/gate/g7") + Requests("/gate/g8"), 0u);

  // Only the first download ends: its worker takes g8, then g7.
  gates.at("g1").Open();
  gates.at("g8").Open();
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return Requested().size() == 7; }));
  EXPECT_EQ(Requested().back(), "/gate/g8");
  gates.at("g7").Open();
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return listener->told.size() == 3; }));
  EXPECT_EQ(Requested().back(), "/gate/g7");
  // g2 to g6 are still blocked, so five remain running.
  EXPECT_EQ(loader->RunningDownloads(), 5u);
}

TEST_F(RemoteImageLoaderTest, AFailedDownloadCachesNothingAndForgetsItsListeners) {
  // Each path fails differently: not found, not an image, a cut-off image, a body over the cap
  // with its length announced, and one over the cap streamed without a length.
  for (const char* path : {"/missing", "/text", "/truncated", "/announced-too-long", "/too-long"}) {
    SCOPED_TRACE(path);
    // The path must reach the log but the query string must not.
    const std::string address = server.Url(path) + "?token=secret-value";
    auto listener = std::make_shared<Listener>();
    MelodeckTest::LogCapture log;
    EXPECT_FALSE(loader->RequestImage(address, listener));
    ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return loader->RunningDownloads() == 0; }));
    MelodeckTest::PumpUntilIdle();
    EXPECT_TRUE(listener->told.empty());
    EXPECT_TRUE(CacheFiles().empty());
    EXPECT_TRUE(log.Contains(path));
    EXPECT_FALSE(log.Contains("secret-value"));

    // No failure is remembered: asking again fetches again, so each path is requested twice.
    EXPECT_FALSE(loader->RequestImage(address, listener));  // fetched again
    ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return loader->RunningDownloads() == 0; }));
    EXPECT_EQ(Requests(path), 2u);
  }
}

// A loader outlives a reset of the main queue (the shared loaders live for
// the whole process, tests reset the queue between cases): a notification
// dropped unrun must not hold up the images that arrive after it.
TEST_F(RemoteImageLoaderTest, ImagesStillArriveAfterANotificationWasDroppedUnrun) {
  auto& mainQueue = Foundation::NSRunLoop::Main();
  const std::string first = server.Url("/png/first");
  auto stranded = std::make_shared<Listener>();
  EXPECT_FALSE(loader->RequestImage(first, stranded));
  // Waits until the first download is done and its notification sits in the main queue unrun, then
  // Reset drops it.
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return loader->RunningDownloads() == 0 && mainQueue.QueuedCount() == 1; }));
  mainQueue.Reset();

  const std::string second = server.Url("/png/second");
  auto listener = std::make_shared<Listener>();
  EXPECT_FALSE(loader->RequestImage(second, listener));
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return !listener->told.empty(); }));
  EXPECT_EQ(listener->told, std::vector<std::string>{second});
  // The listener of the dropped notification is told along with the next arrival, and the first
  // image is then at hand.
  EXPECT_EQ(stranded->told, std::vector<std::string>{first});  // told with the next arrival
  EXPECT_TRUE(loader->RequestImage(first, stranded));
}

TEST_F(RemoteImageLoaderTest, FileAddressesAreReadAndNeverFetched) {
  auto listener = std::make_shared<Listener>();
  const auto file = root.Path() / "local.png";
  {
    std::ofstream out(file, std::ios::binary);
    out << png;
  }
  EXPECT_TRUE(loader->RequestImage("file://" + file.string(), listener));
  EXPECT_FALSE(loader->RequestImage("file://" + (root.Path() / "none.png").string(), listener));
  MelodeckTest::LogCapture log;
  EXPECT_FALSE(loader->RequestImage("ftp://127.0.0.1/a.png", listener));
  EXPECT_TRUE(log.Contains("ftp://127.0.0.1/a.png"));
  EXPECT_EQ(loader->RunningDownloads(), 0u);
  EXPECT_TRUE(Requested().empty());
  EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(RemoteImageLoaderTest, ARequestThatHasToWaitNeedsAListener) {
  // A request that would have to wait, given no listener, throws and starts no download.
  EXPECT_THROW(loader->RequestImage(server.Url("/png/a"), nullptr), std::invalid_argument);
  EXPECT_EQ(loader->RunningDownloads(), 0u);
  // Once the picture is at hand no listener is needed.
  auto listener = std::make_shared<Listener>();
  loader->RequestImage(server.Url("/png/a"), listener);
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return !listener->told.empty(); }));
  // Once the image is cached, a null listener is accepted.
  EXPECT_TRUE(loader->RequestImage(server.Url("/png/a"), nullptr));
}

TEST_F(RemoteImageLoaderTest, TheSharedLoaderIsMadeOnFirstUse) {
  RemoteImageLoader::Purge();  // nothing to purge yet, or an earlier test's images
  auto listener = std::make_shared<Listener>();
  // The static entry points go through one shared loader, made on first use.
  EXPECT_FALSE(RemoteImageLoader::DefaultRequestImage(server.Url("/png/shared"), listener));
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return !listener->told.empty(); }));
  EXPECT_TRUE(RemoteImageLoader::DefaultRequestImage(server.Url("/png/shared"), listener));
  // With memory purged and the cache folder removed, the same address has to be fetched again and
  // the listener is told a second time.
  RemoteImageLoader::Purge();
  std::filesystem::remove_all(RemoteImageLoader::PicDir());
  EXPECT_FALSE(RemoteImageLoader::DefaultRequestImage(server.Url("/png/shared"), listener));
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return listener->told.size() == 2; }));
}

}  // namespace
}  // namespace TableDialog
