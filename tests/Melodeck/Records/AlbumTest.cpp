/*
 * Checks Album::GetArtUrl against a table of art addresses, requested sizes and screen scales,
 * installing a static screen-scale provider before each case and clearing it afterwards.
 */
#include "Melodeck/Records/Album.h"

#include <gtest/gtest.h>

namespace {

using Melodeck::Album;

TEST(Album, ArtUrlTable) {
  struct Case {
    std::string artUrl;
    int size;
    float scale;
    std::string expected;
  };
  // An address with no =s part comes back unchanged. Otherwise only the last =s part becomes
  // =s<size×scale>-c, unrounded: 333 × 1.5 gives s499.5. A scheme-less // address gains http:.
  const Case cases[] = {
      {"", 320, 1, ""},
      {"http://127.0.0.1/art/1.png", 320, 1, "http://127.0.0.1/art/1.png"},
      {"http://127.0.0.1/art/1=s130", 320, 1, "http://127.0.0.1/art/1=s320-c"},
      {"http://127.0.0.1/a=s1/b=s130-c", 320, 1, "http://127.0.0.1/a=s1/b=s320-c"},
      {"http://127.0.0.1/art/1=s130", 100, 2, "http://127.0.0.1/art/1=s200-c"},
      {"http://127.0.0.1/art/1=s130", 100, 1, "http://127.0.0.1/art/1=s100-c"},
      {"http://127.0.0.1/art/1=s130", 333, 1.5f, "http://127.0.0.1/art/1=s499.5-c"},
      {"//img.example/art/1=s130", 320, 1, "http://img.example/art/1=s320-c"},
      {"https://img.example/art/1=s130", 320, 1, "https://img.example/art/1=s320-c"},
      {"/art/1=s130", 320, 1, "/art/1=s320-c"},
  };
  for (const Case& c : cases) {
    Album::SetScreenScaleProvider([scale = c.scale] { return scale; });
    Album album;
    album.ArtUrl = c.artUrl;
    EXPECT_EQ(album.GetArtUrl(c.size), c.expected) << c.artUrl << " at " << c.size << " x" << c.scale;
  }
  // With the provider cleared, the scale falls back to 1, so later tests see no leftover scale.
  Album::SetScreenScaleProvider(nullptr);
  EXPECT_EQ(Album::ScreenScale(), 1.0f);
}

}  // namespace
