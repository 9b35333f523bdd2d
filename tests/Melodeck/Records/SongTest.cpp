/*
 * Tests how Song names its cache file, builds the file's path in the cache folder, formats itself
 * as text and looks up its stream address. FileNameOf wraps an identifier in a throwaway Song so
 * the naming cases read as a table. The stream test swaps the static stream-URL provider and the
 * global log observer, collecting log lines under a mutex, and resets both before checking what
 * was logged.
 */
#include "Melodeck/Records/Song.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <stdexcept>

#include "Melodeck/Records/SongFilePath.h"
#include "Platform/Foundation/Log.h"

namespace {

using Melodeck::Song;

std::string FileNameOf(const std::string& id) {
  Song song;
  song.Id = id;
  return song.FileName();
}

TEST(SongFileName, KeepsPlainIdentifiersAndMapsTheRestInsideTheFolder) {
  // Letters, digits, -, _ and . pass through unless the identifier starts with a dot. Anything
  // else gets a ~ prefix and percent-escapes, including ~, %, NUL and each UTF-8 byte.
  const std::pair<std::string, std::string> cases[] = {
      {"Tabcdefghij123456789", "Tabcdefghij123456789.mp3"},
      {"", ".mp3"},
      {"a-b_c.d", "a-b_c.d.mp3"},
      {"..", "~...mp3"},
      {".hidden", "~.hidden.mp3"},
      {"../../etc/passwd", "~..%2F..%2Fetc%2Fpasswd.mp3"},
      {"a/b", "~a%2Fb.mp3"},
      {std::string("nul\0x", 5), "~nul%00x.mp3"},
      {"~tilde", "~%7Etilde.mp3"},
      {"100%", "~100%25.mp3"},
      {"sp ace", "~sp%20ace.mp3"},
      {"Rós", "~R%C3%B3s.mp3"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(FileNameOf(id), name) << id;
  EXPECT_EQ(FileNameOf("Tabcdefghij123456789").size(), 24u);
}

TEST(SongFileName, LongIdentifiersStayShortStableAndDistinct) {
  const std::string plain200(200, 'a');
  EXPECT_EQ(FileNameOf(plain200), plain200 + ".mp3");

  std::set<std::string> names;
  // Each identifier must yield a name with no slash, of at most 255 bytes, the same on a second
  // call and unlike the others, so the set ends with five names.
  const std::string ids[] = {std::string(201, 'a'), std::string(202, 'a'), std::string(5000, '/'),
                             std::string(5000, '/') + "x", std::string(99, 'a') + std::string(300, '/')};
  for (const std::string& id : ids) {
    const std::string name = FileNameOf(id);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name, FileNameOf(id));
    names.insert(name);
  }
  EXPECT_EQ(names.size(), std::size(ids));
  // Files kept from earlier runs keep their names: the cut escape, then the
  // identifier's SHA-256.
  EXPECT_EQ(FileNameOf(std::string(201, 'a')),
            "~" + std::string(99, 'a') + "~a92efd82109373e58f9a2056dee01e807e216ce6075f7051207c0a9f7d666e50.mp3");
}

TEST(SongFileName, PathsStayInTheFolder) {
  Song song;
  song.Id = "../../x";
  const std::filesystem::path folder = "/tmp/cache/";
  // A traversal identifier still lands directly under the folder because its slashes are escaped
  // in the file name.
  EXPECT_EQ(Melodeck::SongFilePath(folder, song).parent_path(), "/tmp/cache");
  song.Id = "plain";
  EXPECT_EQ(Melodeck::SongFilePath(folder, song), "/tmp/cache/plain.mp3");
}

TEST(Song, ToStringJoinsArtistAndTitle) {
  Song song;
  song.ArtistName = "Artist";
  song.Title = "Title";
  EXPECT_EQ(song.ToString(), "Artist - Title");
  EXPECT_EQ(Song().ToString(), " - ");
}

std::mutex logMutex;
std::vector<std::string> logLines;
void Collect(std::string_view line) {
  std::lock_guard lock(logMutex);
  logLines.emplace_back(line);
}

TEST(Song, GetStreamUrlNeverThrowsAndLogsOneLinePerFailure) {
  Foundation::SetLogObserver(Collect);
  Song song;
  song.Id = "s1";

  // No provider, then a throwing one, must each give an empty address and one log line; the
  // working provider logs nothing, so exactly two lines are expected.
  Song::SetStreamUrlProvider(nullptr);
  EXPECT_EQ(song.GetStreamUrl(), "");
  Song::SetStreamUrlProvider([](const std::string&) -> std::string { throw std::runtime_error("refused"); });
  EXPECT_EQ(song.GetStreamUrl(), "");
  Song::SetStreamUrlProvider([](const std::string& id) { return "http://127.0.0.1/stream/" + id; });
  EXPECT_EQ(song.GetStreamUrl(), "http://127.0.0.1/stream/s1");
  Song::SetStreamUrlProvider(nullptr);

  // Detaching the observer first stops further writes to logLines while it is read without the
  // mutex.
  Foundation::SetLogObserver(nullptr);
  ASSERT_EQ(logLines.size(), 2u);
  EXPECT_NE(logLines[0].find("no signed-in client"), std::string::npos);
  EXPECT_NE(logLines[1].find("refused"), std::string::npos);
}

}  // namespace
