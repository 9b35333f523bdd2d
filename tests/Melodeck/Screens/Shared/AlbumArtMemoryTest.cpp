// What album art costs in memory whatever the service sends: a child process
// (this program again, running the disabled case below) loads art of 6000 x
// 4000 pixels (PNG and JPEG, small files) for list rows through the album-art
// loader, and reports its peak resident memory (VmHWM) before and after. The
// picture kept is at most the largest size drawn; a PNG far too large is a
// failed load, logged once.

#include <gtest/gtest.h>

#include <cstdio>
// libjpeg needs FILE declared first.
#include <jpeglib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Screens/Shared/AlbumArtLoader.h"
#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/UIKit/UIApplication.h"
#include "tests/Melodeck/App/ChildProcess.h"
#include "tests/TableDialog/ImageLoaderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/TestHttpServer.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using Listener = TableDialogTest::RecordingListener<IAlbumArtListener>;

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kAddressesEach = 4;
// What the loads may add to the peak: far below one picture decoded whole
// (96 MB), with room for the sanitizers' own keeping.
constexpr long kAllowedGrowthKb = 64 * 1024;

const char* const kFolderVariable = "MELODECK_ART_MEMORY_FOLDER";

std::vector<std::uint8_t> EncodeJpeg(const CoreGraphics::CGImage& image) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.Width());
  info.image_height = static_cast<JDIMENSION>(image.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.Width()) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < image.Width(); ++x) {
      const auto pixel = image.PixelAt(x, static_cast<int>(info.next_scanline));
      row[x * 3] = static_cast<std::uint8_t>(pixel.Red * 255);
      row[x * 3 + 1] = static_cast<std::uint8_t>(pixel.Green * 255);
      row[x * 3 + 2] = static_cast<std::uint8_t>(pixel.Blue * 255);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

TEST(AlbumArtMemoryTest, HugeArtCostsNoMoreThanTheSizeDrawn) {
  const MelodeckTest::TempAppRoot folder;
  CoreGraphics::CGBitmapContext context(kWidth, kHeight);
  context.SetRGBFillColor(0.8, 0.3, 0.1, 1);
  context.FillRect({0, 0, kWidth / 2.0, static_cast<double>(kHeight)});
  const auto picture = context.CreateImage();
  WriteFile(folder.Path() / "huge.png", picture->EncodePng());
  WriteFile(folder.Path() / "huge.jpg", EncodeJpeg(*picture));
  ASSERT_LT(std::filesystem::file_size(folder.Path() / "huge.png"), std::uintmax_t{1} << 20);

  MelodeckTest::ChildProcess child(
      {"/proc/self/exe", "--gtest_filter=AlbumArtMemoryTest.DISABLED_LoadHugeArt", "--gtest_also_run_disabled_tests"},
      {{kFolderVariable, folder.Path().string()}}, folder.Path() / "child.log");
  const int status = child.Wait(120s);
  std::istringstream report(ReadFile(folder.Path() / "peak"));
  long before = 0, after = 0;
  ASSERT_TRUE(report >> before >> after) << child.LogText();
  std::printf("art memory: peak %ld kB before the art, %ld kB after\n", before, after);
  EXPECT_LT(after - before, kAllowedGrowthKb) << "peak " << before << " kB before the art, " << after << " kB after";
  EXPECT_EQ(status, 0) << child.LogText();
}

// The child: the test server stands for the service.
TEST(AlbumArtMemoryTest, DISABLED_LoadHugeArt) {
  const char* folderText = std::getenv(kFolderVariable);
  ASSERT_TRUE(folderText);
  const std::filesystem::path folder = folderText;
  const MelodeckTest::ScopedMainQueue mainQueue;
  const MelodeckTest::TempAppRoot root;
  const std::string png = ReadFile(folder / "huge.png");
  const std::string jpeg = ReadFile(folder / "huge.jpg");
  const std::string small = TableDialogTest::PngBytes();
  MelodeckTest::TestHttpServer server;
  server.Server().Get("/art/(.*)", [&](const httplib::Request& request, httplib::Response& reply) {
    const std::string name = request.matches[1];
    reply.set_content(name.starts_with("png") ? png : name.starts_with("jpeg") ? jpeg : small, "image/png");
  });
  server.Start();
  ServiceAddress::SetBaseUrl(std::string_view("http://127.0.0.1:" + std::to_string(server.Port())));
  AlbumArtLoader loader;
  auto listener = std::make_shared<Listener>();
  // The loader's own first steps (threads, the network library) before the measure.
  loader.RequestImage(server.Url("/art/warm-up=s75-c"), listener);
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return listener->told.size() == 1; }));
  const long before = PeakResidentKb();

  MelodeckTest::LogCapture log;
  std::vector<std::string> addresses;
  for (int i = 0; i < kAddressesEach; ++i) {
    for (const char* kind : {"png", "jpeg"}) addresses.push_back(server.Url("/art/" + std::string(kind) + std::to_string(i) + "=s75-c"));
  }
  for (const auto& address : addresses) loader.RequestImage(address, listener);
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return loader.RunningDownloads() == 0; }, 60s));
  MelodeckTest::PumpUntilIdle();
  const long after = PeakResidentKb();
  std::ofstream(folder / "peak") << before << ' ' << after << '\n';

  // The JPEGs are kept at the largest size drawn; the PNGs fail, once each.
  for (const auto& address : addresses) {
    SCOPED_TRACE(address);
    const auto image = loader.RequestImage(address, listener);
    if (address.find("/jpeg") != std::string::npos) {
      ASSERT_TRUE(image);
      EXPECT_EQ(image->CGImage()->Width(), AlbumArtLoader::kLargestArtPoints);
      EXPECT_EQ(image->CGImage()->Height(), AlbumArtLoader::kLargestArtPoints * kHeight / kWidth);
    } else {
      EXPECT_FALSE(image);
    }
  }
  int failures = 0;
  for (const auto& line : log.Lines()) failures += line.find("Album art: download of") != std::string::npos;
  EXPECT_EQ(failures, kAddressesEach);
  ServiceAddress::SetBaseUrl(std::nullopt);
  UIKit::UIApplication::ResetShared();
}

}  // namespace
}  // namespace Melodeck
